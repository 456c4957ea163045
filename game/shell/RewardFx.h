#pragma once

#include <string>

#include "engine/Math.h"

class Widget;

// How a reward is shown: the motion of a reward appearing (a boss's added days, a lottery
// item) pops it out of its centre, overshooting a little before it settles; a reward given
// outside the field's own effects is told in the talk box.
namespace RewardFx {

inline constexpr float kPopSeconds = 0.35f;

// Grows `w` from a fifth of `rest` (the rect it settles in) to `rest` with a small overshoot,
// over `seconds`; a text's font grows with it up to `restFont`. A pop started again before
// the last one ended starts over.
void PopIn(Widget& w, Rect rest, int restFont = 0, float seconds = kPopSeconds);

// Says what a reward gave (a watched video, a purchase) in the talk box over everything, and
// brings the HUD's gold and crystals up to date. Nothing shows without the shell's canvas.
void Tell(const std::string& text);

// The overshooting ease of PopIn: 0.2 at 0, about 1.1 at two thirds, 1 at 1.
float PopScale(float k);

}  // namespace RewardFx

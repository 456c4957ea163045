#pragma once

#include <functional>

#include "engine/Math.h"

// The full-screen fader drawn over everything: covers the screen over a time, calls back,
// then uncovers it. One fade at a time; starting another replaces the first.
namespace Fader {

// Covers over `coverSeconds`, runs `covered` with the screen black, waits `holdSeconds`,
// then uncovers over `uncoverSeconds`.
void FadeThrough(float coverSeconds, std::function<void()> covered, float holdSeconds = 0.0f,
                 float uncoverSeconds = 0.5f);
void Cover(float seconds, std::function<void()> done = {});
void Uncover(float seconds, std::function<void()> done = {});
// 0 (clear) .. 1 (black).
float Amount();
bool Busy();

// Engine.
void Update(float dt);
Color CurrentColor();
void Reset();

}  // namespace Fader

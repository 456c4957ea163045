#pragma once

#include <functional>

#include "engine/GameObject.h"
#include "engine/Math.h"

// Tweens run every frame after LateUpdate and stop with their target.
namespace Tween {

// Shakes `target`'s local position around where it is by up to `strength` (per axis, world
// units, or canvas pixels for a widget's rect) for `duration` seconds, then puts it back.
void ShakePosition(GameObject& target, Vec2 strength, float duration);

// Moves a colour from `from` to `to` over `duration` seconds, calling `apply` each frame
// (and once with `to` at the end); `owner` ends it early when destroyed. `done` runs last.
void ColorTo(GameObject& owner, Color from, Color to, float duration, std::function<void(Color)> apply,
             std::function<void()> done = {});

// Calls `step` each frame with the share of `duration` gone by (0 to 1, and once with 1 at
// the end); `owner` ends it early when destroyed. `done` runs last.
void Progress(GameObject& owner, float duration, std::function<void(float)> step,
              std::function<void()> done = {});

// Stops every tween of `target`.
void Kill(GameObject& target);

// Engine.
void UpdateAll(float dt);
void Clear();
int ActiveCount();

}  // namespace Tween

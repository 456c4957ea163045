/*
 * Runs timed shakes, colour fades and progress callbacks, each tied to a game object. The starting
 * functions append to the shared list g_tweens, and UpdateAll advances the entries and puts the
 * unfinished ones back. An entry whose target is gone is dropped without its done callback.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <vector>

#include "engine/Random.h"
#include "engine/RunStatic.h"
#include "engine/Widget.h"

namespace {

// One record serves three kinds: shake selects the position fields, otherwise whichever of apply
// and step is set gets called.
struct ActiveTween {
    Ref<GameObject> target;
    float elapsed = 0;
    float duration = 0;
    // Shake
    bool shake = false;
    Vec2 strength;
    Vec2 origin;
    // Colour
    Color from, to;
    std::function<void(Color)> apply;
    // Progress
    std::function<void(float)> step;
    std::function<void()> done;
};

EngineStatic<std::vector<ActiveTween>> g_tweens{"Tween::tweens"};

// Widgets are placed by their rect, other objects by their local position; SetPos makes the same
// choice, so a saved origin can be written back unchanged.
Vec2 GetPos(GameObject& o) {
    if (auto* w = dynamic_cast<Widget*>(&o)) return {w->rect.x, w->rect.y};
    return o.LocalPosition();
}
void SetPos(GameObject& o, Vec2 p) {
    if (auto* w = dynamic_cast<Widget*>(&o)) {
        w->rect.x = p.x;
        w->rect.y = p.y;
    } else {
        o.SetLocalPosition(p);
    }
}

// Expects t from 0 to 1. Fractions are cut off: 0 to 255 at 0.5 gives 127, while t = 1 gives
// exactly b.
Color Lerp(Color a, Color b, float t) {
    auto l = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(static_cast<float>(x) +
                                         (static_cast<float>(y) - static_cast<float>(x)) * t);
    };
    return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

}  // namespace

namespace Tween {

void ShakePosition(GameObject& target, Vec2 strength, float duration) {
    // A new shake of the same target starts from where the old one began.
    Vec2 origin = GetPos(target);
    for (auto it = g_tweens->begin(); it != g_tweens->end();) {
        if (it->shake && it->target.Get() == &target) {
            // The current position includes the old shake's random offset; taking it as the origin
            // would make the target drift with each repeated shake.
            origin = it->origin;
            it = g_tweens->erase(it);
        } else {
            ++it;
        }
    }
    ActiveTween t;
    t.target = &target;
    t.duration = duration;
    t.shake = true;
    t.strength = strength;
    t.origin = origin;
    g_tweens->push_back(std::move(t));
}

void ColorTo(GameObject& owner, Color from, Color to, float duration, std::function<void(Color)> apply,
             std::function<void()> done) {
    ActiveTween t;
    t.target = &owner;
    t.duration = duration;
    t.from = from;
    t.to = to;
    t.apply = std::move(apply);
    t.done = std::move(done);
    // Shows the starting colour at once instead of at the next update. The call goes through t
    // because apply has been moved from.
    if (t.apply) t.apply(from);
    g_tweens->push_back(std::move(t));
}

void Progress(GameObject& owner, float duration, std::function<void(float)> step,
              std::function<void()> done) {
    ActiveTween t;
    t.target = &owner;
    t.duration = duration;
    t.step = std::move(step);
    t.done = std::move(done);
    if (t.step) t.step(0.0f);
    g_tweens->push_back(std::move(t));
}

void Kill(GameObject& target) {
    for (auto it = g_tweens->begin(); it != g_tweens->end();) {
        if (it->target.Get() == &target) {
            // A shaken target goes back to its resting place. The done callbacks of removed tweens
            // are not called.
            if (it->shake) SetPos(target, it->origin);
            it = g_tweens->erase(it);
        } else {
            ++it;
        }
    }
}

void UpdateAll(float dt) {
    std::vector<ActiveTween> running;
    // Callbacks may start tweens while this loop runs. Swapping the list out keeps such appends
    // from invalidating the iteration, and the new tweens get their first dt at the next update.
    running.swap(g_tweens.get());
    std::vector<std::function<void()>> finished;
    for (auto& t : running) {
        GameObject* target = t.target.Get();
        if (!target) continue;
        t.elapsed += dt;
        // A zero duration finishes on its first update and avoids the division. Otherwise 0.2 s of
        // 0.5 s gives k = 0.4, and a shake of strength 10 then reaches at most 6 either way.
        const float k = t.duration > 0 ? std::min(1.0f, t.elapsed / t.duration) : 1.0f;
        if (t.shake) {
            if (k >= 1.0f) {
                SetPos(*target, t.origin);
                continue;
            }
            const float fade = 1.0f - k;
            SetPos(*target, {t.origin.x + Random::Range(-t.strength.x, t.strength.x) * fade,
                             t.origin.y + Random::Range(-t.strength.y, t.strength.y) * fade});
        } else {
            if (t.step) t.step(k);
            if (t.apply) t.apply(Lerp(t.from, t.to, k));
            if (k >= 1.0f) {
                // Held back until the loop ends, so a done callback sees the list with all
                // surviving tweens and can start, kill or clear them.
                if (t.done) finished.push_back(std::move(t.done));
                continue;
            }
        }
        g_tweens->push_back(std::move(t));
    }
    // Tweens started during this update were appended to the (then empty) list.
    for (auto& f : finished) f();
}

// Unlike Kill, this leaves shaken targets where they are.
void Clear() {
    g_tweens->clear();
}
int ActiveCount() {
    return static_cast<int>(g_tweens->size());
}

}  // namespace Tween

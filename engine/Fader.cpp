/*
 * Runs a full-screen fade as a queue of timed steps that move one shared amount. Starting a fade
 * replaces the queue and begins at the present amount, so an interrupted fade does not jump.
 * Update plays the front step, and the drawn colour takes its alpha from the amount.
 */
#include "engine/Fader.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/RunStatic.h"

namespace {
struct Step {
    float from = 0, to = 0, duration = 0;
    std::function<void()> done;
};
struct State {
    float amount = 0;
    float elapsed = 0;
    std::vector<Step> steps;
};
EngineStatic<State> g_fade{"Fader::fade"};
}  // namespace

namespace Fader {

void FadeThrough(float coverSeconds, std::function<void()> covered, float holdSeconds, float uncoverSeconds) {
    // Callbacks of a replaced fade that have not run yet are dropped with their steps.
    g_fade->steps.clear();
    g_fade->elapsed = 0;
    g_fade->steps.push_back({g_fade->amount, 1.0f, coverSeconds, std::move(covered)});
    if (holdSeconds > 0) g_fade->steps.push_back({1.0f, 1.0f, holdSeconds, {}});
    g_fade->steps.push_back({1.0f, 0.0f, uncoverSeconds, {}});
}

void Cover(float seconds, std::function<void()> done) {
    g_fade->steps.clear();
    g_fade->elapsed = 0;
    g_fade->steps.push_back({g_fade->amount, 1.0f, seconds, std::move(done)});
}

void Uncover(float seconds, std::function<void()> done) {
    g_fade->steps.clear();
    g_fade->elapsed = 0;
    g_fade->steps.push_back({g_fade->amount, 0.0f, seconds, std::move(done)});
}

float Amount() {
    return g_fade->amount;
}
bool Busy() {
    return !g_fade->steps.empty();
}

void Update(float dt) {
    if (g_fade->steps.empty()) return;
    g_fade->elapsed += dt;
    Step& s = g_fade->steps.front();
    // A step without duration ends in its first Update. Going from 0.5 to 1 over 2 s, after 1 s k
    // is 0.5 and the amount 0.75.
    const float k = s.duration > 0 ? std::min(1.0f, g_fade->elapsed / s.duration) : 1.0f;
    g_fade->amount = s.from + (s.to - s.from) * k;
    if (k >= 1.0f - 1e-6f) {
        g_fade->amount = s.to;
        // The callback may start another fade, which replaces the queue, so it is moved out and
        // its step erased before the call. After the erase `s` must not be used.
        auto done = std::move(s.done);
        g_fade->steps.erase(g_fade->steps.begin());
        g_fade->elapsed = 0;
        if (done) done();
    }
}

Color CurrentColor() {
    return {0, 0, 0, static_cast<std::uint8_t>(std::clamp(g_fade->amount, 0.0f, 1.0f) * 255.0f)};
}

void Reset() {
    g_fade = State{};
}

}  // namespace Fader

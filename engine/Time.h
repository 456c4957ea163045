#pragma once

#include <cstdint>
#include <functional>

#include "engine/RunStatic.h"

// Game time. The engine advances it once per frame by the frame's delta: real time in a
// window, exactly 1/30 s on the virtual clock of the headless driver and tests. No game
// code reads the wall clock.
class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;  // the physics step

    static double Now() { return s_now; }         // seconds of game time since start
    static float DeltaTime() { return s_delta; }  // of the current frame
    static std::int64_t FrameCount() { return s_frame; }
    // Wall-clock Unix seconds through an injectable source (the one place the game needs
    // real time: a cooldown that must survive restarts).
    static std::int64_t UnixSeconds();
    static void SetUnixSecondsSource(std::function<std::int64_t()> source);

    // Engine only.
    static void Advance(float dt) {
        s_delta = dt;
        s_now += dt;
        ++s_frame;
    }
    static void Reset();

private:
    static inline EngineStatic<double> s_now{"Time::s_now", 0.0};
    static inline EngineStatic<float> s_delta{"Time::s_delta", 0.0f};
    static inline EngineStatic<std::int64_t> s_frame{"Time::s_frame", 0};
};

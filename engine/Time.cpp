/*
 * Supplies wall-clock seconds and resets the game clock.
 */
#include "engine/Time.h"

#include <chrono>

namespace {
std::function<std::int64_t()> g_unixSource;  // process setting: the host's (or a test's) clock
}

std::int64_t Time::UnixSeconds() {
    // An empty source falls back to the system clock.
    if (g_unixSource) return g_unixSource();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Time::SetUnixSecondsSource(std::function<std::int64_t()> source) {
    g_unixSource = std::move(source);
}

// The installed Unix source survives a reset; only the frame-driven values return to zero.
void Time::Reset() {
    s_now = 0.0;
    s_delta = 0.0f;
    s_frame = 0;
}

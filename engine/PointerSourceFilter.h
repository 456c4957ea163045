#pragma once

#include <cstdint>
#include <optional>

#include "engine/Input.h"

// Browsers (and some touch screens) report one tap twice: as the touch itself and, right
// after, as a mouse press made up for pages that only read the mouse. The game counts a
// tap once: a mouse press is dropped while a finger is down and for a short while after
// the last touch, and the moves and release of a dropped press go with it. A real mouse,
// used on its own, passes untouched.
class PointerSourceFilter {
public:
    enum class Source { Touch, Mouse };

    // How long after a touch a mouse press is taken for its echo.
    static constexpr std::uint64_t kEchoMs = 1000;

    // Whether the event counts; `nowMs` is any millisecond clock that only moves forward.
    bool Accept(Source source, PointerPhase phase, std::uint64_t nowMs);

private:
    int m_touchesDown = 0;
    std::optional<std::uint64_t> m_lastTouchMs;
    bool m_mousePressCounts = false;
};

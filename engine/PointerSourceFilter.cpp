/*
 * Judges pointer events one by one, carrying the verdict on a mouse press over to its moves and
 * release.
 */
#include "engine/PointerSourceFilter.h"

bool PointerSourceFilter::Accept(Source source, PointerPhase phase, std::uint64_t nowMs) {
    if (source == Source::Touch) {
        if (phase == PointerPhase::Down) ++m_touchesDown;
        if (phase == PointerPhase::Up && m_touchesDown > 0) --m_touchesDown;
        m_lastTouchMs = nowMs;
        return true;
    }
    if (phase == PointerPhase::Down) {
        // With no finger down and the last touch at 5000, a press at 5999 is dropped and one at
        // 6000 counts.
        const bool echo = m_touchesDown > 0 || (m_lastTouchMs && nowMs - *m_lastTouchMs < kEchoMs);
        m_mousePressCounts = !echo;
        return m_mousePressCounts;
    }
    const bool counts = m_mousePressCounts;
    if (phase == PointerPhase::Up) m_mousePressCounts = false;
    return counts;
}

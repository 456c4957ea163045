/*
 * Plays short timed lists of touch and mouse reports into a PointerSourceFilter and compares each
 * answer of Accept with the expected one. An answer depends on the reports before it, so the order
 * of steps within a case matters.
 */
#include <gtest/gtest.h>

#include "engine/PointerSourceFilter.h"

namespace {
using Source = PointerSourceFilter::Source;
constexpr auto kDown = PointerPhase::Down;
constexpr auto kDrag = PointerPhase::Drag;
constexpr auto kUp = PointerPhase::Up;

struct Step {
    Source source;
    PointerPhase phase;
    std::uint64_t ms;
    bool counts;
};
}  // namespace

// A tap counts once, whichever of its two reports comes; a mouse of its own still works.
TEST(PointerSourceFilter, CountsEachTapOnce) {
    // A mouse press at 90 comes 10 ms after the finger lifted at 80 and is refused, while one
    // exactly kEchoMs after the lift at 50 counts, so the limit itself is already outside the
    // echo. That case's times stay in order only while kEchoMs is at most 1950.
    const std::vector<std::pair<const char*, std::vector<Step>>> cases = {
        {"touch then its mouse echo",
         {{Source::Touch, kDown, 0, true},
          {Source::Touch, kUp, 80, true},
          {Source::Mouse, kDown, 90, false},
          {Source::Mouse, kDrag, 95, false},
          {Source::Mouse, kUp, 100, false}}},
        {"mouse echo while the finger is still down",
         {{Source::Touch, kDown, 0, true},
          {Source::Mouse, kDown, 5000, false},
          {Source::Touch, kUp, 6000, true},
          {Source::Mouse, kUp, 6001, false}}},
        {"a mouse used long after the last touch",
         {{Source::Touch, kDown, 0, true},
          {Source::Touch, kUp, 50, true},
          {Source::Mouse, kDown, 50 + PointerSourceFilter::kEchoMs, true},
          {Source::Mouse, kDrag, 2000, true},
          {Source::Mouse, kUp, 2100, true}}},
        {"a mouse alone",
         {{Source::Mouse, kDown, 0, true}, {Source::Mouse, kUp, 10, true}, {Source::Mouse, kDown, 20, true}}},
        {"a touch during a mouse press still counts, the press ends with its release",
         {{Source::Mouse, kDown, 0, true},
          {Source::Touch, kDown, 10, true},
          {Source::Mouse, kUp, 20, true},
          {Source::Touch, kUp, 30, true},
          {Source::Mouse, kDown, 40, false}}},
    };
    for (const auto& [name, steps] : cases) {
        // A fresh filter for each case keeps the last touch of one from turning the next one's
        // mouse into an echo.
        PointerSourceFilter filter;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            EXPECT_EQ(filter.Accept(s.source, s.phase, s.ms), s.counts) << name << ", step " << i;
        }
    }
}

/*
 * Runs StatusPanelContent::HalfStep over a table: 7 gives 3 and -5 gives -2, while -1, 0 and 1 all
 * give 1.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/building/StatusPanelContent.h"

TEST(StatusHalfStep, HalfTowardZeroButAtLeastOneNearZero) {
    const std::vector<std::pair<int, int>> cases{{-1, 1}, {0, 1}, {1, 1},    {2, 1},
                                                 {3, 1},  {7, 3}, {100, 50}, {-5, -2}};
    for (const auto& [nokori, step] : cases) EXPECT_EQ(StatusPanelContent::HalfStep(nokori), step) << nokori;
}

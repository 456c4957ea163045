// The scrolling containers of the equipment and accessory lists.
#include <gtest/gtest.h>

#include "game/building/AkusePanel.h"
#include "game/building/SoubiPanels.h"

TEST(ListHeight, WeaponAndArmourListsGrowPastSevenRows) {
    EXPECT_EQ(SoubiPanel::ContainerHeight(7, 640.0f), 640.0f);
    EXPECT_EQ(SoubiPanel::ContainerHeight(8, 640.0f), 780.0f);
    EXPECT_EQ(SoubiPanel::ContainerHeight(20, 640.0f), 1860.0f);
}

TEST(ListHeight, AccessoryListHoldsEveryRowOfThree) {
    EXPECT_EQ(AkusePanel::ContainerHeight(9, 500.0f), 500.0f);
    // 10 or 12 entries fill four rows; 68 entries fill 23 rows, the last holding two.
    EXPECT_EQ(AkusePanel::ContainerHeight(10, 500.0f), 4 * 130.0f + 60.0f);
    EXPECT_EQ(AkusePanel::ContainerHeight(12, 500.0f), 4 * 130.0f + 60.0f);
    EXPECT_EQ(AkusePanel::ContainerHeight(68, 500.0f), 23 * 130.0f + 60.0f);
}

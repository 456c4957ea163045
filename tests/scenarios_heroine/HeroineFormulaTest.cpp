// The lottery's and the heroine list's rules that need no running game.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/building/GatyaPanel.h"
#include "game/building/GirlPanel.h"
#include "game/building/IsekaiPanel.h"
#include "game/shell/AkuseMasterTable.h"
#include "game/shell/BouguMasterTable.h"
#include "game/shell/BukiMasterTable.h"
#include "game/shell/GirlMaster.h"
#include "game/shell/MasterTableBase.h"

namespace {

// Rule checks that call the game's functions directly, without starting a game. Fixed inputs go
// through the heroine bonus text, the roll that picks a star rate and the sorting of rows by star
// rate. The shipped CSV tables then go through that same sorting, to show that a draw finds items
// at every rate. The last test compares a newly built lottery panel's prices with the scene's
// JSON.
TEST(HeroineBonusText, PrefixAmountAndPercentSuffix) {
    struct Case {
        int status, add, amount;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, 10, "ATK +10% UP。"}, {8, 0, 500, "Gold +500"},   {12, 1, 7, "7% UP。"},
        {0, 0, 20, "HP +20"},        {9, 2, 3, "Drop +3% UP。"}, {-1, 0, 4, "4"},
    };
    for (const Case& c : cases) {
        GirlMaster g;
        g.SelectStatus = c.status;
        g.SelectAdd = c.add;
        g.Amount = c.amount;
        EXPECT_EQ(GirlContent::SetStatusText(g), c.text) << c.status;
    }
}

TEST(LotteryStarRate, RollBoundaries) {
    struct Case {
        float r;
        bool rare;
        int star;
    };
    // A rare roll gives 5 stars below 15, 4 from 15 through 40 and 3 above 40. A normal roll gives
    // 3 below 20, 2 from 20 through 50 and 1 above 50. The lower bound belongs to the next group
    // while the upper one is still inside it, hence the pairs 14.99/15 and 40/40.01.
    const Case cases[] = {
        {0, true, 5},      {14.99f, true, 5}, {15, true, 4},      {40, true, 4},
        {40.01f, true, 3}, {100, true, 3},    {0, false, 3},      {19.99f, false, 3},
        {20, false, 2},    {50, false, 2},    {50.01f, false, 1}, {100, false, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(GatyaStarRate(c.r, c.rare), c.star) << c.r << " rare " << c.rare;
}

// SortByStarRate reads nothing but StarRate from a row, so this is enough to test it without a
// table.
struct Row {
    int StarRate;
};

TEST(LotteryStarRate, RowsSortIntoTheirGroupInTableOrderAndBadRatesJoinNone) {
    const std::vector<Row> rows = {{3}, {1}, {3}, {0}, {5}, {6}, {1}};
    const StarRateLists lists = SortByStarRate(rows);
    // Group n sits at index n - 1 and holds row positions, not rates: rate 1 stands at rows 1 and
    // 6. The rates 0 and 6 at rows 3 and 5 turn up in no list.
    EXPECT_EQ(lists[0], (std::vector<int>{1, 6}));
    EXPECT_TRUE(lists[1].empty());
    EXPECT_EQ(lists[2], (std::vector<int>{0, 2}));
    EXPECT_TRUE(lists[3].empty());
    EXPECT_EQ(lists[4], (std::vector<int>{4}));
}

template <typename Table>
StarRateLists ShippedGroups(const char* file) {
    Table table;
    std::ifstream in(std::string(VORLANE_SOURCE_ASSETS) + "/Table/" + file + ".csv");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(table.LoadText(text, file).ok) << file;
    // Checked before sorting, because the sort drops a rate outside 1 to 5 without a word and the
    // item could then never be drawn.
    for (const auto& row : table.masters) EXPECT_TRUE(row.StarRate >= 1 && row.StarRate <= 5) << file;
    return SortByStarRate(table.masters);
}

TEST(LotteryStarRate, EveryStarGroupOfTheShippedTablesHasItems) {
    const StarRateLists kinds[] = {ShippedGroups<BukiMasterTable>("talvek - buki_table"),
                                   ShippedGroups<BouguMasterTable>("talvek - bougu_table"),
                                   ShippedGroups<AkuseMasterTable>("talvek - akuse_table")};
    for (int k = 0; k < 3; ++k)
        for (int star = 1; star <= 5; ++star)
            EXPECT_FALSE(kinds[k][static_cast<std::size_t>(star - 1)].empty())
                << "kind " << k << " star " << star;
}

TEST(LotteryPrices, ThePanelChargesTheScenePrices) {
    std::ifstream in(std::string(VORLANE_SOURCE_ASSETS) + "/Table/scene_values.json");
    const nlohmann::json j = nlohmann::json::parse(in)["IsekaiPanel"];
    // Built without a scene, so the prices compared are the class's own initial values.
    const IsekaiPanel panel;
    EXPECT_EQ(panel.goldButtonCost, j["goldButtonCost"].get<int>());
    EXPECT_EQ(panel.rareButtonCost, j["rareButtonCost"].get<int>());
    EXPECT_EQ(panel.rare10ButtonCost, j["rare10ButtonCost"].get<int>());
    EXPECT_EQ(panel.normalButtonCost, j["normalButtonCost"].get<std::int64_t>());
    EXPECT_EQ(panel.normal10ButtonCost, j["normal10ButtonCost"].get<std::int64_t>());
}

}  // namespace

/*
 * Checks how accessory effects add up into the hero's bonuses. Effects are applied one after
 * another to totals that start at zero, each adding its amount and a share of its enhancement to
 * the field its kind selects. The first test feeds effects in directly; the second lets them be
 * looked up from the master table and the save through the equipped boxes.
 */
#include <gtest/gtest.h>

#include "game/shell/AkuseAbility.h"
#include "game/shell/AkuseMaster.h"
#include "game/shell/SaveData.h"

namespace {

using Effect = AkuseAbility::Effect;
using Seven = std::array<std::int32_t, 7>;

// Init comes before the first effect, and the list order is kept because limits apply between
// effects.
AkuseAbility Totals(std::initializer_list<Effect> effects) {
    AkuseAbility a;
    a.Init();
    for (const Effect& e : effects) a.AddEffect(e);
    return a;
}

TEST(AkuseAbilityTest, EffectTable) {
    // {kind, add, stat, amount, plus}
    auto a = Totals({{0, 0, 1, 12, 5}});
    // Flat kind 0 gives A + A * P / 10: 12 + 12 * 5 / 10 = 18. The rate form below is plainly A +
    // P: 12 + 5 = 17.
    EXPECT_EQ(a.addStatusList, (Seven{0, 18, 0, 0, 0, 0, 0}));
    EXPECT_EQ(a.addStatusRateList, Seven{});

    a = Totals({{0, 1, 2, 12, 5}});
    EXPECT_EQ(a.addStatusRateList, (Seven{0, 0, 17, 0, 0, 0, 0}));

    a = Totals({{1, 0, 0, 12, 0}});  // kinds 1-3 grow with (A * (P + 1)) / 10
    // 12 + (12 * 1) / 10 = 13 in integers, for all seven stats.
    EXPECT_EQ(a.addStatusList, (Seven{13, 13, 13, 13, 13, 13, 13}));
    a = Totals({{1, 1, 0, 12, 3}});
    EXPECT_EQ(a.addStatusRateList, (Seven{15, 15, 15, 15, 15, 15, 15}));

    a = Totals({{2, 1, 0, 10, 7}, {2, 0, 0, 10, 4}});
    EXPECT_EQ(a.addExpRate, 17);
    EXPECT_EQ(a.addExp, 15);
    a = Totals({{3, 0, 0, 20, 9}, {3, 5, 0, 20, 9}});
    EXPECT_EQ(a.addGold, 40);
    EXPECT_EQ(a.addGoldRate, 29);

    // Counts grow by one for every full ten of enhancement: 1 + 9 / 10 = 1, 1 + 10 / 10 = 2.
    EXPECT_EQ(Totals({{4, 0, 0, 1, 9}}).addPlayCount, 1);
    EXPECT_EQ(Totals({{4, 1, 0, 1, 10}}).addPlayCount, 2);  // SelectAdd ignored
    EXPECT_EQ(Totals({{5, 1, 0, 3, 25}}).addDrop, 5);

    // A nonzero add field makes the encounter effect a reduction, and -30 stops at -24.
    EXPECT_EQ(Totals({{6, 1, 0, 30, 0}}).addEncount, -24);
    EXPECT_EQ(Totals({{6, 0, 0, 3, 10}}).addEncount, 4);
    // The floor applies after each accessory in box order.
    EXPECT_EQ(Totals({{6, 1, 0, 20, 0}, {6, 1, 0, 20, 0}, {6, 0, 0, 30, 0}}).addEncount, 6);

    // Two times 50 stops at 80.
    EXPECT_EQ(Totals({{7, 0, 0, 50, 0}, {7, 1, 0, 50, 0}}).addMove, 80);

    // Kinds outside 0 to 7 and a stat index of 7 change nothing.
    a = Totals({{8, 0, 0, 50, 0}, {-1, 0, 0, 50, 0}, {0, 0, 7, 50, 0}});
    EXPECT_EQ(a.addStatusList, Seven{});
    EXPECT_EQ(a.addExp + a.addGold + a.addPlayCount + a.addEncount + a.addDrop + a.addMove, 0);
}

TEST(AkuseAbilityTest, FromTheBoxesOfTheSave) {
    std::vector<AkuseMaster> table(4);
    table[1].SelectAkuse = 0;
    table[1].SelectStatus = 1;
    table[1].Amount = 12;
    table[3].SelectAkuse = 4;
    table[3].Amount = 2;
    SaveData save;
    save.akuseSaveDataList[1] = AkuseSaveData{1, 5};
    save.akuseSaveDataList[3] = AkuseSaveData{1, 20};
    // Entries index both the table and the save list; the negative ones, -1 and -10, are skipped.
    save.heroSaveData.setAkuseNumberList = {-1, 1, -10, 3, -10, -10};

    AkuseAbility a;
    a.SetAkuseAbility(table, save.heroSaveData, save.akuseSaveDataList);
    EXPECT_EQ(a.addStatusList[1], 18);
    EXPECT_EQ(a.addPlayCount, 4);
    // Always rebuilt from zero.
    a.SetAkuseAbility(table, save.heroSaveData, save.akuseSaveDataList);
    EXPECT_EQ(a.addStatusList[1], 18);
    EXPECT_EQ(a.addPlayCount, 4);

    save.heroSaveData.setAkuseNumberList = {-1, -10, -10, -10, -10, -10};
    a.SetAkuseAbility(table, save.heroSaveData, save.akuseSaveDataList);
    EXPECT_EQ(a.addStatusList, Seven{});
    EXPECT_EQ(a.addPlayCount, 0);
}

}  // namespace

/*
 * Pins the numbers of the battle model: how stats are built for heroes, enemies and registered
 * heroes, how two sets of stats become damage and chances, and how hits, rewards and drops are
 * rolled. The stat order throughout is HP, ATK, DEF, SPD, DEX, MGP, luck. The builders fill a
 * CharaStatus with full hit points and a speed, and MakeBattleStatus then compares two of them.
 * Expected values are worked by hand, so a change in a formula shows up as a changed number.
 */
#include <gtest/gtest.h>

#include "game/battle/BattleRules.h"
#include "game/field/CharaStatus.h"

namespace {

using Stats = std::array<std::int64_t, 7>;

TEST(CharaStatusTest, FreshHeroWithBareEquipment) {
    CharaStatus s;
    s.HeroStatusInit(HeroStatusInputs{});
    // Without points or equipment HP is 5 + 25 and ATK 3 + 7; the constants 25 and 7 stay outside
    // the multipliers tested below.
    EXPECT_EQ(s.statusList, (Stats{30, 10, 2, 1, 1, 1, 1}));
    EXPECT_EQ(s.nowHp, 30);
    EXPECT_NEAR(s.speed, 1.1198f, 1e-4f);
    EXPECT_EQ(s.level, 1);
}

TEST(CharaStatusTest, HeroMultipliersAndConstants) {
    struct Case {
        const char* name;
        HeroStatusInputs in;
        int stat;
        std::int64_t expected;
    };
    HeroStatusInputs hp;  // one HP point, HP multiplier 2.0: (5 * 2) * 2.0 + 25, the 25 not doubled
    hp.pointList[0] = 1;
    hp.addStatusRateList[0] = 100;
    HeroStatusInputs weapon;  // StatusRate 10 at enhancement 5: ATK multiplier 1.15
    // ATK is 3 + 100 = 103; 103 * 1.15 = 118.45 is cut to 118, and the constant 7 makes 125.
    weapon.buki.status = 100;
    weapon.buki.statusRate = 10;
    weapon.bukiPlusAmount = 5;
    HeroStatusInputs armour;  // the enhancement raises DEF only, not DEX
    // DEF is (2 + 10) * 1.5 = 18, while DEX is just 1 + 10 = 11.
    armour.bougu.status = 10;
    armour.bougu.statusRate = 0;
    armour.bouguPlusAmount = 50;
    armour.bougu.stanStatus = 10;
    HeroStatusInputs accessories;
    accessories.addStatusList[5] = 9;  // MGP (1 + 9) * 1.5
    accessories.addStatusRateList[5] = 50;
    HeroStatusInputs girlFlat;
    girlFlat.hasGirl = true;
    girlFlat.girlSelectStatus = 6;
    girlFlat.girlAmount = 4;
    HeroStatusInputs girlRate;
    girlRate.hasGirl = true;
    girlRate.girlSelectAdd = 1;
    girlRate.girlSelectStatus = 1;
    girlRate.girlAmount = 100;  // ATK 3 * 2.0 + 7
    const Case cases[] = {
        {"hp multiplier", hp, 0, 45},          {"weapon rate", weapon, 1, 103 * 115 / 100 + 7},
        {"armour def", armour, 2, 18},         {"armour dex", armour, 4, 11},
        {"accessory mgp", accessories, 5, 15}, {"girl flat luck", girlFlat, 6, 5},
        {"girl rate atk", girlRate, 1, 13},
    };
    for (const Case& c : cases) {
        CharaStatus s;
        s.HeroStatusInit(c.in);
        EXPECT_EQ(s.statusList[static_cast<std::size_t>(c.stat)], c.expected) << c.name;
    }
}

// Codes 7, 8 and 9 select experience, gold and drops instead of a stat; selectAdd 0 means a flat
// bonus and 1 a rate. A flat drop bonus (9, 0) has no effect, and none of the codes may touch the
// seven stats.
TEST(CharaStatusTest, HeroineBonusCodes) {
    struct Case {
        int selectStatus, selectAdd;
        std::int32_t exp, gold, expRate, goldRate, dropRate;
    };
    const Case cases[] = {
        {7, 0, 20, 0, 0, 0, 0}, {8, 0, 0, 20, 0, 0, 0}, {9, 0, 0, 0, 0, 0, 0},
        {7, 1, 0, 0, 20, 0, 0}, {8, 1, 0, 0, 0, 20, 0}, {9, 1, 0, 0, 0, 0, 20},
    };
    for (const Case& c : cases) {
        HeroStatusInputs in;
        in.hasGirl = true;
        in.girlSelectStatus = c.selectStatus;
        in.girlSelectAdd = c.selectAdd;
        in.girlAmount = 20;
        CharaStatus s;
        s.HeroStatusInit(in);
        SCOPED_TRACE(testing::Message() << "SelectStatus " << c.selectStatus << " SelectAdd " << c.selectAdd);
        EXPECT_EQ(s.addGirlExp, c.exp);
        EXPECT_EQ(s.addGirlGold, c.gold);
        EXPECT_EQ(s.addGirlExpRate, c.expRate);
        EXPECT_EQ(s.addGirlGoldRate, c.goldRate);
        EXPECT_EQ(s.addGirlDropRate, c.dropRate);
        EXPECT_EQ(s.statusList, (Stats{30, 10, 2, 1, 1, 1, 1}));
    }
}

TEST(CharaStatusTest, RebuildForgetsTheEarlierHeroine) {
    HeroStatusInputs expGirl;
    expGirl.hasGirl = true;
    expGirl.girlSelectStatus = 7;
    expGirl.girlSelectAdd = 1;
    expGirl.girlAmount = 30;
    // Same amount of 30, now as flat HP: 30 + 30 = 60, with the experience rate back at zero.
    HeroStatusInputs hpGirl = expGirl;
    hpGirl.girlSelectStatus = 0;
    hpGirl.girlSelectAdd = 0;
    CharaStatus s;
    s.HeroStatusInit(expGirl);
    EXPECT_EQ(s.addGirlExpRate, 30);
    // Damage taken beforehand must not carry over into the rebuilt status.
    s.nowHp = 3;
    s.HeroStatusInit(hpGirl);
    EXPECT_EQ(s.addGirlExpRate, 0);
    EXPECT_EQ(s.addGirlExp, 0);
    EXPECT_EQ(s.statusList[0], 60);
    EXPECT_EQ(s.nowHp, 60);  // every rebuild restores full hit points
}

// The values follow 1.18 - 0.2 * log10(SPD + 1): SPD 9 gives 1.18 - 0.2 = 0.98, and SPD 99999
// gives 1.18 - 1.0 = 0.18. A higher SPD means a shorter time, and the stat itself is cut to 99999,
// so 150000 is no faster.
TEST(CharaStatusTest, SpeedBySpd) {
    const std::pair<std::int64_t, float> cases[] = {
        {0, 1.18f},   {1, 1.1198f},  {9, 0.98f},     {99, 0.78f},
        {999, 0.58f}, {9999, 0.38f}, {99999, 0.18f}, {150000, 0.18f},
    };
    for (const auto& [spd, speed] : cases) {
        CharaStatus s;
        s.statusList = {10, 1, 1, spd, 1, 1, 1};
        s.CommonInit();
        EXPECT_NEAR(s.speed, speed, 1e-4f) << "SPD " << spd;
        EXPECT_EQ(s.statusList[3], std::min<std::int64_t>(spd, 99999));
        EXPECT_EQ(s.nowHp, 10);
    }
}

// Types -1 and 12 give the same stats as type 0, so a type outside the table falls back to the
// first entry instead of failing.
TEST(CharaStatusTest, EnemyStatsByTypeAndLevel) {
    struct Case {
        int level, type;
        Stats expected;
    };
    const Case cases[] = {
        {1, 0, {13, 5, 3, 1, 0, 1, 1}},
        {100, 0, {1300, 510, 340, 110, 90, 100, 100}},
        {100, 12, {1300, 510, 340, 110, 90, 100, 100}},
        {100, -1, {1300, 510, 340, 110, 90, 100, 100}},
        {100, 1, {1800, 480, 330, 90, 70, 80, 75}},
        {100, 9, {1100, 460, 280, 70, 160, 160, 100}},
        {100, 11, {1700, 530, 360, 120, 100, 110, 110}},
    };
    for (const Case& c : cases) {
        CharaStatus s;
        s.EnemyStatusInit(c.level, c.type);
        EXPECT_EQ(s.statusList, c.expected) << "level " << c.level << " type " << c.type;
        EXPECT_EQ(s.level, c.level);
        EXPECT_EQ(s.nowHp, c.expected[0]);
    }
}

TEST(CharaStatusTest, HugeEnemyStatsClampTo32Bits) {
    CharaStatus s;
    // 13 * 2,000,000,000 and -5 * 2,000,000,000 both leave the 32-bit range and must stop at its
    // ends instead of wrapping.
    s.BossStatusInit(2000000000, CharaStatus::FloatTable{13.0f, 1.0f, 1.0f, 0.0f, -5.0f, 0.0f, 0.0f});
    EXPECT_EQ(s.statusList[0], 2147483647);
    EXPECT_EQ(s.statusList[4], -2147483648LL);
}

TEST(CharaStatusTest, RegisteredHeroKeepsItsStatsAndLevel) {
    // A local type with a statusList is enough for TourokuStatusInit.
    struct Registered {
        std::vector<int> statusList;
    } d{{500, 80, 60, 150000, 5, 6, 7}};
    CharaStatus s;
    s.TourokuStatusInit(d);
    // The registered values are taken over as they are, except for SPD, which meets the same cap
    // of 99999.
    EXPECT_EQ(s.statusList, (Stats{500, 80, 60, 99999, 5, 6, 7}));
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(s.nowHp, 500);
}

// Sets the stats directly, without CommonInit, so neither the SPD cap nor nowHp is worked out; the
// tests below read only what MakeBattleStatus returns.
CharaStatus WithStats(const Stats& stats) {
    CharaStatus s;
    s.statusList = stats;
    return s;
}

TEST(BattleStatusTest, DamageBases) {
    struct Case {
        std::int64_t atk, def, heroAtk;
    };
    // Damage is ATK minus DEF, 100 - 50 = 50, but never sinks to nothing: against a much higher
    // DEF the hero keeps 15 of 100, and 2 of 7.
    const Case hero[] = {{100, 50, 50}, {100, 500, 15}, {100, 0, 100}, {7, 1000, 2}};
    for (const Case& c : hero) {
        const auto b = BattleRules::MakeBattleStatus(WithStats({1, c.atk, 0, 0, 0, 0, 0}),
                                                     WithStats({1, 0, c.def, 0, 0, 0, 0}));
        EXPECT_EQ(b.heroAtk, c.heroAtk) << "ATK " << c.atk << " DEF " << c.def;
    }
    const auto b = BattleRules::MakeBattleStatus(WithStats({1, 0, 1000, 0, 0, 0, 0}),
                                                 WithStats({1, 100, 0, 0, 0, 0, 0}));
    // The enemy's floor is lower than the hero's: 13 of 100 instead of 15.
    EXPECT_EQ(b.enemyAtk, 13);
    EXPECT_FLOAT_EQ(b.CRITICAL_RATE, 2.5f);
    EXPECT_FLOAT_EQ(b.STAN_TIME, 1.0f);
}

// A difference x becomes a percentage of 0.0095 * x, with x held between 1 and 10000. So 1000
// gives 9.5, and the result is never below 0.0095 or above 95.
TEST(BattleStatusTest, ChanceFunctionEnds) {
    const std::pair<float, float> cases[] = {
        {-1e9f, 0.0095f}, {-20.0f, 0.0095f},   {0.0f, 0.0095f},   {1.0f, 0.0095f}, {2.0f, 0.019f},
        {1000.0f, 9.5f},  {9999.0f, 94.9905f}, {10000.0f, 95.0f}, {1e9f, 95.0f},
    };
    for (const auto& [x, c] : cases) EXPECT_NEAR(BattleRules::Chance(x), c, 1e-4f) << "x " << x;
}

TEST(BattleStatusTest, ChancesFromStatDifferences) {
    // Equal DEX: both evasions at the floor; hero MGP 80 against enemy MGP 100 stuns neither
    // side above the floor, since the hero is stunned by 80 % of the enemy's MGP.
    auto b = BattleRules::MakeBattleStatus(WithStats({1, 1, 1, 1, 50, 80, 0}),
                                           WithStats({1, 1, 1, 1, 50, 100, 0}));
    EXPECT_FLOAT_EQ(b.heroKaihi, 0.0095f);
    EXPECT_FLOAT_EQ(b.enemyKaihi, 0.0095f);
    EXPECT_FLOAT_EQ(b.heroStanRate, 0.0095f);
    EXPECT_FLOAT_EQ(b.enemyStanRate, 0.0095f);

    // DEX leads by 1000, giving 9.5 for the hero and the floor for the enemy. Luck leads by 10000,
    // which reaches the cap of 95. For the stun, 80 % of the enemy's 500 MGP less the hero's 0
    // leaves 400.
    b = BattleRules::MakeBattleStatus(WithStats({1, 1, 1, 1, 1050, 0, 10050}),
                                      WithStats({1, 1, 1, 1, 50, 500, 50}));
    EXPECT_FLOAT_EQ(b.heroKaihi, 9.5f);
    EXPECT_FLOAT_EQ(b.enemyKaihi, 0.0095f);
    EXPECT_FLOAT_EQ(b.heroCritical, 95.0f);
    EXPECT_FLOAT_EQ(b.enemyCritical, 0.0095f);
    EXPECT_FLOAT_EQ(b.heroStanRate, 3.8f);  // C(400)
}

TEST(RewardTest, GoldAndExperienceByLevel) {
    struct Case {
        int level;
        std::int64_t gold, exp;
    };
    // Experience is 4 * level + 120 in all four rows. Gold is 176 plus an amount per level that
    // shrinks: 3.2 up to the row for 300, about 2.1 at 301 and 1.95 at 20000. Crossing from 300 to
    // 301 therefore lowers the gold from 1136 to 808.
    const Case cases[] = {
        {10, 208, 160},
        {300, 1136, 1320},
        {301, 808, 1324},
        {20000, 39176, 80120},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BattleRules::GoldAmount(c.level, 1.0f, {}), c.gold) << "level " << c.level;
        EXPECT_EQ(BattleRules::ExpAmount(c.level, 1.0f, {}), c.exp) << "level " << c.level;
    }
}

TEST(RewardTest, BonusesEnterTheFormulas) {
    BattleRules::RewardBonus b;
    b.addGold = 24;      // 32 + 176 + 24 = 232
    b.addGoldRate = 50;  // x (1.5 + 0.5)
    b.addGirlGoldRate = 50;
    b.addGirlGold = 7;  // + 7 after the multiplier
    b.addExp = 40;      // 40 + 120 + 40 = 200
    b.addExpRate = 10;  // x (1.1 + 0.2)
    b.addGirlExpRate = 20;
    b.addGirlExp = 3;
    // Rates add up before they multiply: 232 * 2.0 + 7 = 471 gold and 200 * 1.3 + 3 = 263
    // experience.
    EXPECT_EQ(BattleRules::GoldAmount(10, 1.0f, b), 471);
    EXPECT_EQ(BattleRules::ExpAmount(10, 1.0f, b), 263);
}

TEST(RewardTest, DropRolls) {
    // The roll wins when it is at most the chance plus both bonuses: 5 against 5 drops, 6 does
    // not, and 8 just fits 5 + 2 + 1.
    EXPECT_TRUE(BattleRules::DropsItem(5, 5.0f, 0, 0));
    EXPECT_FALSE(BattleRules::DropsItem(6, 5.0f, 0, 0));
    EXPECT_TRUE(BattleRules::DropsItem(8, 5.0f, 2, 1));
    EXPECT_FALSE(BattleRules::DropsItem(0, 0.0f, 100, 100));  // no drop chance, whatever the bonuses
    // The chance here is a built-in 5, so 9 just fits 5 + 3 + 1.
    EXPECT_TRUE(BattleRules::TaisenDropsItem(5, 0, 0));
    EXPECT_FALSE(BattleRules::TaisenDropsItem(6, 0, 0));
    EXPECT_TRUE(BattleRules::TaisenDropsItem(9, 3, 1));
}

TEST(HitTest, CriticalBaseAndSpread) {
    EXPECT_EQ(BattleRules::CriticalBase(100, 2.5f), 250);
    // Hits are random, so only their range can be checked: the base plus up to 20 %, that is 100
    // to 120 or, for a critical, 250 to 300.
    for (int i = 0; i < 200; ++i) {
        const auto normal = BattleRules::RollHit(100, 0.0f, 2.5f);
        // Even a chance of 0 may give a critical, because a roll of exactly 0 still counts, so
        // both ranges are accepted.
        if (normal.isCritical) {
            EXPECT_GE(normal.damage, 250);
            EXPECT_LE(normal.damage, 300);
        } else {
            EXPECT_GE(normal.damage, 100);
            EXPECT_LE(normal.damage, 120);
        }
        const auto crit = BattleRules::RollHit(100, 100.0f, 2.5f);
        EXPECT_TRUE(crit.isCritical);
        EXPECT_GE(crit.damage, 250);
        EXPECT_LE(crit.damage, 300);
    }
}

// The ends differ on purpose in these checks: a critical includes a roll equal to the chance,
// while evading and stunning need a roll strictly below it.
TEST(HitTest, RollEnds) {
    EXPECT_TRUE(BattleRules::IsCritical(95.0f, 95.0f));
    EXPECT_FALSE(BattleRules::IsCritical(95.001f, 95.0f));
    EXPECT_FALSE(BattleRules::Evades(95.0f, 95.0f));
    EXPECT_TRUE(BattleRules::Evades(94.999f, 95.0f));
    EXPECT_FALSE(BattleRules::Stuns(0.0095f, 0.0095f));
    EXPECT_TRUE(BattleRules::Stuns(0.0f, 0.0095f));
}

TEST(HitTest, SpeedBar) {
    float t = 0.0f;
    EXPECT_EQ(BattleRules::SpeedBarProgress(t, 1.18f), 0.0f);
    t = 0.59f;
    EXPECT_FLOAT_EQ(BattleRules::SpeedBarProgress(t, 1.18f), 0.5f);
    // The timer is passed by reference: past the end the bar stays at 1 and the timer itself is
    // pulled back from 1.3 to 1.18.
    t = 1.3f;
    EXPECT_EQ(BattleRules::SpeedBarProgress(t, 1.18f), 1.0f);
    EXPECT_FLOAT_EQ(t, 1.18f);
}

}  // namespace

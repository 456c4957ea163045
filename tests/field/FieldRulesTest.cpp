#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Random.h"
#include "game/field/FieldRules.h"
#include "game/shell/SaveData.h"

using namespace FieldRules;

TEST(HeroCurve, FreshRecordAndThresholds) {
    struct Case {
        std::int64_t totalExp;
        int level;
        std::int64_t nextTotalExp;
    };
    const Case cases[] = {
        {0, 1, 12},     {11, 1, 12},    {12, 2, 24},      {24, 3, 36},       {107, 9, 108},
        {108, 10, 120}, {468, 40, 481}, {1000, 80, 1002}, {1268, 100, 1282},
    };
    for (const Case& c : cases) {
        // A fresh save holds threshold 0, which starts the curve over at level 1.
        const HeroLevelState s = CalcHeroLevel(c.totalExp, 0, 1, 0);
        EXPECT_EQ(s.level, c.level) << "totalExp " << c.totalExp;
        EXPECT_EQ(s.nextTotalExp, c.nextTotalExp) << "totalExp " << c.totalExp;
        EXPECT_EQ(s.nextLevelAmount, c.nextTotalExp - c.totalExp);
        EXPECT_EQ(s.furiwakePoint, 5 * c.level - 5);
    }
}

TEST(HeroCurve, TableOfTotals) {
    const std::pair<int, std::int64_t> table[] = {
        {2, 12},   {3, 24},     {10, 108},     {40, 468},        {41, 481},
        {80, 988}, {100, 1268}, {1000, 23988}, {10000, 1364988}, {100000, 126149988},
    };
    for (auto [level, total] : table) {
        EXPECT_EQ(TotalExpForLevel(level), total) << "level " << level;
        EXPECT_EQ(CalcHeroLevel(total, 0, 1, 0).level, level);
        EXPECT_EQ(CalcHeroLevel(total - 1, 0, 1, 0).level, level - 1);
    }
}

TEST(HeroCurve, ClimbsFromSavedStateManyLevelsAtOnce) {
    const HeroLevelState s = CalcHeroLevel(100000, 12, 1, 0);
    EXPECT_EQ(s.level, 2405);
    // Continuing from the state just computed gains nothing more.
    const HeroLevelState again = CalcHeroLevel(100000, s.nextTotalExp, s.level, 0, s.nextExp);
    EXPECT_EQ(again.level, 2405);
    EXPECT_EQ(again.nextTotalExp, s.nextTotalExp);
    // The level is never lowered by the climb: a saved level above the curve stays.
    EXPECT_EQ(CalcHeroLevel(13, 500, 30, 0).level, 30);
}

TEST(HeroCurve, StatPointsSubtractSpentPoints) {
    EXPECT_EQ(CalcHeroLevel(108, 0, 1, 20).furiwakePoint, 25);  // level 10, 20 spent
    EXPECT_EQ(CalcHeroLevel(0, 0, 1, 0).furiwakePoint, 0);
    EXPECT_EQ(CalcHeroLevel(108, 0, 1, 4'000'000'000LL).furiwakePoint, 0);  // spent beyond the curve
}

// Any total, however large, ends at the curve's last level at once, and a saved level
// beyond it is brought back: the climb and the points never run past what an int holds.
TEST(HeroCurve, TheClimbStopsAtTheLastLevelWhateverTheTotal) {
    const std::int64_t huge[] = {std::int64_t{1} << 62, std::numeric_limits<std::int64_t>::max()};
    for (std::int64_t total : huge) {
        const HeroLevelState s = CalcHeroLevel(total, 12, 1, 0);
        EXPECT_EQ(s.level, SaveData::kLevelMax);
        EXPECT_EQ(s.furiwakePoint, 5 * SaveData::kLevelMax - 5);
        EXPECT_EQ(s.nextTotalExp, TotalExpForLevel(SaveData::kLevelMax + 1));
        EXPECT_EQ(CalcHeroLevel(total, s.nextTotalExp, s.level, 0, s.nextExp).level, SaveData::kLevelMax);
    }
    // An edited threshold near the top of 64 bits does not wrap.
    const std::int64_t top = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(CalcHeroLevel(top, top - 5, 1, 0).level, SaveData::kLevelMax);
    const HeroLevelState edited = CalcHeroLevel(5, 99, std::numeric_limits<int>::max(), 0);
    EXPECT_EQ(edited.level, SaveData::kLevelMax);
    EXPECT_EQ(edited.furiwakePoint, 5 * SaveData::kLevelMax - 5);
}

TEST(BattleLimitGauge, DrainRates) {
    struct Case {
        float addEncount, rate, seconds, expected;
    };
    const Case cases[] = {
        {0, 25, 2.0f, 50.0f},             // the rate-25 frame calls alone: a full gauge lasts 4 s
        {0, 35, 2.0f, 30.0f},             // both kinds of call at once: 35 units per second
        {-24, 25, 10.0f, 90.0f},          // the strongest accessories: 1 unit per second
        {-24, 10, 1.0f, 100.0f + 14.0f},  // the tap-mode step call then raises the gauge
    };
    for (const Case& c : cases) {
        float limit = 100.0f;
        const float dt = 0.02f;
        const int steps = static_cast<int>(std::lround(c.seconds / dt));
        for (int i = 0; i < steps; ++i)
            ASSERT_EQ(StepBattleLimit(limit, false, c.addEncount, c.rate, dt), GaugeStep::Drained);
        EXPECT_NEAR(limit, c.expected, 0.01f) << c.addEncount << " " << c.rate;
    }
}

TEST(BattleLimitGauge, EmptyGaugeOpensBattleOnTheNextCall) {
    float limit = 0.5f;
    EXPECT_EQ(StepBattleLimit(limit, false, 0, 25, 0.04f), GaugeStep::Drained);
    EXPECT_LT(limit, 0.0f);
    EXPECT_EQ(StepBattleLimit(limit, false, 0, 25, 0.04f), GaugeStep::OpenBattle);
    EXPECT_EQ(limit, 0.0f);

    float town = 0.0f;
    EXPECT_EQ(StepBattleLimit(town, true, 0, 25, 1.0f), GaugeStep::Still);
    EXPECT_EQ(town, 0.0f);
}

TEST(Facing, FromAngles) {
    const std::pair<float, int> cases[] = {
        {0.0f, FACE_RIGHT},   {90.0f, FACE_UP},     {-90.0f, FACE_DOWN}, {-45.0f, FACE_RIGHT},
        {45.0f, FACE_RIGHT},  {-135.0f, FACE_LEFT}, {135.0f, FACE_LEFT}, {180.0f, FACE_LEFT},
        {-180.0f, FACE_LEFT}, {-44.9f, FACE_RIGHT}, {-45.1f, FACE_DOWN}, {134.9f, FACE_UP},
    };
    for (auto [a, facing] : cases) EXPECT_EQ(FacingFromAim(a), facing) << "angle " << a;

    EXPECT_FLOAT_EQ(GetAim(1, 1, 2, 1), 0.0f);
    EXPECT_NEAR(GetAim(0, 0, 0, 5), 90.0f, 1e-4);
    EXPECT_NEAR(GetAim(0, 0, 0, -5), -90.0f, 1e-4);
    EXPECT_NEAR(GetAim(0, 0, -1, 0), 180.0f, 1e-4);
}

TEST(Facing, FromStick) {
    struct Case {
        int current;
        float x, y;
        int expected;
    };
    const Case cases[] = {
        {FACE_LEFT, 0.0f, 1.0f, FACE_LEFT},  // straight up with x exactly 0: unchanged
        {FACE_RIGHT, 0.0f, -1.0f, FACE_RIGHT}, {FACE_DOWN, 0.01f, 0.9f, FACE_UP},
        {FACE_UP, -0.3f, 0.5f, FACE_LEFT},  // 0.5 is not past the vertical threshold
        {FACE_UP, 0.9f, -0.51f, FACE_DOWN},    {FACE_DOWN, 0.2f, 0.0f, FACE_RIGHT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FacingFromStick(c.current, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(Movement, TapStepsTowardHalfAUnit) {
    float x = 0, y = 0;
    const float expected[] = {0.41f, 0.32f, 0.23f, 0.14f, 0.05f};
    for (float remaining : expected) {
        MoveToward(x, y, 0.5f, 0.0f, TAP_SPEED / 100.0f);
        EXPECT_NEAR(0.5f - x, remaining, 1e-5);
    }
    EXPECT_LT(0.5f - x, TAP_ARRIVE_DISTANCE);
    MoveToward(x, y, 0.5f, 0.0f, 0.09f);  // never overshoots
    EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST(Movement, StickSpeedAndKnob) {
    EXPECT_FLOAT_EQ(StickStep(0), 0.08f);
    EXPECT_FLOAT_EQ(StickStep(80), 0.112f);

    float dx = 300, dy = 400;  // 500 away: back onto the circle, same direction
    ClampKnob(dx, dy, 100);
    EXPECT_NEAR(dx, 60, 1e-3);
    EXPECT_NEAR(dy, 80, 1e-3);
    float ux = 0, uy = 150;  // straight up past the rim: x stays exactly 0
    ClampKnob(ux, uy, 100);
    EXPECT_EQ(ux, 0.0f);
    EXPECT_FLOAT_EQ(uy, 100);
    float ix = 30, iy = -40;  // inside: unchanged
    ClampKnob(ix, iy, 100);
    EXPECT_FLOAT_EQ(ix, 30);
    EXPECT_FLOAT_EQ(iy, -40);
}

TEST(Movement, WalkCycleShowsMiddleFirstMiddleLast) {
    int step = 0;
    int frames[4];
    for (int& f : frames) {
        f = WalkFrame(FACE_RIGHT, step);
        step = NextWalkStep(step);
    }
    EXPECT_EQ(frames[0], 7);
    EXPECT_EQ(frames[1], 6);
    EXPECT_EQ(frames[2], 7);
    EXPECT_EQ(frames[3], 8);
    EXPECT_EQ(step, 0);
}

TEST(RareAlert, Decisions) {
    // rareRate 5 alerts on c = 0..4 only.
    EXPECT_TRUE(DecideRareRoll(5, 4, 50, 0).alert);
    EXPECT_FALSE(DecideRareRoll(5, 5, 50, 0).alert);
    EXPECT_FALSE(DecideRareRoll(-1, 0, 100, 0).alert);  // a line left at -1 never alerts

    // e = 29: no text, yet x up to 29 still wins (30 percent); e = 30 shows text, 31 percent.
    RareRoll r = DecideRareRoll(100, 0, 29, 29);
    EXPECT_FALSE(r.showText);
    EXPECT_TRUE(r.gekirare);
    EXPECT_FALSE(DecideRareRoll(100, 0, 29, 30).gekirare);
    r = DecideRareRoll(100, 0, 30, 30);
    EXPECT_TRUE(r.showText);
    EXPECT_EQ(r.percent, 30);
    EXPECT_TRUE(r.gekirare);
    EXPECT_FALSE(DecideRareRoll(100, 0, 30, 31).gekirare);

    // Draws 100..102 are capped at 100, which always wins.
    r = DecideRareRoll(100, 0, 102, 99);
    EXPECT_EQ(r.percent, 100);
    EXPECT_TRUE(r.gekirare);
}

TEST(RareAlert, RolledFrequencies) {
    Random::Seed(1234);
    int alerts = 0, hundreds = 0, gekirare = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        const RareRoll r = RollRare(5);
        alerts += r.alert;
        if (r.alert) {
            hundreds += r.percent == 100;
            gekirare += r.gekirare;
        }
    }
    EXPECT_NEAR(alerts / double(n), 0.05, 0.004);
    EXPECT_NEAR(hundreds / double(alerts), 3.0 / 103.0, 0.008);
    // Expected chance: sum over e of P(e) * (e + 1) / 100, with 100 three times as likely.
    double expected = 0;
    for (int e = 0; e < 103; ++e) expected += (std::min(e, 100) + 1) / 100.0 / 103.0;
    EXPECT_NEAR(gekirare / double(alerts), expected, 0.015);
}

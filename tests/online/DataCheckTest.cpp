/*
 * Checks how a hero record is kept within bounds, both when it is built from the save and when it
 * comes back from the server as an opponent. DataCheck clamps a record in place against the row
 * counts of the master tables. ReadOpponents turns parsed backend objects into records under the
 * same limits and replaces their gold with what a win would take, as worked out by OpponentGold.
 * MakeTourokuData starts from the live hero and the save instead, whose numbers can be wider than
 * 32 bits. The expected values sit on or just beside the limits, so a changed bound or rounding
 * shows up here.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "engine/Log.h"
#include "game/afterlife/MbaasManager.h"
#include "game/afterlife/PasswordGenerator.h"
#include "game/afterlife/TekiTouroku.h"
#include "game/field/Hero.h"
#include "tests/online/OnlineFixture.h"

namespace {

using online::Rows;

// Table indices are limited by the row counts passed in, so the highest index left is one less
// than the count: weapon 500 becomes 299 and girl 20 becomes 19. Amounts have fixed limits
// instead, 0 to 100 for the plus values and 0 to 999999999 for stats and gold.
TEST(DataCheck, PutsEveryNumberInTheRangeTheGameCanProduceAndReplacesLongUserIds) {
    TourokuHeroData d;
    d.userId = std::string(20, 'a');
    d.level = 2000000000;
    d.statusList = {1000000000, 5, -7, 999999999, 0, 0, 0};
    d.bukiNumber = 500;
    d.bouguNumber = -3;
    d.bukiPlusAmount = 101;
    d.bouguPlusAmount = 100;
    // Two negative values have a meaning of their own here, -1 and -10, and must come through
    // unchanged. So 70 is cut to the last row, 49, while -3 turns into -1 rather than 0, because 0
    // is a real row.
    d.akuseList = {70, -1, -10, 49, 0, -3};
    d.akusePlusAmountList = {250, 0, 0, 100, -5, 0};
    d.girlNumber = 20;
    d.gold = 1000000000;
    MbaasManager::DataCheck(d, Rows());
    EXPECT_EQ(d.userId, std::string(20, 'a'));  // 20 characters stay
    EXPECT_EQ(d.level, 999999);
    EXPECT_EQ(d.statusList, (std::array<std::int32_t, 7>{999999999, 5, 0, 999999999, 0, 0, 0}));
    EXPECT_EQ(d.bukiNumber, 299);
    EXPECT_EQ(d.bouguNumber, 0);
    EXPECT_EQ(d.bukiPlusAmount, 100);
    // The empty-slot markers stay; any other negative slot is empty.
    EXPECT_EQ(d.akuseList, (std::array<std::int32_t, 6>{49, -1, -10, 49, 0, -1}));
    EXPECT_EQ(d.akusePlusAmountList, (std::array<std::int32_t, 6>{100, 0, 0, 100, 0, 0}));
    EXPECT_EQ(d.girlNumber, 19);
    EXPECT_EQ(d.gold, 999999999);

    // The lower bounds are not all zero: a level of -5 rises to 1, while gold, plus amount and
    // girl rise to 0.
    TourokuHeroData low;
    low.level = -5;
    low.gold = std::numeric_limits<std::int32_t>::min();
    low.bukiPlusAmount = -1;
    low.girlNumber = -2;
    MbaasManager::DataCheck(low, Rows());
    EXPECT_EQ(low.level, 1);
    EXPECT_EQ(low.gold, 0);
    EXPECT_EQ(low.bukiPlusAmount, 0);
    EXPECT_EQ(low.girlNumber, 0);

    TourokuHeroData longId;
    longId.userId = std::string(21, 'a');
    EXPECT_EQ(MbaasManager::DataCheck(longId, Rows()).userId, "banuser");
    TourokuHeroData cjk;  // characters, not bytes
    // Twenty characters of three UTF-8 bytes each make 60 bytes, so a limit counted in bytes would
    // wrongly replace this id.
    cjk.userId = "勇者勇者勇者勇者勇者勇者勇者勇者勇者勇者";
    EXPECT_EQ(MbaasManager::DataCheck(cjk, Rows()).userId, cjk.userId);
}

TEST(OpponentGold, GrowsBy9999Per400LevelsOfTheBestLevel) {
    struct Case {
        std::int32_t gold, maxLevel, want;
    };
    // The expected amount is the smaller of gold / 5 and (maxLevel + 1) / 400 * 9999, both in
    // whole numbers. At 8398 the steps are 8399 / 400 = 20, giving 199980; at 8399 they are 21,
    // giving 209979, which the fifth of the gold cuts to 200000. For the largest levels the
    // product passes 32 bits, so it must not be computed in that width.
    for (const Case& c : std::vector<Case>{{1000000, 8399, 200000},
                                           {1000000, 999999999, 200000},
                                           {1000000, 8398, 20 * 9999},
                                           {1000000, 7999, 20 * 9999},
                                           {1000000, 7998, 19 * 9999},
                                           {1000000, 399, 9999},
                                           {1000000, 398, 0},
                                           {1000000, 0, 0},
                                           {4, 8399, 0},
                                           {-2147483647 - 1, 8399, 0},  // negative gold takes nothing
                                           {-1000000, 999999999, 0},
                                           {999999999, 2000000000, 199999999}}) {
        EXPECT_EQ(MbaasManager::OpponentGold(c.gold, c.maxLevel), c.want)
            << c.gold << " at best level " << c.maxLevel;
    }
}

// Builds one opponent by way of the real parser, so the tests cover the JSON types as well. The
// extra text goes after the default fields, and a key repeated there replaces the earlier value;
// that is how a test changes a single field.
BackendObject Opponent(const std::string& extraJson) {
    std::string body =
        R"({"results":[{"objectId":"o1","HeroName":"n","HeroSerihu":"s","Level":10,)"
        R"("StatusList":[1,2,3,4,5,6,7],"BukiNumber":1,"BouguNumber":2,"BukiPlusAmount":3,)"
        R"("BouguPlusAmount":4,"AkuseList":[0,-1,-10,-10,-10,-10],"AkusePlusAmountList":[1,0,0,0,0,0],)"
        R"("GirlNumber":3,"Gold":1000000)" +
        extraJson + "}]}";
    auto parsed = BackendObject::ParseResults(MbaasManager::kHeroClass, body);
    // An ASSERT cannot be used in a function that returns a value, so a failed parse is reported
    // here and an empty object is returned.
    EXPECT_TRUE(parsed && parsed->size() == 1) << body;
    return parsed ? parsed->front() : BackendObject(MbaasManager::kHeroClass);
}

TEST(ReadOpponents, SkipsHugeNumbersFloorsNegativesAndAbandonsOnOtherFaults) {
    std::vector<std::string> warnings;
    Log::SetCapture([&](Log::Level l, std::string_view m) {
        // The message is copied, since the view need not outlive the callback.
        if (l == Log::Level::Warn) warnings.emplace_back(m);
    });
    std::vector<TourokuHeroData> out;
    // Fine, clamped, and the gold of a win worked out.
    ASSERT_TRUE(MbaasManager::ReadOpponents(
        {Opponent(R"(,"BukiNumber":500,"AkusePlusAmountList":[250,0,0,0,0,0])")}, 8399, Rows(), &out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bukiNumber, 299);
    EXPECT_EQ(out[0].akusePlusAmountList[0], 100);
    // The record says 1000000, but what is stored is the amount won at best level 8399, a fifth of
    // it.
    EXPECT_EQ(out[0].gold, 200000);
    EXPECT_EQ(out[0].userId, "");  // never read
    EXPECT_EQ(out[0].serihu, "s");

    // Indices below the tables: the first row (an accessory slot: empty), as the sender
    // could have meant nothing else; with an empty table nothing can be named and the
    // record is dropped while the rest are kept.
    struct Low {
        const char* json;
        // Null in the row that checks a slot; the conditional below evaluates only the chosen
        // side, so the null member pointer is never applied.
        std::int32_t TourokuHeroData::*field;
        int slot;  // AkuseList entry checked instead, when >= 0
        std::int32_t want;
    };
    for (const Low& c : std::vector<Low>{{R"(,"BukiNumber":-5)", &TourokuHeroData::bukiNumber, -1, 0},
                                         {R"(,"BouguNumber":-1)", &TourokuHeroData::bouguNumber, -1, 0},
                                         {R"(,"GirlNumber":-2)", &TourokuHeroData::girlNumber, -1, 0},
                                         {R"(,"Level":-7)", &TourokuHeroData::level, -1, 1},
                                         {R"(,"Gold":-2147483648)", &TourokuHeroData::gold, -1, 0},
                                         {R"(,"BukiPlusAmount":-9)", &TourokuHeroData::bukiPlusAmount, -1, 0},
                                         {R"(,"AkuseList":[-3,-1,-1,-1,-1,-1])", nullptr, 0, -1}}) {
        ASSERT_TRUE(MbaasManager::ReadOpponents({Opponent(c.json)}, 8399, Rows(), &out)) << c.json;
        // The same vector is passed to all these calls, and a size of one shows that a call
        // replaces its contents rather than adding to them.
        ASSERT_EQ(out.size(), 1u) << c.json;
        EXPECT_EQ(c.slot >= 0 ? out[0].akuseList[static_cast<std::size_t>(c.slot)] : out[0].*c.field, c.want)
            << c.json;
    }
    ASSERT_TRUE(
        MbaasManager::ReadOpponents({Opponent(R"(,"StatusList":[-1,-2,3,4,5,6,7])")}, 8399, Rows(), &out));
    EXPECT_EQ(out[0].statusList, (std::array<std::int32_t, 7>{0, 0, 3, 4, 5, 6, 7}));
    // Forget what the earlier calls logged, so that the count below belongs to the next call
    // alone.
    warnings.clear();
    // The second count is zero, and no index can be valid in a table without rows. The call still
    // succeeds, with an empty list and one warning.
    ASSERT_TRUE(MbaasManager::ReadOpponents({Opponent("")}, 8399, MasterRowCounts{300, 0, 50, 20}, &out));
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("dropped"), std::string::npos);
    // A number beyond 32 bits skips only that entry.
    ASSERT_TRUE(
        MbaasManager::ReadOpponents({Opponent(R"(,"Level":5000000000)"), Opponent("")}, 8399, Rows(), &out));
    EXPECT_EQ(out.size(), 1u);
    // Anything else abandons the answer.
    EXPECT_FALSE(
        MbaasManager::ReadOpponents({Opponent(""), Opponent(R"(,"Level":"high")")}, 8399, Rows(), &out));
    EXPECT_FALSE(MbaasManager::ReadOpponents({Opponent(R"(,"StatusList":[1,2])")}, 8399, Rows(), &out));
    EXPECT_FALSE(
        MbaasManager::ReadOpponents({Opponent(R"(,"AkuseList":[0,0,0,0,0,0,0])")}, 8399, Rows(), &out));
    Log::SetCapture(nullptr);
}

class Registration : public online::CleanRun {};

TEST_F(Registration, MakeTourokuDataCapsStatsAndGoldAndKeepsEmptySlots) {
    Hero hero;
    // MakeTourokuData takes level and stats from this global pointer, so it has to be set before
    // the call. It points at a local and is cleared right after, before the test can return.
    Hero::s_hero = &hero;
    hero.status.level = 1234;
    // The cap has to come before narrowing: cut to 32 bits first, 5000000000 would become
    // 705032704, which lies under the limit and would pass as a genuine value.
    hero.status.statusList = {5000000000LL, 10, 20, 30, 40, 50, 999999999};
    SaveData& save = SaveData::Instance();
    save.moneyData.gold = 5000000000LL;  // beyond the 32-bit range too
    save.heroSaveData.buki_number = 3;
    save.heroSaveData.bougu_number = 4;
    // The record's plus amounts are looked up by the equipped numbers: weapon 3 leads to entry 3
    // and its 7, armour 4 to 8, and accessory 5 to 9. Slots holding -1 or -10 have no entry to
    // look up and get 0.
    save.bukiSaveDataList[3] = SoubiSaveData{1, 7};
    save.bouguSaveDataList[4] = SoubiSaveData{1, 8};
    save.akuseSaveDataList[5] = AkuseSaveData{1, 9};
    save.heroSaveData.setAkuseNumberList = {5, -1, -10, -10, -10, -10};
    save.heroSaveData.girlNumber = 2;
    save.playerSaveData.heroName = "勇者";
    save.playerSaveData.userId = "abcdef123456";

    TourokuHeroData d = TekiTouroku::MakeTourokuData();
    Hero::s_hero = nullptr;
    EXPECT_EQ(d.level, 1234);
    EXPECT_EQ(d.statusList, (std::array<std::int32_t, 7>{999999999, 10, 20, 30, 40, 50, 999999999}));
    EXPECT_EQ(d.gold, 999999999);
    EXPECT_EQ(d.bukiNumber, 3);
    EXPECT_EQ(d.bukiPlusAmount, 7);
    EXPECT_EQ(d.bouguPlusAmount, 8);
    EXPECT_EQ(d.akuseList, (std::array<std::int32_t, 6>{5, -1, -10, -10, -10, -10}));
    EXPECT_EQ(d.akusePlusAmountList, (std::array<std::int32_t, 6>{9, 0, 0, 0, 0, 0}));
    EXPECT_EQ(d.girlNumber, 2);
    EXPECT_EQ(d.heroName, "勇者");
    EXPECT_EQ(d.userId, "abcdef123456");
    // The line is left unset, which is not the same as an empty text.
    EXPECT_FALSE(d.serihu.has_value());
}

TEST(PasswordGenerator, MakesIdsOfDigitsAndLowerCaseLetters) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string id = PasswordGenerator::GeneratePassword(12);
        ASSERT_EQ(id.size(), 12u);
        for (char c : id) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) << id;
        seen.insert(id);
    }
    // The ids are random, so a few repeats are tolerated instead of demanding 50 different ones; a
    // generator stuck on one value would leave a single entry.
    EXPECT_GT(seen.size(), 45u);
    EXPECT_EQ(PasswordGenerator::GeneratePassword(0), "");
}

}  // namespace

/*
 * Holds the save record to its stored form: the exact text of a fresh record, the trip through the
 * store and back, and what loading makes of other texts. Inputs are often built by replacing a
 * piece of FreshText, then loaded through LoadFrom and judged by the fields and the captured log.
 * Three outcomes are kept apart. Missing fields take defaults, values of the right type but
 * outside their range are corrected with a warning, and unreadable text is set aside under another
 * key while the game starts fresh.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "game/shell/SaveData.h"

namespace {

// Builds a JSON array without blanks. The comma goes in front of an item from the second one on,
// so Repeat("0", 3) gives [0,0,0] and a count of 0 gives [].
std::string Repeat(const std::string& item, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + item;
    return "[" + out + "]";
}

// The stored text of a fresh record, written out by hand.
std::string FreshText() {
    // Tests compare this with ToJson character by character, so the key order, the absence of
    // blanks and the ".0" on whole floats are all part of the format. Other tests search for
    // pieces of it to replace, so a new or renamed field has to be entered here at its exact
    // place.
    return std::string(
               R"({"heroMoveBoolInt":0,"firstGameSceneBoolInt":0,"moneyData":{"gold":0,"crystal":10},)") +
           R"("heroSaveData":{"totalExp":0,"nextTotalExp":0,"saveLevel":1,"furiwakePoint":0,)" +
           R"("pointList":[0,0,0,0,0,0,0],"buki_number":0,"bougu_number":0,)" +
           R"("setAkuseNumberList":[-1,-10,-10,-10,-10,-10],"girlNumber":0,"endCount":10,"battleLimit":100.0,)" +
           R"("battleCount":0,"bossCount":0,"loseCount":0,"heroPosX":0.0,"heroPosY":0.0,"nowStageName":"Town1"},)" +
           R"("playerSaveData":{"revireBoolInt":0,"userId":"","heroName":"","roundGameCount":1,"maxLevel":0,)" +
           R"("maxDamage":0,"totalBattleCount":0,"totalBossCount":0,"totalEnemyCount":0,"totalGetCharactor":0,)" +
           R"("verString":""},)" + "\"bukiSaveDataList\":" + Repeat("null", 100) +
           ",\"bouguSaveDataList\":" + Repeat("null", 100) + ",\"akuseSaveDataList\":" + Repeat("null", 100) +
           ",\"girlSaveDataList\":" + Repeat("null", 100) + ",\"bossGekihaList\":" + Repeat("0", 100) +
           ",\"oneDropItemList\":" + Repeat("0", 100) + ",\"plusEndCountList\":" + Repeat("0", 100) +
           ",\"plusEndCount\":0,\"goldObjectList\":" + Repeat("0", 100) +
           ",\"crystalObjectList\":" + Repeat("0", 30) +
           R"(,"bgmBoolInt":1,"seBoolInt":1,"statusPanelBoolInt":0,"koukokuAmount":0,"beforeDougaKoukokuCount":-4,)" +
           R"("dougaGetBoolInt":0,"nowEnemyLevel":1,"minSelectEnemyNum":0,"maxSelectEnemyNum":0,"tourokuBoolInt":0,)" +
           R"("taisenBoolInt":0,"tutorialBoolInt":)" + Repeat("0", 20) +
           R"(,"bossGekihaNumber":0,"uramenGetBoolInt":0})";
}

// Each test starts without a stored text or a loaded instance. Only errors are collected here;
// tests that care about warnings or other log lines install their own capture, and TearDown
// removes whichever is active.
class SaveDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        SettingsStore::SetCurrent(nullptr);
        SaveData::DropInstance();
        Log::SetQuiet(true);
        Log::SetCapture([this](Log::Level level, std::string_view m) {
            if (level == Log::Level::Error) errors.emplace_back(m);
        });
    }
    void TearDown() override {
        Log::SetCapture({});
        Log::SetQuiet(false);
        SaveData::DropInstance();
        SettingsStore::SetCurrent(nullptr);
    }
    SettingsStore& store() { return SettingsStore::Current(); }
    // Stores `text`, then loads the instance from it as the boot does.
    SaveData& LoadFrom(const std::string& text) {
        // The text has to be stored before the instance is dropped and asked for again, because
        // the record is read from the store when the instance is created. A reference kept from an
        // earlier call must not be used after this.
        store().SetString("SaveData", text);
        SaveData::DropInstance();
        return SaveData::Instance();
    }

    std::vector<std::string> errors;
};

TEST_F(SaveDataTest, FirstStartIsTheDefaultRecordAndWritesNothing) {
    EXPECT_EQ(SaveData::GetSaveKey(), "SaveData");
    SaveData& save = SaveData::Instance();
    // Asking for the instance only reads; a text appears in the store when Save is called.
    EXPECT_FALSE(store().Has("SaveData"));
    EXPECT_EQ(save.ToJson(), FreshText());
    EXPECT_EQ(&save, &SaveData::Instance());
}

TEST_F(SaveDataTest, SaveWritesTheTextAndLogsIt) {
    std::vector<std::string> logged;
    // This replaces the fixture's capture, which keeps errors only, because the saved text is not
    // logged as an error.
    Log::SetCapture([&](Log::Level, std::string_view m) { logged.emplace_back(m); });
    SaveData& save = SaveData::Instance();
    save.moneyData.gold = 3000000000LL;  // above 2^31 - 1
    save.heroSaveData.battleLimit = 37.5f;
    save.playerSaveData.heroName = "勇者ゆうき";
    // The quote and the backslash both need escaping in JSON, so reading the name back checks
    // writer and reader together.
    save.playerSaveData.userId = "ab\"c\\";
    save.Save();
    const std::string text = store().GetString("SaveData");
    EXPECT_NE(text.find(R"("gold":3000000000,)"), std::string::npos);
    EXPECT_NE(text.find(R"("battleLimit":37.5,)"), std::string::npos);
    EXPECT_NE(text.find(R"("heroName":"\u52c7\u8005\u3086\u3046\u304d")"), std::string::npos);
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), text);

    // Without the drop, Instance would return the object just saved, and the checks below would
    // pass without any reading.
    SaveData::DropInstance();
    SaveData& back = SaveData::Instance();
    EXPECT_EQ(back.moneyData.gold, 3000000000LL);
    EXPECT_EQ(back.heroSaveData.battleLimit, 37.5f);
    EXPECT_EQ(back.playerSaveData.heroName, "勇者ゆうき");
    EXPECT_EQ(back.playerSaveData.userId, "ab\"c\\");
    // Writing the loaded record gives the same text again, so repeated loading and saving does not
    // drift.
    EXPECT_EQ(back.ToJson(), text);
}

TEST_F(SaveDataTest, ReadingKeepsDefaultsSkipsUnknownKeysAndBringsListsToTheirLengths) {
    std::string text = FreshText();
    // An older save: no uramenGetBoolInt; a newer one: a key no field has; odd lengths.
    text.replace(text.find(R"(,"uramenGetBoolInt":0)"), 21, R"(,"futureField":{"a":[1,2]})");
    // The count given to replace has to match the length of the text searched for, 12 characters
    // here; a wrong count would leave broken JSON behind.
    text.replace(text.find(R"("crystal":10)"), 12, R"("crystal":55)");
    text.replace(text.find(R"("pointList":[0,0,0,0,0,0,0])"), 27, R"("pointList":[1,2,3])");
    // A record goes in front of a null that stays, so the list grows to 101 entries and loading
    // has to cut it back to 100. The record also has a key that no field takes, which is skipped.
    text.replace(text.find(R"("bukiSaveDataList":[null,)"), 25,
                 R"("bukiSaveDataList":[{"getBoolInt":1,"plusAmount":150,"extra":1},null,)");
    // The blanks inside the record check that layout does not matter. The {} after it is a record
    // with default fields, unlike null, which stays an empty entry.
    text.replace(text.find(R"("girlSaveDataList":[null,null)"), 29,
                 R"("girlSaveDataList":[ { "plusAmount" : 3 , "getBoolInt" : 1 } ,{},null)");
    // This is 3.2f written out with more digits; read back as a float it has to give exactly 3.2f
    // again.
    text.replace(text.find(R"("battleLimit":100.0)"), 19, R"("battleLimit":3.20000004768372)");
    // A number without a decimal point is accepted for a float field; the opposite, 1.5 for an
    // integer field, makes a save unreadable.
    text.replace(text.find(R"("heroPosX":0.0)"), 14, R"("heroPosX":12)");
    SaveData& save = LoadFrom(text);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(save.uramenGetBoolInt, 0);
    EXPECT_EQ(save.moneyData.crystal, 55);
    // The three stored values keep their places, and the list is filled with zeros up to its
    // length of 7.
    EXPECT_EQ(save.heroSaveData.pointList, (std::vector<int>{1, 2, 3, 0, 0, 0, 0}));
    EXPECT_EQ(save.bukiSaveDataList.size(), 100u);
    ASSERT_TRUE(save.bukiSaveDataList[0]);
    EXPECT_EQ(save.bukiSaveDataList[0]->plusAmount, 150);
    EXPECT_FALSE(save.bukiSaveDataList[1]);
    ASSERT_TRUE(save.girlSaveDataList[0] && save.girlSaveDataList[1]);
    EXPECT_EQ(save.girlSaveDataList[0]->plusAmount, 3);
    EXPECT_EQ(save.girlSaveDataList[0]->getBoolInt, 1);
    EXPECT_EQ(save.girlSaveDataList[1]->getBoolInt, 0);
    EXPECT_EQ(save.girlSaveDataList.size(), 100u);
    EXPECT_EQ(save.heroSaveData.battleLimit, 3.2f);
    EXPECT_EQ(save.heroSaveData.heroPosX, 12.0f);
    EXPECT_EQ(save.heroSaveData.nowStageName, "Town1");

    // A save that has only some fields, at every depth.
    SaveData& partial = LoadFrom(R"({"moneyData":{"gold":-5},"heroSaveData":{"endCount":0}})");
    // The stored -5 is in the text but below the range, so it becomes 0, while crystal, absent
    // from the same object, keeps its default of 10.
    EXPECT_EQ(partial.moneyData.gold, 0);
    EXPECT_EQ(partial.moneyData.crystal, 10);
    EXPECT_EQ(partial.heroSaveData.endCount, 0);
    // An absent list keeps its own default values; it is not treated as an empty list to be filled
    // up.
    EXPECT_EQ(partial.heroSaveData.setAkuseNumberList, (std::vector<int>{-1, -10, -10, -10, -10, -10}));
    EXPECT_EQ(partial.bgmBoolInt, 1);
}

// Values a save may hold out of range (edited, imported, or wrapped by an older version),
// each brought into range with a warning that names it.
TEST_F(SaveDataTest, OutOfRangeValuesAreBroughtIntoRangeWithAWarning) {
    // The text in "from" is replaced by "to" in a fresh record, "fixed" checks the loaded value,
    // and "warned" is a part of the first warning.
    struct Case {
        const char* from;
        const char* to;
        std::function<bool(const SaveData&)> fixed;
        const char* warned;
    };
    // Negative money becomes 0, and buki_number stops at 99, the last index of a list of 100. An
    // akuse number of 100 is not moved to 99 but becomes negative, so no other item is put in its
    // place. The last case closes crystalObjectList after three entries and hands the remaining
    // zeros to an unknown key "x", which keeps the JSON valid while the list is too short.
    const std::vector<Case> cases = {
        {R"("gold":0)", R"("gold":-9223372036854775807)", [](auto& s) { return s.moneyData.gold == 0; },
         "moneyData.gold"},
        {R"("crystal":10)", R"("crystal":-2147483648)", [](auto& s) { return s.moneyData.crystal == 0; },
         "moneyData.crystal"},
        {R"("setAkuseNumberList":[-1,-10,-10,-10,-10,-10])", R"("setAkuseNumberList":[3,-1,2])",
         [](auto& s) {
             // The missing places are filled with -10, the value these places have in a fresh
             // record, and not with 0, which would be a valid item number.
             return s.heroSaveData.setAkuseNumberList == std::vector<int>{3, -1, 2, -10, -10, -10};
         },
         "setAkuseNumberList had 3 entries"},
        {R"("setAkuseNumberList":[-1,-10,-10,-10,-10,-10])",
         R"("setAkuseNumberList":[-1,-10,-10,-10,-10,-10,4])",
         [](auto& s) { return s.heroSaveData.setAkuseNumberList.size() == 6; }, "the extra ones are dropped"},
        {R"("setAkuseNumberList":[-1,)", R"("setAkuseNumberList":[100,)",
         [](auto& s) { return s.heroSaveData.setAkuseNumberList[0] < 0; }, "setAkuseNumberList[0]"},
        {R"("buki_number":0)", R"("buki_number":100)",
         [](auto& s) { return s.heroSaveData.buki_number == 99; }, "buki_number"},
        {R"("girlNumber":0)", R"("girlNumber":-1)", [](auto& s) { return s.heroSaveData.girlNumber == 0; },
         "girlNumber"},
        {R"("saveLevel":1)", R"("saveLevel":0)", [](auto& s) { return s.heroSaveData.saveLevel == 1; },
         "saveLevel"},
        {R"("totalBattleCount":0)", R"("totalBattleCount":-2147483648)",
         [](auto& s) { return s.playerSaveData.totalBattleCount == 0; }, "totalBattleCount"},
        {R"("bukiSaveDataList":[null,)", R"("bukiSaveDataList":[{"getBoolInt":3,"plusAmount":151},)",
         [](auto& s) {
             // Both fields of one record are corrected in the same load: 3 becomes 1 and 151
             // becomes 150.
             return s.bukiSaveDataList[0]->getBoolInt == 1 && s.bukiSaveDataList[0]->plusAmount == 150;
         },
         "bukiSaveDataList[0]"},
        {R"("tourokuBoolInt":0)", R"("tourokuBoolInt":2)", [](auto& s) { return s.tourokuBoolInt == 1; },
         "tourokuBoolInt"},
        {R"("crystalObjectList":[0,)", R"("crystalObjectList":[1,0,0],"x":[)",
         [](auto& s) { return s.crystalObjectList.size() == 30 && s.crystalObjectList[0] == 1; },
         "crystalObjectList had 3 entries"},
    };
    std::vector<std::string> warnings;
    Log::SetCapture([&](Log::Level level, std::string_view m) {
        if (level == Log::Level::Warn) warnings.emplace_back(m);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string text = FreshText();
        // If the piece were missing, replace would be given npos and throw; stopping here shows a
        // FreshText that no longer matches the case.
        ASSERT_NE(text.find(c.from), std::string::npos);
        text.replace(text.find(c.from), std::string(c.from).size(), c.to);
        // Clearing just before the load makes warnings[0] the first warning of this case and not
        // one left from the case before.
        warnings.clear();
        SaveData& save = LoadFrom(text);
        EXPECT_TRUE(c.fixed(save));
        ASSERT_FALSE(warnings.empty());
        EXPECT_NE(warnings[0].find(c.warned), std::string::npos) << warnings[0];
        // Normalise returns 0 when it has nothing to correct, so a second pass over a loaded save
        // must change nothing.
        EXPECT_EQ(save.Normalise(), 0);  // in range now
    }
    // A prepared game's owned lists are filled with records, not empty entries.
    std::string prepared = FreshText();
    // This flag marks a prepared game and decides what a short list is filled with: records here,
    // empty entries otherwise.
    prepared.replace(prepared.find(R"("firstGameSceneBoolInt":0)"), 25, R"("firstGameSceneBoolInt":1)");
    const std::size_t list = prepared.find(R"("akuseSaveDataList":)");
    // Everything from the key up to, but not including, the closing bracket is replaced, which
    // leaves a list with a single null.
    prepared.replace(list, prepared.find(']', list) - list, R"("akuseSaveDataList":[null)");
    SaveData& save = LoadFrom(prepared);
    ASSERT_EQ(save.akuseSaveDataList.size(), 100u);
    // Only the 99 added entries become records; a null that was stored stays null, so code reading
    // the list still has to check for it.
    EXPECT_FALSE(save.akuseSaveDataList[0]);
    EXPECT_TRUE(save.akuseSaveDataList[1] && save.akuseSaveDataList[99]);
    // A fresh record is in range.
    EXPECT_EQ(LoadFrom(FreshText()).Normalise(), 0);
}

// Money is held between 0 and the largest value of its type, and the sum is limited before it
// could overflow. SaturatingAdd alone stops only at the limits of the type and lets negative
// results through.
TEST(SaveDataGrowth, GoldCrystalsAndCountersNeverWrap) {
    constexpr auto kMax64 = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMax32 = std::numeric_limits<int>::max();
    SaveData s;
    s.moneyData.gold = kMax64 - 1;
    s.AddGold(1000);
    EXPECT_EQ(s.moneyData.gold, kMax64);
    // The first call brings the purse from the maximum to exactly 0, and the second would go below
    // that and is held there.
    s.AddGold(-kMax64);
    s.AddGold(-kMax64);
    EXPECT_EQ(s.moneyData.gold, 0);
    s.moneyData.crystal = kMax32;
    s.AddCrystal(3);
    EXPECT_EQ(s.moneyData.crystal, kMax32);
    s.AddCrystal(-5);
    EXPECT_EQ(s.moneyData.crystal, kMax32 - 5);
    // The amount is 64 bits wide although crystals are stored in 32. The smallest value is the
    // hard case, since it has no positive counterpart and cannot simply be negated.
    s.AddCrystal(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(s.moneyData.crystal, 0);
    EXPECT_EQ(SaveData::SaturatingAdd(kMax32, 1), kMax32);
    EXPECT_EQ(SaveData::SaturatingAdd(7, 1), 8);
    // Here the sum would pass the lower end, so the smallest value is returned instead of a
    // wrapped, positive one.
    EXPECT_EQ(SaveData::SaturatingAdd(std::int64_t{-5}, std::numeric_limits<std::int64_t>::min()),
              std::numeric_limits<std::int64_t>::min());
}

TEST_F(SaveDataTest, UnreadableTextIsKeptAsideAndTheGameStartsFresh) {
    struct Case {
        const char* text;
        const char* reasonPart;
    };
    // The reason has to name the place, with the index for list entries, as in
    // akuseSaveDataList[1].plusAmount. 4294967296 is 2^32, which would turn into 0 if cut to 32
    // bits, so a number too large for its field counts as unreadable and is not merely brought
    // into range. The same goes for a fraction, a text or a true where an integer belongs.
    const Case cases[] = {
        {"not json {", "not JSON"},
        {"[1,2]", "not a JSON object"},
        {R"({"moneyData":{"gold":"lots"}})", "moneyData.gold"},
        {R"({"moneyData":{"crystal":1.5}})", "moneyData.crystal"},
        {R"({"bgmBoolInt":4294967296})", "bgmBoolInt"},
        {R"({"heroSaveData":{"battleLimit":"full"}})", "heroSaveData.battleLimit"},
        {R"({"heroSaveData":{"nowStageName":7}})", "heroSaveData.nowStageName"},
        {R"({"bossGekihaList":[0,"x"]})", "bossGekihaList"},
        {R"({"akuseSaveDataList":[null,{"plusAmount":true}]})", "akuseSaveDataList[1].plusAmount"},
        {R"({"playerSaveData":3})", "playerSaveData"},
        {R"({"bouguSaveDataList":[{"getBoolInt":1,"plusAmount":1.5}]})", "bouguSaveDataList[0].plusAmount"},
        {R"({"girlSaveDataList":[{"getBoolInt":1,"plusAmount":0}] x})", "not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new store for each case removes the copies set aside by the case before, so the
        // expected number is 2 every time.
        SettingsStore::SetCurrent(nullptr);
        errors.clear();
        // Number 1 is already taken, so the text has to go to the next free number without
        // overwriting the older copy.
        store().SetString("SaveData.unreadable.1", "older");
        SaveData& save = LoadFrom(c.text);
        // Fields read before the fault was found must not survive; the result is a complete fresh
        // record.
        EXPECT_EQ(save.ToJson(), FreshText());
        // The unreadable text has left the main key, and the fresh record has not been written in
        // its place. The next start therefore finds no save and does not set the same text aside
        // again.
        EXPECT_FALSE(store().Has("SaveData"));
        EXPECT_EQ(store().GetString("SaveData.unreadable.1"), "older");
        // The copy is exact, which keeps the player's data available for repair.
        EXPECT_EQ(store().GetString("SaveData.unreadable.2"), c.text);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("\"SaveData.unreadable.2\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reasonPart), std::string::npos) << errors[0];
    }
}

TEST_F(SaveDataTest, ResetDeletesTheStoredTextAndDropsTheInstance) {
    SaveData& save = SaveData::Instance();
    save.moneyData.gold = 99;
    save.Save();
    ASSERT_TRUE(store().Has("SaveData"));
    // The reference "save" must not be used from here on, because its instance has been dropped.
    SaveData::Reset();
    EXPECT_FALSE(SaveData::HasInstance());
    EXPECT_FALSE(store().Has("SaveData"));
    // Asking again builds a default record; the 99 would return if either the instance or the
    // stored text had been left.
    EXPECT_EQ(SaveData::Instance().moneyData.gold, 0);
}

TEST_F(SaveDataTest, EmptyStoredTextIsAFreshRecord) {
    // An empty text is handled like a missing save and not like an unreadable one, so no error is
    // logged.
    SaveData& save = LoadFrom("");
    EXPECT_EQ(save.ToJson(), FreshText());
    EXPECT_TRUE(errors.empty());
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "game/shell/SaveData.h"

namespace {

std::string Repeat(const std::string& item, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + item;
    return "[" + out + "]";
}

// The stored text of a fresh record, written out by hand.
std::string FreshText() {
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
        store().SetString("SaveData", text);
        SaveData::DropInstance();
        return SaveData::Instance();
    }

    std::vector<std::string> errors;
};

TEST_F(SaveDataTest, FirstStartIsTheDefaultRecordAndWritesNothing) {
    EXPECT_EQ(SaveData::GetSaveKey(), "SaveData");
    SaveData& save = SaveData::Instance();
    EXPECT_FALSE(store().Has("SaveData"));
    EXPECT_EQ(save.ToJson(), FreshText());
    EXPECT_EQ(&save, &SaveData::Instance());
}

TEST_F(SaveDataTest, SaveWritesTheTextAndLogsIt) {
    std::vector<std::string> logged;
    Log::SetCapture([&](Log::Level, std::string_view m) { logged.emplace_back(m); });
    SaveData& save = SaveData::Instance();
    save.moneyData.gold = 3000000000LL;  // above 2^31 - 1
    save.heroSaveData.battleLimit = 37.5f;
    save.playerSaveData.heroName = "勇者ゆうき";
    save.playerSaveData.userId = "ab\"c\\";
    save.Save();
    const std::string text = store().GetString("SaveData");
    EXPECT_NE(text.find(R"("gold":3000000000,)"), std::string::npos);
    EXPECT_NE(text.find(R"("battleLimit":37.5,)"), std::string::npos);
    EXPECT_NE(text.find(R"("heroName":"\u52c7\u8005\u3086\u3046\u304d")"), std::string::npos);
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), text);

    SaveData::DropInstance();
    SaveData& back = SaveData::Instance();
    EXPECT_EQ(back.moneyData.gold, 3000000000LL);
    EXPECT_EQ(back.heroSaveData.battleLimit, 37.5f);
    EXPECT_EQ(back.playerSaveData.heroName, "勇者ゆうき");
    EXPECT_EQ(back.playerSaveData.userId, "ab\"c\\");
    EXPECT_EQ(back.ToJson(), text);
}

TEST_F(SaveDataTest, ReadingKeepsDefaultsSkipsUnknownKeysAndKeepsStoredLengths) {
    std::string text = FreshText();
    // An older save: no uramenGetBoolInt; a newer one: a key no field has; odd lengths.
    text.replace(text.find(R"(,"uramenGetBoolInt":0)"), 21, R"(,"futureField":{"a":[1,2]})");
    text.replace(text.find(R"("crystal":10)"), 12, R"("crystal":55)");
    text.replace(text.find(R"("pointList":[0,0,0,0,0,0,0])"), 27, R"("pointList":[1,2,3])");
    text.replace(text.find(R"("bukiSaveDataList":[null,)"), 25,
                 R"("bukiSaveDataList":[{"getBoolInt":1,"plusAmount":150,"extra":1},null,)");
    text.replace(text.find(R"("girlSaveDataList":[null,null)"), 29,
                 R"("girlSaveDataList":[ { "plusAmount" : 3 , "getBoolInt" : 1 } ,{},null)");
    text.replace(text.find(R"("battleLimit":100.0)"), 19, R"("battleLimit":3.20000004768372)");
    text.replace(text.find(R"("heroPosX":0.0)"), 14, R"("heroPosX":12)");
    SaveData& save = LoadFrom(text);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(save.uramenGetBoolInt, 0);
    EXPECT_EQ(save.moneyData.crystal, 55);
    EXPECT_EQ(save.heroSaveData.pointList, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(save.bukiSaveDataList.size(), 101u);
    ASSERT_TRUE(save.bukiSaveDataList[0]);
    EXPECT_EQ(save.bukiSaveDataList[0]->plusAmount, 150);
    EXPECT_FALSE(save.bukiSaveDataList[1]);
    ASSERT_TRUE(save.girlSaveDataList[0] && save.girlSaveDataList[1]);
    EXPECT_EQ(save.girlSaveDataList[0]->plusAmount, 3);
    EXPECT_EQ(save.girlSaveDataList[0]->getBoolInt, 1);
    EXPECT_EQ(save.girlSaveDataList[1]->getBoolInt, 0);
    EXPECT_EQ(save.girlSaveDataList.size(), 101u);
    EXPECT_EQ(save.heroSaveData.battleLimit, 3.2f);
    EXPECT_EQ(save.heroSaveData.heroPosX, 12.0f);
    EXPECT_EQ(save.heroSaveData.nowStageName, "Town1");

    // A save that has only some fields, at every depth.
    SaveData& partial = LoadFrom(R"({"moneyData":{"gold":-5},"heroSaveData":{"endCount":0}})");
    EXPECT_EQ(partial.moneyData.gold, -5);
    EXPECT_EQ(partial.moneyData.crystal, 10);
    EXPECT_EQ(partial.heroSaveData.endCount, 0);
    EXPECT_EQ(partial.heroSaveData.setAkuseNumberList, (std::vector<int>{-1, -10, -10, -10, -10, -10}));
    EXPECT_EQ(partial.bgmBoolInt, 1);
}

TEST_F(SaveDataTest, UnreadableTextIsKeptAsideAndTheGameStartsFresh) {
    struct Case {
        const char* text;
        const char* reasonPart;
    };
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
        SettingsStore::SetCurrent(nullptr);
        errors.clear();
        store().SetString("SaveData.unreadable.1", "older");
        SaveData& save = LoadFrom(c.text);
        EXPECT_EQ(save.ToJson(), FreshText());
        EXPECT_FALSE(store().Has("SaveData"));
        EXPECT_EQ(store().GetString("SaveData.unreadable.1"), "older");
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
    SaveData::Reset();
    EXPECT_FALSE(SaveData::HasInstance());
    EXPECT_FALSE(store().Has("SaveData"));
    EXPECT_EQ(SaveData::Instance().moneyData.gold, 0);
}

TEST_F(SaveDataTest, EmptyStoredTextIsAFreshRecord) {
    SaveData& save = LoadFrom("");
    EXPECT_EQ(save.ToJson(), FreshText());
    EXPECT_TRUE(errors.empty());
}

}  // namespace

/*
 * Tests what the boot does to a save: filling the owned lists, counting the days left, choosing
 * the scene, updating the version and merging one akuse entry into another. Two pure helpers, the
 * language pick and the address check, are tested at the end. Whether a step writes to the store
 * matters as much as its result, so tests delete the stored text first and then ask whether it
 * came back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "game/shell/Boot.h"
#include "game/shell/IPCheck.h"
#include "game/shell/LocalizeTextBox.h"
#include "game/shell/SaveData.h"

namespace {

// The current store and the SaveData instance are global, so both are reset before and after a
// test. Otherwise a text saved by one test would be loaded by the next.
class BootTest : public ::testing::Test {
protected:
    void SetUp() override {
        SettingsStore::SetCurrent(nullptr);
        SaveData::DropInstance();
    }
    void TearDown() override {
        SaveData::DropInstance();
        SettingsStore::SetCurrent(nullptr);
    }
    SettingsStore& store() { return SettingsStore::Current(); }
};

TEST_F(BootTest, FirstGamePreparationFillsTheOwnedListsOnce) {
    SaveData& save = SaveData::Instance();
    Boot::Init(save);
    for (const auto* list : {&save.bukiSaveDataList, &save.bouguSaveDataList}) {
        ASSERT_EQ(list->size(), 100u);
        for (const auto& entry : *list) ASSERT_TRUE(entry);
    }
    ASSERT_EQ(save.akuseSaveDataList.size(), 100u);
    ASSERT_EQ(save.girlSaveDataList.size(), 100u);
    // Only entry 0 of the buki, bougu and girl lists starts as owned; the akuse list has records
    // too, but none is owned.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(save.akuseSaveDataList[i] && save.girlSaveDataList[i]);
        EXPECT_EQ(save.bukiSaveDataList[i]->getBoolInt, i == 0 ? 1 : 0);
        EXPECT_EQ(save.bouguSaveDataList[i]->getBoolInt, i == 0 ? 1 : 0);
        EXPECT_EQ(save.girlSaveDataList[i]->getBoolInt, i == 0 ? 1 : 0);
        EXPECT_EQ(save.akuseSaveDataList[i]->getBoolInt, 0);
    }
    EXPECT_EQ(save.firstGameSceneBoolInt, 1);
    // Init has saved by itself: the stored text already equals the record in memory.
    EXPECT_EQ(store().GetString("SaveData"), save.ToJson());

    // A second boot leaves an existing save alone.
    save.bukiSaveDataList[5]->getBoolInt = 1;
    // Both edits differ from what a first preparation would write, so a second fill would show as
    // 0 in either field.
    save.bukiSaveDataList[0]->plusAmount = 12;
    Boot::Init(save);
    EXPECT_EQ(save.bukiSaveDataList[5]->getBoolInt, 1);
    EXPECT_EQ(save.bukiSaveDataList[0]->plusAmount, 12);
}

TEST_F(BootTest, DaysLeftAddBonusesAndNeverGoBelowZero) {
    struct Case {
        int endCount, addPlayCount, plusEndCount, days;
    };
    // The three numbers are added before the result is held at 0. The last case proves the order:
    // -2 + 1 + 2 gives 1, while raising -2 to 0 first would give 3.
    const Case cases[] = {{10, 0, 0, 10}, {0, 0, 0, 0}, {-3, 0, 0, 0},
                          {-3, 2, 0, 0},  {2, 3, 4, 9}, {-2, 1, 2, 1}};
    SaveData save;
    for (const Case& c : cases) {
        save.heroSaveData.endCount = c.endCount;
        save.plusEndCount = c.plusEndCount;
        EXPECT_EQ(Boot::CalcEndCount(save, c.addPlayCount), c.days) << c.endCount << " " << c.addPlayCount;
    }
}

TEST_F(BootTest, RoutingOpensTheSavedSceneOrHeavenWhenNoDayIsLeft) {
    struct Case {
        const char* saved;
        int endCount, addPlayCount;
        const char* scene;
    };
    // The added play count takes part in the decision: 0 + 1 leaves a day and keeps Dungeon3,
    // while -4 + 1 is still below zero and leads to Tengoku.
    const Case cases[] = {
        {"Town1", 10, 0, "Town1"},      {"Dungeon3", 1, 0, "Dungeon3"}, {"Dungeon3", 0, 0, "Tengoku"},
        {"Dungeon3", -4, 1, "Tengoku"}, {"Dungeon3", 0, 1, "Dungeon3"}, {"Tengoku", 0, 0, "Tengoku"},
    };
    for (const Case& c : cases) {
        SaveData save;
        save.heroSaveData.nowStageName = c.saved;
        save.heroSaveData.endCount = c.endCount;
        save.heroSaveData.heroPosX = 4.5f;
        save.heroSaveData.heroPosY = -2.0f;
        EXPECT_EQ(Boot::RouteScene(save, c.addPlayCount, "1.0"), c.scene) << c.saved << " " << c.endCount;
        // Heaven gets a zero position; a field keeps where the hero stood.
        const bool toHeaven = std::string(c.scene) == "Tengoku";
        EXPECT_EQ(save.heroSaveData.heroPosX, toHeaven ? 0.0f : 4.5f);
    }
    // The routing saves only the version change, never the changed scene name.
    store().Delete("SaveData");
    SaveData save;
    // With the version already equal to the one passed in, RouteScene has no version change to
    // save, so a stored text could only come from the scene change.
    save.playerSaveData.verString = "1.0";
    save.heroSaveData.endCount = 0;
    EXPECT_EQ(Boot::RouteScene(save, 0, "1.0"), "Tengoku");
    EXPECT_FALSE(store().Has("SaveData"));
}

TEST_F(BootTest, VersionStringIsUpdatedAndSavedOnlyWhenItChanges) {
    SaveData save;
    save.moneyData.gold = -50;  // an older save is accepted unchanged, even a negative purse
    EXPECT_TRUE(Boot::UpdateVersion(save, "0.2.0"));
    EXPECT_EQ(save.playerSaveData.verString, "0.2.0");
    const std::string stored = store().GetString("SaveData");
    EXPECT_NE(stored.find(R"("verString":"0.2.0")"), std::string::npos);
    // UpdateVersion writes the purse as it stands; raising a negative amount to 0 happens when a
    // save is loaded, not when it is written.
    EXPECT_NE(stored.find(R"("gold":-50,)"), std::string::npos);
    // The first call stored a text; with that gone, the second call's return value and the empty
    // store both show that nothing was written.
    store().Delete("SaveData");
    EXPECT_FALSE(Boot::UpdateVersion(save, "0.2.0"));
    EXPECT_FALSE(store().Has("SaveData"));
}

TEST_F(BootTest, LegacyAccessoryMergesIntoItsSuccessor) {
    struct Case {
        int plus62, get62, plus63, expectPlus62, expectGet62;
        bool merged;
    };
    // Entry 63's plusAmount is added to entry 62 and capped: 50 + 70 = 120 becomes 100, and 10 +
    // 20 stays 30. The merge depends on 63 having a plusAmount above 0, so in the fourth case 62
    // stays unowned although it holds 40.
    const Case cases[] = {
        {50, 0, 70, 100, 1, true},  // the cap is 100 here
        {10, 1, 20, 30, 1, true},  {0, 0, 1, 1, 1, true},
        {40, 0, 0, 40, 0, false},   // nothing to merge: nothing changes, nothing saved
        {140, 1, 5, 100, 1, true},  // above the cap already: brought down to it
    };
    for (const Case& c : cases) {
        store().Delete("SaveData");
        SaveData save;
        Boot::Init(save);
        // Init has just stored the prepared game; without this delete the check for a save after
        // the merge would pass in the unmerged case's place too.
        store().Delete("SaveData");
        save.akuseSaveDataList[62]->plusAmount = c.plus62;
        save.akuseSaveDataList[62]->getBoolInt = c.get62;
        save.akuseSaveDataList[63]->plusAmount = c.plus63;
        save.akuseSaveDataList[63]->getBoolInt = 1;
        EXPECT_EQ(Boot::MergeLegacyAccessory(save), c.merged);
        EXPECT_EQ(save.akuseSaveDataList[62]->plusAmount, c.expectPlus62);
        EXPECT_EQ(save.akuseSaveDataList[62]->getBoolInt, c.expectGet62);
        // The amount is moved, not copied, so running the merge again finds nothing to add. Entry
        // 63 itself stays owned.
        EXPECT_EQ(save.akuseSaveDataList[63]->plusAmount, 0);
        EXPECT_EQ(save.akuseSaveDataList[63]->getBoolInt, 1);
        EXPECT_EQ(store().Has("SaveData"), c.merged);
    }
    // A save whose lists were never filled has nothing to merge.
    SaveData fresh;
    // Entries 62 and 63 are null here, so the merge has to look for missing records before it
    // reads their fields.
    EXPECT_FALSE(Boot::MergeLegacyAccessory(fresh));
}

TEST_F(BootTest, SetSceneDataRecordsTheSceneWithoutSaving) {
    SaveData save;
    save.heroSaveData.heroPosX = 3.0f;
    save.heroSaveData.heroPosY = 1.0f;
    // The old position belongs to the scene being left, so it is set to zero along with the new
    // name. Writing the save is left to the caller.
    Boot::SetSceneData(save, "Dungeon2");
    EXPECT_EQ(save.heroSaveData.nowStageName, "Dungeon2");
    EXPECT_EQ(save.heroSaveData.heroPosX, 0.0f);
    EXPECT_EQ(save.heroSaveData.heroPosY, 0.0f);
    EXPECT_FALSE(store().Has("SaveData"));
}

// The result depends on position alone, not on a language setting, and an empty list gives an
// empty text instead of reading past its end.
TEST(LocalizeTextBox, AlwaysTheFirstEntry) {
    EXPECT_EQ(LocalizeTextBox::SetLanguage({"始まりの町", "Town", "起始之镇", "시작"}), "始まりの町");
    EXPECT_EQ(LocalizeTextBox::SetLanguage({"起始之镇"}), "起始之镇");
    EXPECT_EQ(LocalizeTextBox::SetLanguage({}), "");
}

TEST(IPCheck, AddressKindDecidesVisibility) {
    struct Case {
        const char* address;
        IPCheck::Decision decision;
    };
    const Case cases[] = {
        {"192.168.1.20", IPCheck::Decision::Show},
        {"127.0.0.1", IPCheck::Decision::Show},
        {"::1", IPCheck::Decision::Hide},
        {"2001:db8::7", IPCheck::Decision::Hide},
        {"fe80::1%wlan0", IPCheck::Decision::Hide},
        {"::ffff:10.0.0.1", IPCheck::Decision::Hide},
        {"", IPCheck::Decision::Leave},
        {"localhost", IPCheck::Decision::Leave},
        {"300.1.1.1", IPCheck::Decision::Leave},
        {"%eth0", IPCheck::Decision::Leave},
    };
    for (const Case& c : cases) EXPECT_EQ(IPCheck::Decide(c.address), c.decision) << c.address;
}

}  // namespace

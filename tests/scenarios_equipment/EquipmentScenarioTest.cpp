// Equipment and accessories played in the real game: the overview, the weapon list, the
// purchase dialog and an accessory box, on a town scene with small fixture tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/GameDriver.h"
#include "engine/UIButton.h"
#include "game/building/AkusePanel.h"
#include "game/building/SoubiPanels.h"
#include "game/field/Hero.h"
#include "game/shell/Boot.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "tests/support/ScenarioGame.h"

namespace {

// Drives the equipment panels by their object paths and checks the drawn entries, the overview's
// totals and the save together. EquipmentGame builds a first game's record, lets the test change
// it and starts the game on fixture tables; the tests then go from the overview into a list and,
// for something not owned, through the purchase dialog. A list entry's number is also its index in
// the save lists, so content1 and bukiSaveDataList[1] are the same row. Closing a list returns to
// the overview, where the new totals are read.
const std::string kOverview = "CommonCanvas/soubiStatusPanel";
const std::string kBukiList = "CommonCanvas/bukiPanel/list/Content";
const std::string kAkuseList = "CommonCanvas/akusePanel/list/Content";
// One dialog serves weapons and accessories, so both purchase tests use these paths and the armour
// test checks that it stays closed.
const std::string kBuy = "CommonCanvas/soubiBuyPanel/box";

// The game on the shared equipment tables, with a save prepared on a first game's record.
class EquipmentGame : public ScenarioGame {
public:
    // The base class is built first, so the game is already there when driver is set from it. The
    // lambda keeps its own copy of prepare.
    EquipmentGame(const std::string& name, const std::function<void(SaveData&)>& prepare)
        : ScenarioGame({.name = "equipment/" + name,
                        .prepare =
                            [prepare](SaveData& save) {
                                // Comes first so that the test's changes are made on a filled
                                // record and have the last word: the tests index rows such as
                                // bukiSaveDataList[0] directly.
                                Boot::Init(save);
                                prepare(save);
                            },
                        .fixtures = "equipment"}),
          driver(&Driver()) {}

    // The player starts the game again.
    void Start() {
        // Driver() is asked again after the reboot, so driver does not go on pointing into the
        // previous run. Tests restart through here, not through Reboot.
        Reboot();
        driver = &Driver();
    }

    // Opens the overview directly, without the town menu that the first test goes through, and
    // runs one frame before anything is read or tapped.
    void OpenOverview() {
        ASSERT_TRUE(PanelHost::Open("SoubiStatusPanel"));
        driver->Frames(1);
    }
    Color Tint(const std::string& entry) const { return Get<UIImage>(entry + "/thisImage")->color; }
    // Reads the button's flag without tapping, so a check changes nothing. Worn and hidden entries
    // give false, owned and for-sale ones true.
    bool Tappable(const std::string& entry) const {
        return Get<UIButton>(entry + "/thisButton")->interactable;
    }
    GameDriver* driver;
};

TEST(EquipmentScenario, BuyingAWeaponSpendsTheGoldWearsItAndIsSaved) {
    EquipmentGame game("buy_weapon", [](SaveData& s) { s.moneyData.gold = 300; });
    // Through the town's menu, as a player opens it.
    ASSERT_TRUE(game.Tap("CommonCanvas/menuButton"));
    ASSERT_TRUE(game.Tap("CommonCanvas/menuPanel/box/soubiButton"));
    ASSERT_TRUE(game.driver->IsActive(kOverview));
    EXPECT_FALSE(game.driver->IsActive("CommonCanvas/menuPanel"));
    // Kept as text here and compared as a number after the purchase, since text order would put 9
    // above 10.
    const std::string atkBefore = game.Text(kOverview + "/totalStatusText1");
    EXPECT_EQ(game.Text(kOverview + "/bukiButton/soubiNameText"), "木剑");
    EXPECT_EQ(game.Text(kOverview + "/girlNameText"),
              CommonCanvas::s_CommonCanvas->girlMasterTable.masters[0].Name_ja);
    EXPECT_FALSE(game.Text(kOverview + "/girlDiscText").empty());
    EXPECT_EQ(game.Text(kOverview + "/bukiButton/statusText1"), "ATK + 6");
    EXPECT_EQ(game.Text(kOverview + "/bukiButton/statusText2"), "");  // no rate on this weapon

    ASSERT_TRUE(game.Tap(kOverview + "/bukiButton"));
    ASSERT_TRUE(game.driver->IsActive("CommonCanvas/bukiPanel"));
    EXPECT_FALSE(game.driver->IsActive(kOverview));
    EXPECT_EQ(game.Text("CommonCanvas/bukiPanel/goldText"), "GOLD: 300 G");
    // The names give the state at the start. After the purchase content1 is the worn one and
    // content0 is merely owned.
    const std::string worn = kBukiList + "/content0", forSale = kBukiList + "/content1";
    const std::string hidden = kBukiList + "/content2";
    EXPECT_EQ(game.Tint(worn), SoubiTint::kWorn);
    EXPECT_FALSE(game.Tappable(worn));
    EXPECT_EQ(game.Tint(forSale), SoubiTint::kForSale);
    EXPECT_EQ(game.Text(forSale + "/valueText"), "300 G");
    EXPECT_EQ(game.Text(forSale + "/noText"), "No.1");
    // Not owned and not for sale: question marks, a dark entry that cannot be tapped.
    EXPECT_EQ(game.Text(hidden + "/soubiName"), "???????");
    EXPECT_EQ(game.Text(hidden + "/statusText"), "?????");
    EXPECT_EQ(game.Text(hidden + "/statusRateText"), "?????");
    // Unlike the name and the two other figures, this one is shown even for a hidden weapon.
    EXPECT_EQ(game.Text(hidden + "/status2Text"), "30");
    EXPECT_EQ(game.Tint(hidden), SoubiTint::kNotForSale);
    EXPECT_FALSE(game.Tappable(hidden));

    // Exactly the price: the dialog lets the purchase through and leaves no gold.
    ASSERT_TRUE(game.Tap(forSale + "/thisButton"));
    ASSERT_TRUE(game.driver->IsActive(kBuy));
    EXPECT_EQ(game.Text(kBuy + "/valueText"), "300G");
    EXPECT_FALSE(game.driver->IsActive(kBuy + "/noMoneyText"));
    ASSERT_TRUE(game.Tap(kBuy + "/buyButton"));
    EXPECT_FALSE(game.driver->IsActive(kBuy));
    EXPECT_EQ(game.Save().moneyData.gold, 0);
    EXPECT_EQ(game.Save().bukiSaveDataList[1]->getBoolInt, 1);
    EXPECT_EQ(game.Save().heroSaveData.buki_number, 1);
    EXPECT_EQ(game.Tint(forSale), SoubiTint::kWorn);
    EXPECT_FALSE(game.Tappable(forSale));
    EXPECT_EQ(game.Tint(worn), SoubiTint::kOwned);
    EXPECT_TRUE(game.Tappable(worn));
    EXPECT_EQ(game.Text("CommonCanvas/bukiPanel/goldText"), "GOLD: 0 G");

    // Closing the list shows the new weapon and a higher ATK on the overview.
    ASSERT_TRUE(game.Tap("CommonCanvas/bukiPanel/closeButton"));
    EXPECT_TRUE(game.driver->IsActive(kOverview));
    EXPECT_EQ(game.Text(kOverview + "/bukiButton/soubiNameText"), "铜剑");
    EXPECT_EQ(game.Text(kOverview + "/bukiButton/statusText2"), "RATE x 20 %");
    EXPECT_GT(std::stoll(game.Text(kOverview + "/totalStatusText1")), std::stoll(atkBefore));
    ASSERT_TRUE(game.Tap(kOverview + "/closeButton"));
    EXPECT_TRUE(game.driver->IsActive("CommonCanvas/menuPanel"));

    // The purchase survives a restart.
    game.Start();
    EXPECT_EQ(game.Save().moneyData.gold, 0);
    EXPECT_EQ(game.Save().bukiSaveDataList[1]->getBoolInt, 1);
    EXPECT_EQ(game.Save().heroSaveData.buki_number, 1);
}

TEST(EquipmentScenario, TooLittleGoldDisablesTheBuyButton) {
    // One gold below the price of 300, the other side of the exact-price case above.
    EquipmentGame game("poor", [](SaveData& s) { s.moneyData.gold = 299; });
    game.OpenOverview();
    ASSERT_TRUE(game.Tap(kOverview + "/bukiButton"));
    ASSERT_TRUE(game.Tap(kBukiList + "/content1/thisButton"));
    ASSERT_TRUE(game.driver->IsActive(kBuy));
    EXPECT_TRUE(game.driver->IsActive(kBuy + "/noMoneyText"));
    EXPECT_FALSE(game.Get<UIButton>(kBuy + "/buyButton")->interactable);
    // The result is not checked, since the button is disabled; what counts is that gold, ownership
    // and the worn weapon stay as they were.
    game.Tap(kBuy + "/buyButton");
    EXPECT_EQ(game.Save().moneyData.gold, 299);
    EXPECT_EQ(game.Save().bukiSaveDataList[1]->getBoolInt, 0);
    EXPECT_EQ(game.Save().heroSaveData.buki_number, 0);
    ASSERT_TRUE(game.Tap(kBuy + "/closeButton"));
    EXPECT_FALSE(game.driver->IsActive(kBuy));
}

TEST(EquipmentScenario, WearingAnOwnedArmourRaisesDefence) {
    EquipmentGame game("wear_armour", [](SaveData& s) {
        s.bouguSaveDataList[1]->getBoolInt = 1;
        // Weapon 0 is the one worn, and 150 is the lowest level shown as + MAX.
        s.bukiSaveDataList[0]->plusAmount = 150;
    });
    game.OpenOverview();
    EXPECT_EQ(game.Text(kOverview + "/bukiButton/plusAmountText"), "+ MAX");
    const long long defBefore = std::stoll(game.Text(kOverview + "/totalStatusText2"));
    ASSERT_TRUE(game.Tap(kOverview + "/bouguButton"));
    ASSERT_TRUE(game.Tap("CommonCanvas/bouguPanel/list/Content/content1/thisButton"));
    EXPECT_FALSE(game.driver->IsActive(kBuy));  // owned: worn, not offered
    EXPECT_EQ(game.Save().heroSaveData.bougu_number, 1);
    ASSERT_TRUE(game.Tap("CommonCanvas/bouguPanel/closeButton"));
    EXPECT_EQ(game.Text(kOverview + "/bouguButton/statusText1"), "DEF + 400");
    EXPECT_GT(std::stoll(game.Text(kOverview + "/totalStatusText2")), defBefore);
}

TEST(EquipmentScenario, AnAccessoryInABoxChangesTheTotals) {
    EquipmentGame game("accessory", [](SaveData& s) {
        s.akuseSaveDataList[0]->getBoolInt = 1;
        s.akuseSaveDataList[3]->getBoolInt = 1;
        // Six boxes, with an entry's index for what is worn. Box 0 wears entry 3; the -10 in box 2
        // shows as no name and no image, and that box can still be opened and filled.
        s.heroSaveData.setAkuseNumberList = {3, -10, -10, -10, -10, -10};
    });
    game.OpenOverview();
    EXPECT_EQ(game.Text(kOverview + "/akuse2/statusNameText"), "");
    EXPECT_FALSE(game.driver->IsActive(kOverview + "/akuse2/akuseImage"));
    EXPECT_EQ(game.Text(kOverview + "/akuse0/statusNameText"), "遇敌护符");
    const long long atkBefore = std::stoll(game.Text(kOverview + "/totalStatusText1"));
    // The same slot is read again with the list still open and once more after it closes, to show
    // when the totals are worked out.
    const int flatBefore = CommonCanvas::s_CommonCanvas->akuseAbility->addStatusList[1];

    ASSERT_TRUE(game.Tap(kOverview + "/akuse2"));
    AkusePanel* list = PanelHost::Get<AkusePanel>();
    ASSERT_TRUE(list && list->IsOpen());
    EXPECT_EQ(list->akuseBoxNumber, 2);
    // Entry 3 sits in box 0 while box 2 is being edited: it is tinted as in use and cannot be
    // chosen a second time, but it has no outline, which marks the edited box's own accessory.
    AkuseContent* other = list->Entry(3);
    EXPECT_EQ(other->thisImage->color, AkuseTint::kInBox);
    EXPECT_FALSE(other->thisButton->interactable);
    EXPECT_FALSE(other->OutlineOn());
    EXPECT_EQ(list->Entry(2)->statusNameText->GetText(), "?????");
    EXPECT_FALSE(list->Entry(2)->thisButton->interactable);

    ASSERT_TRUE(game.Tap(kAkuseList + "/content0/thisButton"));
    EXPECT_EQ(game.Save().heroSaveData.setAkuseNumberList[2], 0);
    EXPECT_TRUE(list->Entry(0)->OutlineOn());
    EXPECT_FALSE(list->Entry(0)->thisButton->interactable);
    // The totals wait for the list to close.
    EXPECT_EQ(CommonCanvas::s_CommonCanvas->akuseAbility->addStatusList[1], flatBefore);
    ASSERT_TRUE(game.Tap("CommonCanvas/akusePanel/closeButton"));
    EXPECT_GT(CommonCanvas::s_CommonCanvas->akuseAbility->addStatusList[1], flatBefore);
    EXPECT_EQ(game.Text(kOverview + "/akuse2/statusNameText"), "力量护符");
    EXPECT_GT(std::stoll(game.Text(kOverview + "/totalStatusText1")), atkBefore);
}

TEST(EquipmentScenario, BuyingAnAccessoryPutsItIntoTheBoxBeingEdited) {
    EquipmentGame game("buy_accessory", [](SaveData& s) {
        s.akuseSaveDataList[4]->getBoolInt = 1;
        s.heroSaveData.setAkuseNumberList = {-1, 4, -10, -10, -10, -10};
        s.moneyData.gold = 150;
    });
    game.OpenOverview();
    ASSERT_TRUE(game.Tap(kOverview + "/akuse1"));
    // The entries are asked for by index for each check, not kept in variables, because the
    // purchase rebuilds the list.
    AkusePanel* list = PanelHost::Get<AkusePanel>();
    EXPECT_TRUE(list->Entry(4)->OutlineOn());
    EXPECT_EQ(list->Entry(0)->valueText->GetText(), "100 G");
    ASSERT_TRUE(game.Tap(kAkuseList + "/content0/thisButton"));
    ASSERT_TRUE(game.Tap(kBuy + "/buyButton"));
    EXPECT_EQ(game.Save().moneyData.gold, 50);
    EXPECT_EQ(game.Save().akuseSaveDataList[0]->getBoolInt, 1);
    // No second tap is needed: the purchase itself writes entry 0 over the 4 in box 1.
    EXPECT_EQ(game.Save().heroSaveData.setAkuseNumberList[1], 0);
    // The list was rebuilt: the bought one marks the box, the one it replaced is free again.
    EXPECT_TRUE(list->Entry(0)->OutlineOn());
    EXPECT_EQ(list->Entry(4)->thisImage->color, AkuseTint::kOwned);
    EXPECT_TRUE(list->Entry(4)->thisButton->interactable);
}

TEST(EquipmentScenario, AccessoryDescriptionsAndEnhancementTexts) {
    EquipmentGame game("texts", [](SaveData& s) {
        s.akuseSaveDataList[1]->plusAmount = 10;
        s.akuseSaveDataList[4]->plusAmount = 5;
    });
    // No panel is opened, but the game must be running: the table is reached through the live
    // CommonCanvas.
    const auto& t = CommonCanvas::s_CommonCanvas->akuseMasterTable.masters;
    EXPECT_EQ(AkuseContent::SetAkuseText(t[1]), "寿命2日UP");
    EXPECT_EQ(AkuseContent::SetAkuseText(t[3]), "Encount -5");
    EXPECT_EQ(AkuseContent::SetAkuseText(t[4]), "ATK+18");
    // A copy, so that switching SelectAdd does not alter the shared table. The same row then reads
    // as a percentage, +17% instead of a flat +18.
    AkuseMaster pct = t[4];
    pct.SelectAdd = 1;
    EXPECT_EQ(AkuseContent::SetAkuseText(pct), "ATK+17%UP");

    // Pairs around both edges: 0 gives no text, 149 is the last level shown as a number, and 150
    // and 151 both read + MAX.
    const std::pair<int, const char*> plus[] = {
        {0, ""}, {1, "+1"}, {149, "+149"}, {150, "+ MAX"}, {151, "+ MAX"}};
    for (const auto& [level, text] : plus) EXPECT_EQ(PlusAmountText(level), text) << level;
}

}  // namespace

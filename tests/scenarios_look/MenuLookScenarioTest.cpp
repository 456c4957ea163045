// The menus say what their numbers are and what can be done: labelled rows, a purchase
// dialog naming the item, empty accessory boxes inviting a tap, met and unmet heroines
// told apart.
#include <gtest/gtest.h>

#include <string>

#include "engine/UIImage.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/SaveData.h"
#include "tests/scenarios_panels/PanelCases.h"
#include "tests/support/ScenarioGame.h"

namespace {

using namespace panel_cases;

// Opens the equipment, purchase and heroine panels on a prepared save and reads their texts and
// markers by widget path. Most tests begin with the Seasoned save; the accessory test changes it
// further before the game boots. What the screen says is compared with the master tables or the
// save itself where it depends on them, so those checks follow changes in the data.
const std::string kOverview = "CommonCanvas/soubiStatusPanel/";

TEST(MenuLook, ListRowsAndThePurchaseDialogAreLabelled) {
    ScenarioGame game({.name = "menu_labels", .prepare = Seasoned});
    ASSERT_TRUE(Steps(game, {"CommonCanvas/menuButton", kMenu + "soubiButton", kOverview + "bukiButton"}));
    // Rows count from 0, so content1 is the second weapon and must agree with weapons[1] below.
    const std::string row = "CommonCanvas/bukiPanel/list/Content/content1/";
    EXPECT_EQ(game.Text(row + "statusLabel/text"), "攻击");
    EXPECT_EQ(game.Text(row + "status2Label/text"), "魔力");
    EXPECT_EQ(game.Text(row + "statusRateLabel/text"), "加成");

    ASSERT_TRUE(game.Tap(row + "thisButton"));
    game.Frames(2);
    const std::string box = "CommonCanvas/soubiBuyPanel/box/";
    const auto& weapons = CommonCanvas::s_CommonCanvas->bukiMasterTable.masters;
    EXPECT_EQ(game.Text(box + "itemNameText"), weapons[1].Name_ja);
    // Tests the start of the text alone; whatever follows the attack value is left open.
    EXPECT_EQ(game.Text(box + "itemStatusText").rfind("攻击 +" + std::to_string(weapons[1].Status), 0), 0u);
    EXPECT_EQ(game.Text(box + "goldLabel/text"), "持有");
    EXPECT_EQ(game.Text(box + "valueLabel/text"), "价格");
    EXPECT_EQ(game.Text(box + "valueText"),
              std::to_string(weapons[1].Value) + "G");  // the price as it always read
    EXPECT_TRUE(game.Get<UIImage>(box + "itemImage")->sprite.Valid());

    // The first Escape closes the purchase dialog and the second the weapon list. The armour
    // button can be tapped once the overview is back, hence the wait.
    game.Escape();
    game.Escape();
    ASSERT_TRUE(game.WaitFor(kOverview + "bouguButton"));
    ASSERT_TRUE(game.Tap(kOverview + "bouguButton"));
    EXPECT_EQ(game.Text("CommonCanvas/bouguPanel/list/Content/content1/statusLabel/text"), "防御");
    EXPECT_EQ(game.Text("CommonCanvas/bouguPanel/list/Content/content1/status2Label/text"), "敏捷");
}

TEST(MenuLook, EmptyAccessoryBoxesInviteATap) {
    ScenarioGame game({.name = "menu_slots", .prepare = [](SaveData& s) {
                           // This lambda takes the place of Seasoned as the prepare step, so it
                           // has to call it first and then make its own changes on top.
                           Seasoned(s);
                           // The value is an accessory's index, so 0 means the first accessory and
                           // not an empty box.
                           s.heroSaveData.setAkuseNumberList[0] = 0;  // one box holds an accessory
                           // The next line writes to element 0, which must exist by then.
                           if (s.akuseSaveDataList.empty()) s.akuseSaveDataList.resize(1);
                           s.akuseSaveDataList[0] = AkuseSaveData{.getBoolInt = 1, .plusAmount = 0};
                       }});
    ASSERT_TRUE(Steps(game, {"CommonCanvas/menuButton", kMenu + "soubiButton"}));
    EXPECT_FALSE(game.Shown(kOverview + "akuse0/emptySlot"));
    EXPECT_FALSE(game.Shown(kOverview + "akuse0/hintText"));
    // Boxes 1 to 5 depend on Seasoned leaving them empty; box 0 was filled above and must show
    // neither marker nor hint.
    for (int box = 1; box < 6; ++box) {
        const std::string b = kOverview + "akuse" + std::to_string(box) + "/";
        EXPECT_TRUE(game.Shown(b + "emptySlot")) << box;
        EXPECT_EQ(game.Text(b + "hintText"), "点击装备饰品") << box;
    }
}

TEST(MenuLook, MetAndUnmetHeroinesAreToldApart) {
    ScenarioGame game({.name = "menu_heroines", .prepare = Seasoned});
    CommonCanvas::s_CommonCanvas->OpenGirlPanel();
    game.Frames(2);
    const std::string list = "CommonCanvas/girlPanel/contentParent/Content/";
    const auto& girls = SaveData::Instance().girlSaveDataList;
    int met = 0, unmet = 0;
    // Stops at the end of the save list or after 20 entries, whichever comes first, so a short
    // list is never read past its end.
    for (std::size_t i = 0; i < girls.size() && i < 20; ++i) {
        const std::string tag = game.Text(list + "girlContent" + std::to_string(i) + "/ownedText");
        // An entry may hold no record at all. It is tested before being read and counts as not
        // met.
        const bool owned = girls[i] && girls[i]->getBoolInt == 1;
        EXPECT_EQ(tag, owned ? "已拥有" : "未获得") << i;
        (owned ? met : unmet) += 1;
    }
    // Both kinds must occur, or the loop would have checked just one of the two tags.
    EXPECT_GT(met, 0);
    EXPECT_GT(unmet, 0);
}

}  // namespace

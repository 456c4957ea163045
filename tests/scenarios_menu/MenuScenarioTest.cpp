// The main menu, the stat points, the options and the shop, played in the real game.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameDriver.h"
#include "engine/UIButton.h"
#include "engine/UIToggle.h"
#include "game/building/ShopPanel.h"
#include "game/building/StatusPanel.h"
#include "game/building/StatusPanelContent.h"
#include "game/field/Hero.h"
#include "game/publisher/BrelmoADS.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "game/shell/SoundManager.h"
#include "tests/support/ScenarioGame.h"

namespace {

// Widget paths from the canvas down. The menu, status and shop paths end at the panel's inner box,
// but kOption stops at the panel itself, because the tests reach both its box and the
// akirameruPanel beside it.
const std::string kMenu = "CommonCanvas/menuPanel/box";
const std::string kStatus = "CommonCanvas/statusPanel/box";
const std::string kOption = "CommonCanvas/optionPanel";
const std::string kShop = "CommonCanvas/shopPanel/box";

// The row index is also the index into pointList and into the upEffect widgets, so Row(4),
// pointList[4] and upEffect4 belong together.
std::string Row(int i) {
    return kStatus + "/content" + std::to_string(i);
}

// The game booted into the town on the game's own assets, with a save prepared beforehand.
class MenuGame : public ScenarioGame {
public:
    // `fixtures`: the shared battle floor and tables instead of the game's own.
    explicit MenuGame(const std::string& name, const std::function<void(SaveData&)>& prepare = {},
                      bool fresh = true, bool fixtures = false)
        : ScenarioGame({.name = "menu/" + name,
                        .prepare = prepare,
                        .fresh = fresh,
                        .fixtures = fixtures ? "battle" : ""}),
          driver(&Driver()) {}

    // Whether the button can be pressed, shown or not.
    bool Enabled(const std::string& path) const {
        // A path without a UIButton gives false instead of a null access, so an expected false
        // holds for a missing button as well as for a locked one.
        auto* b = Get<UIButton>(path);
        return b && b->interactable;
    }
    // Opens the menu from the HUD and the stat-point panel from the menu with `points` free.
    void OpenStatus(int points) {
        // The points go into the save before the panel opens, because the panel takes its count
        // from there on opening. A failed ASSERT in this helper returns only from the helper; the
        // calling test goes on.
        Save().heroSaveData.furiwakePoint = points;
        ASSERT_TRUE(Tap("CommonCanvas/menuButton"));
        ASSERT_TRUE(Tap(kMenu + "/statusButton"));
        ASSERT_TRUE(driver->IsActive(kStatus));
    }
    // Points at the driver of the ScenarioGame base and owns nothing; it must not be used after
    // the game object is gone.
    GameDriver* driver;
};

TEST(MenuScenario, TheMenuStopsTheFieldUntilItIsClosed) {
    MenuGame game("menu_modal");
    GameDriver& d = *game.driver;
    ASSERT_EQ(d.SceneName(), "Town1");
    ASSERT_NE(Hero::s_hero, nullptr);

    ASSERT_TRUE(game.Tap("CommonCanvas/menuButton"));
    EXPECT_TRUE(d.IsActive(kMenu));
    EXPECT_TRUE(CommonCanvas::isSomeThingPanelOpen);
    const Vec2 before = Hero::s_hero->Position();
    // The same push is repeated after the menu is closed and must then move the hero. That second
    // push shows that the menu held him here, not an obstacle in his way.
    d.Stick({0, 1}, 20);
    EXPECT_EQ(Hero::s_hero->Position().x, before.x);
    EXPECT_EQ(Hero::s_hero->Position().y, before.y);

    // A sub-panel coming back to the menu keeps the field stopped.
    ASSERT_TRUE(game.Tap(kMenu + "/statusButton"));
    EXPECT_FALSE(d.IsActive(kMenu));
    ASSERT_TRUE(game.Tap(kStatus + "/closeButton"));
    EXPECT_TRUE(d.IsActive(kMenu));
    EXPECT_TRUE(CommonCanvas::isSomeThingPanelOpen);

    ASSERT_TRUE(game.Tap(kMenu + "/closeButton"));
    EXPECT_FALSE(d.IsActive(kMenu));
    EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);
    d.Stick({0, 1}, 20);
    EXPECT_NE(Hero::s_hero->Position().y, before.y);
}

TEST(MenuScenario, TheLotteryOpensFromBestLevel300) {
    // The two values sit on either side of the limit: at 299 the button is locked and limitText
    // shows, at 300 it is the other way round. Each pass boots its own game because the level is
    // prepared before the boot.
    for (const auto& [best, open] : std::vector<std::pair<int, bool>>{{299, false}, {300, true}}) {
        SCOPED_TRACE(best);
        // The init capture copies the structured binding into an ordinary variable, since a C++17
        // lambda cannot capture a binding by its name.
        MenuGame game("menu_lottery", [best = best](SaveData& s) { s.playerSaveData.maxLevel = best; });
        ASSERT_TRUE(game.Tap("CommonCanvas/menuButton"));
        EXPECT_EQ(game.Enabled(kMenu + "/isekaiButton"), open);
        EXPECT_EQ(game.driver->IsActive(kMenu + "/limitText"), !open);
    }
}

TEST(MenuScenario, HalfStepsAndNoPointsLeft) {
    MenuGame game("status_half");
    game.OpenStatus(7);
    GameDriver& d = *game.driver;
    EXPECT_FALSE(game.Enabled(kStatus + "/decideButton"));
    EXPECT_FALSE(game.Enabled(kStatus + "/cancelButton"));
    // Each pair is the gain of one tap and the points left after it. Half rounds down but gives at
    // least one: 7 gives 3 and leaves 4, 4 gives 2, 2 gives 1, and the last 1 is given whole, so
    // the row ends at 7.
    for (const auto& [gain, left] : std::vector<std::pair<int, int>>{{3, 4}, {2, 2}, {1, 1}, {1, 0}}) {
        const int before = game.Get<StatusPanelContent>(Row(2))->nowPoint;
        ASSERT_TRUE(game.Tap(Row(2) + "/halfButton"));
        EXPECT_EQ(game.Get<StatusPanelContent>(Row(2))->nowPoint - before, gain);
        EXPECT_EQ(d.Text(kStatus + "/huriwakePointText"), std::to_string(left));
    }
    EXPECT_EQ(d.Text(Row(2) + "/addText"), "+7");
    EXPECT_EQ(d.Text(kStatus + "/useFuriwakePointText"), "-7");
    // The free points are shared by all rows, so once they run out the adding buttons lock on
    // every row and not just on the one that took them.
    for (int i = 0; i < StatusPanel::kRows; ++i)
        for (const char* b : {"/plusButton", "/halfButton", "/allButton"})
            EXPECT_FALSE(game.Enabled(Row(i) + b));
    EXPECT_TRUE(game.Enabled(kStatus + "/decideButton"));

    // Minus back to nothing clears the row's text and locks its minus.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(game.Tap(Row(2) + "/mainasuButton"));
    EXPECT_EQ(d.Text(Row(2) + "/addText"), "");
    EXPECT_FALSE(game.Enabled(Row(2) + "/mainasuButton"));
    EXPECT_EQ(d.Text(kStatus + "/useFuriwakePointText"), "");
    EXPECT_FALSE(game.Enabled(kStatus + "/decideButton"));
    // All seven taps on minus returned their point to the shared pool, and nothing was decided, so
    // the pool is back at its opening value.
    EXPECT_EQ(StatusPanel::s_nokoriPoint, 7);
}

TEST(MenuScenario, DecideStoresTheDistribution) {
    MenuGame game("status_decide");
    // A copy, not a reference: decide changes the list in the save, and the checks below need the
    // values from before it.
    const std::vector<int> spent = game.Save().heroSaveData.pointList;
    game.OpenStatus(9);
    GameDriver& d = *game.driver;
    const std::string atkBefore = d.Text(Row(1) + "/totalText");
    ASSERT_TRUE(game.Tap(Row(1) + "/plusButton"));
    ASSERT_TRUE(game.Tap(Row(1) + "/plusButton"));
    // All takes what the two pluses left over: 9 - 2 = 7. With the 2 on row 1 this spends the
    // whole pool.
    ASSERT_TRUE(game.Tap(Row(4) + "/allButton"));
    EXPECT_EQ(d.Text(Row(4) + "/addText"), "+7");
    EXPECT_EQ(d.Text(kStatus + "/huriwakePointText"), "0");
    EXPECT_EQ(d.Text(kStatus + "/useFuriwakePointText"), "-9");

    ASSERT_TRUE(game.Tap(kStatus + "/decideButton"));
    const auto& points = game.Save().heroSaveData.pointList;
    EXPECT_EQ(points[1], spent[1] + 2);
    EXPECT_EQ(points[4], spent[4] + 7);
    EXPECT_EQ(points[0], spent[0]);
    EXPECT_EQ(game.Save().heroSaveData.furiwakePoint, 0);
    // Looks in the serialized record as well as in the live save, so a decide that changed only
    // the memory would fail here.
    EXPECT_NE(d.SaveRecord().find("\"furiwakePoint\":0"), std::string::npos);
    // The effect plays only on rows that gained points: 1 and 4 did, 0 did not. It is over within
    // the 12 frames run below.
    EXPECT_TRUE(d.IsActive(kStatus + "/upEffect1"));
    EXPECT_TRUE(d.IsActive(kStatus + "/upEffect4"));
    EXPECT_FALSE(d.IsActive(kStatus + "/upEffect0"));
    // The rows start afresh on the new values.
    EXPECT_EQ(d.Text(Row(1) + "/statusText"), std::to_string(spent[1] + 2));
    EXPECT_EQ(d.Text(Row(1) + "/addText"), "");
    EXPECT_NE(d.Text(Row(1) + "/totalText"), atkBefore);
    d.Frames(12);
    EXPECT_FALSE(d.IsActive(kStatus + "/upEffect1"));
    EXPECT_FALSE(d.IsActive(kStatus + "/upEffect4"));
}

TEST(MenuScenario, CancelAndCloseStoreNothing) {
    MenuGame game("status_cancel");
    const std::vector<int> spent = game.Save().heroSaveData.pointList;
    game.OpenStatus(5);
    GameDriver& d = *game.driver;
    ASSERT_TRUE(game.Tap(Row(0) + "/plusButton"));
    ASSERT_TRUE(game.Tap(Row(3) + "/halfButton"));
    // Row 0 holds 1 and row 3 holds half of the remaining 4, so 2 points are still free. Cancel
    // must give back all 3 pending ones to show 5 again.
    ASSERT_TRUE(game.Tap(kStatus + "/cancelButton"));
    EXPECT_EQ(d.Text(kStatus + "/huriwakePointText"), "5");
    EXPECT_EQ(d.Text(Row(0) + "/addText"), "");
    EXPECT_FALSE(game.Enabled(kStatus + "/cancelButton"));

    // Leaves 5 points pending on row 6 on purpose: closing without decide has to drop them, both
    // from the save and from the row when the panel opens again.
    ASSERT_TRUE(game.Tap(Row(6) + "/allButton"));
    ASSERT_TRUE(game.Tap(kStatus + "/closeButton"));
    EXPECT_EQ(game.Save().heroSaveData.pointList, spent);
    EXPECT_EQ(game.Save().heroSaveData.furiwakePoint, 5);
    // Opening again starts from the stored state.
    ASSERT_TRUE(game.Tap(kMenu + "/statusButton"));
    EXPECT_EQ(d.Text(kStatus + "/huriwakePointText"), "5");
    EXPECT_EQ(d.Text(Row(6) + "/addText"), "");
}

TEST(MenuScenario, HoldingPlusRepeatsUntilNoPointIsLeft) {
    MenuGame game("status_hold");
    game.OpenStatus(100);
    GameDriver& d = *game.driver;
    auto* plus = game.Get<UIButton>(Row(5) + "/plusButton");
    ASSERT_NE(plus, nullptr);
    const Rect r = plus->ScreenRect();
    // Press and Release work on a screen position rather than a widget path, so the centre is
    // computed from the button's rectangle. Tap would not do here, as the button has to stay down
    // over many frames.
    const Vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    auto* row = game.Get<StatusPanelContent>(Row(5));
    d.Press(centre);
    d.Frames(15);  // half a second: not repeating yet
    // Pressing alone adds nothing; a short tap counts only on release, and a held button starts to
    // repeat after a delay.
    EXPECT_EQ(row->nowPoint, 0);
    d.Frames(10);
    // The exact frame of the first repeat is left open: it only has to fall within these 25
    // frames. The next check measures the rate from this value.
    const int early = row->nowPoint;
    EXPECT_GT(early, 0);
    d.Frames(10);
    EXPECT_EQ(row->nowPoint, early + 10);  // one step a frame
    // More than enough to run dry: at least 11 points are placed by now, so at most 89 steps
    // remain at one a frame. The surplus frames check that the repeat stops at 100.
    d.Frames(120);
    EXPECT_EQ(row->nowPoint, 100);
    EXPECT_EQ(StatusPanel::s_nokoriPoint, 0);
    d.Release(centre);
    d.Frames(1);
    // Released on a plus that has no point left: no tap point either.
    EXPECT_EQ(row->nowPoint, 100);
    EXPECT_EQ(d.Text(kStatus + "/useFuriwakePointText"), "-100");
}

TEST(MenuScenario, TheOpenSwitchIsSavedAndTheBattleHandsOverToThePanel) {
    MenuGame game("status_toggle");
    game.OpenStatus(0);
    GameDriver& d = *game.driver;
    EXPECT_FALSE(game.Get<UIToggle>(kStatus + "/openToggle")->IsOn());
    ASSERT_TRUE(game.Tap(kStatus + "/openToggle"));
    EXPECT_EQ(game.Save().statusPanelBoolInt, 1);
    EXPECT_NE(d.SaveRecord().find("\"statusPanelBoolInt\":1"), std::string::npos);
    ASSERT_TRUE(game.Tap(kStatus + "/closeButton"));
    ASSERT_TRUE(game.Tap(kMenu + "/closeButton"));

    // Both panels were closed above, so this opens the stat points directly, without passing
    // through the menu.
    PanelHost::Open("StatusPanel");  // as a won battle does
    d.Frames(1);
    EXPECT_TRUE(d.IsActive(kStatus));
    EXPECT_TRUE(CommonCanvas::isSomeThingPanelOpen);
    PanelHost::Open("ShopPanel");  // as the defeat view does
    d.Frames(1);
    EXPECT_TRUE(d.IsActive(kShop));
}

TEST(MenuScenario, AWonBattleOpensTheStatPointsWhenSwitchedOn) {
    const std::string battle = "CommonCanvas/battlePanel";
    // The two flags at the end are fresh and fixtures: a new save, and the shared battle floor
    // that nowStageName refers to.
    MenuGame game(
        "status_after_battle",
        [](SaveData& s) {
            s.heroSaveData.nowStageName = "BattleFloor";
            s.heroSaveData.battleLimit = 5.0f;
            s.statusPanelBoolInt = 1;
        },
        true, true);
    GameDriver& d = *game.driver;
    ASSERT_EQ(d.SceneName(), "BattleFloor");
    bool opened = false;
    // Walks for up to 600 frames, 20 seconds at 30 a second. It goes one frame at a time so that
    // the stick is let go as soon as a panel opens, which here means the encounter has begun.
    for (int i = 0; i < 20 * 30 && !opened; ++i) {
        d.Stick({0, 1}, 1);
        opened = CommonCanvas::isSomeThingPanelOpen;
    }
    ASSERT_TRUE(opened);
    auto waitFor = [&](const std::string& path, int frames) {
        for (int i = 0; i < frames && !d.IsActive(path); ++i) d.Frames(1);
        // Asks again after the loop, so the result is right both when the widget appeared and when
        // the frames ran out.
        return d.IsActive(path);
    };
    ASSERT_TRUE(waitFor(battle + "/battleStartButton", 150));
    ASSERT_TRUE(game.Tap(battle + "/battleStartButton"));
    ASSERT_TRUE(waitFor(battle + "/battleWin/closeButton", 1800));
    ASSERT_TRUE(game.Tap(battle + "/battleWin/closeButton"));
    d.Frames(2);
    ASSERT_TRUE(d.IsActive(kStatus));
    EXPECT_TRUE(game.Get<UIToggle>(kStatus + "/openToggle")->IsOn());
    // Compared with the save and not with a fixed number, because this test does not set the free
    // points itself.
    EXPECT_EQ(d.Text(kStatus + "/huriwakePointText"), std::to_string(game.Save().heroSaveData.furiwakePoint));
    // Closing it goes through the menu, which gives the field back.
    ASSERT_TRUE(game.Tap(kStatus + "/closeButton"));
    EXPECT_TRUE(d.IsActive(kMenu));
    ASSERT_TRUE(game.Tap(kMenu + "/closeButton"));
    EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);
}

TEST(MenuScenario, OptionSwitchesAreSavedAndKeptAfterARestart) {
    {
        // The block ends this game before the next one boots. The second uses the same name with
        // fresh set to false, so it starts from the save written here.
        MenuGame game("options", {});
        ASSERT_TRUE(game.Tap("CommonCanvas/menuButton"));
        ASSERT_TRUE(game.Tap(kMenu + "/optionButton"));
        ASSERT_TRUE(game.driver->IsActive(kOption));
        EXPECT_TRUE(game.Get<UIToggle>(kOption + "/box/joyToggle")->IsOn());
        ASSERT_TRUE(game.Tap(kOption + "/box/bgmToggle"));
        EXPECT_EQ(game.Save().bgmBoolInt, 0);
        EXPECT_TRUE(SoundManager::Instance()->volume.bgmMute);
        ASSERT_TRUE(game.Tap(kOption + "/box/seToggle"));
        EXPECT_EQ(game.Save().seBoolInt, 0);
        EXPECT_TRUE(SoundManager::Instance()->volume.seMute);
        ASSERT_TRUE(game.Tap(kOption + "/box/joyToggle"));
        // The stored value runs against the switch: joyToggle on is 0 and off is 1.
        EXPECT_EQ(game.Save().heroMoveBoolInt, 1);  // off: tap to move
        ASSERT_TRUE(game.Tap(kOption + "/box/joyToggle"));
        EXPECT_EQ(game.Save().heroMoveBoolInt, 0);  // on: the stick
        // A third tap leaves the switch off. It was on at the start, so finding it off after the
        // restart proves that the value was stored.
        ASSERT_TRUE(game.Tap(kOption + "/box/joyToggle"));
    }
    MenuGame again("options", {}, false);
    // Checked before the option panel is opened: the mute must come from the boot itself, not from
    // the panel setting up its switches.
    EXPECT_TRUE(SoundManager::Instance()->volume.bgmMute);
    ASSERT_TRUE(again.Tap("CommonCanvas/menuButton"));
    ASSERT_TRUE(again.Tap(kMenu + "/optionButton"));
    EXPECT_FALSE(again.Get<UIToggle>(kOption + "/box/bgmToggle")->IsOn());
    EXPECT_FALSE(again.Get<UIToggle>(kOption + "/box/seToggle")->IsOn());
    EXPECT_FALSE(again.Get<UIToggle>(kOption + "/box/joyToggle")->IsOn());
}

TEST(MenuScenario, GivingUpStartsANewLifeInTown) {
    MenuGame game("give_up", [](SaveData& s) {
        s.heroSaveData.nowStageName = "Town1";
        s.heroSaveData.endCount = 3;
        s.moneyData.gold = 5000;
        s.moneyData.crystal = 40;
        s.heroSaveData.pointList = {3, 0, 2, 0, 0, 0, 0};
        s.dougaGetBoolInt = 1;
    });
    GameDriver& d = *game.driver;
    ASSERT_TRUE(game.Tap("CommonCanvas/menuButton"));
    ASSERT_TRUE(game.Tap(kMenu + "/optionButton"));
    ASSERT_TRUE(game.Tap(kOption + "/box/akirameruButton"));
    ASSERT_TRUE(d.IsActive(kOption + "/akirameruPanel"));
    ASSERT_TRUE(game.Tap(kOption + "/akirameruPanel/box/noButton"));
    EXPECT_FALSE(d.IsActive(kOption + "/akirameruPanel"));
    // Answering no closes only the question; the life goes on with its count unchanged.
    EXPECT_EQ(game.Save().heroSaveData.endCount, 3);

    ASSERT_TRUE(game.Tap(kOption + "/box/akirameruButton"));
    ASSERT_TRUE(game.Tap(kOption + "/akirameruPanel/box/yesButton"));
    d.Frames(10);
    EXPECT_EQ(d.SceneName(), "Town1");
    // A default-constructed save is the yardstick for a new life, so the checks keep up when a
    // default value changes.
    const SaveData fresh;
    SaveData& s = game.Save();
    EXPECT_EQ(s.heroSaveData.endCount, fresh.heroSaveData.endCount);
    EXPECT_EQ(s.moneyData.gold, fresh.moneyData.gold);
    EXPECT_EQ(s.heroSaveData.pointList, fresh.heroSaveData.pointList);
    EXPECT_EQ(s.dougaGetBoolInt, 0);
    EXPECT_EQ(s.moneyData.crystal, 40);  // crystals are kept across lives
    EXPECT_FALSE(d.IsActive(kOption));
    EXPECT_FALSE(d.IsActive(kMenu));
    EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);
}

TEST(MenuScenario, ShopPricesAndTheRewardVideo) {
    MenuGame game("shop");
    GameDriver& d = *game.driver;
    ASSERT_TRUE(game.Tap("CommonCanvas/menuButton"));
    ASSERT_TRUE(game.Tap(kMenu + "/shopButton"));
    ASSERT_TRUE(d.IsActive(kShop));
    EXPECT_EQ(d.Text(kShop + "/price1"), ShopPanel::kNoPrice);  // no store answered

    // Stands in for the store's answer. Only the first entry belongs to a row, number 1; an
    // unknown product and an entry without an id must leave the other rows without a price.
    ShopPanel::maplist = std::vector<ShopPanel::PairData>{
        {"com.brelmodev.Vorlane.crystal33", "12"}, {"com.other.product", "99"}, {std::nullopt, "5"}};
    d.Frames(1);
    EXPECT_EQ(d.Text(kShop + "/price1"), "12元");
    for (int i : {0, 2, 3, 4}) EXPECT_EQ(d.Text(kShop + "/price" + std::to_string(i)), ShopPanel::kNoPrice);
    // The panel takes the list over in one frame and empties it. The price must therefore be kept
    // elsewhere, as reopening the shop still shows it.
    EXPECT_FALSE(ShopPanel::maplist.get().has_value());
    ASSERT_TRUE(game.Tap(kShop + "/closeButton"));
    ASSERT_TRUE(game.Tap(kMenu + "/shopButton"));
    EXPECT_EQ(d.Text(kShop + "/price1"), "12元");

    const int crystals = game.Save().moneyData.crystal;
    ASSERT_TRUE(game.Tap(kShop + "/movieButton"));
    // The callback is called by hand in place of a real video. A message other than the reward one
    // comes first, to show that the end of a video alone pays nothing.
    BrelmoADS::Instance().ReadyVideoAdCallBack("closed");
    EXPECT_EQ(game.Save().moneyData.crystal, crystals);
    BrelmoADS::Instance().ReadyVideoAdCallBack(BrelmoADS::kRewardMessage);
    EXPECT_EQ(game.Save().moneyData.crystal, crystals + 1);
    EXPECT_EQ(game.Save().dougaGetBoolInt, 1);
    // The video says what it gave, and the HUD over the open shop shows the new count.
    d.Frames(1);
    EXPECT_EQ(d.Text("CommonCanvas/textPanel/boxButton/msgText"), "视频看完了，获得了1个水晶！");
    EXPECT_EQ(d.Text("CommonCanvas/header/crystalText"), std::to_string(crystals + 1));
    // Changes the save directly, with no call to the HUD, so the new number can only appear if the
    // HUD reads the save again by itself.
    game.Save().moneyData.crystal += 5;  // any other change shows on the next frame too
    d.Frames(1);
    EXPECT_EQ(d.Text("CommonCanvas/header/crystalText"), std::to_string(crystals + 6));
    // Takes the 5 back so that the last check again expects just the one crystal from the video.
    game.Save().moneyData.crystal -= 5;
    // Any other message pays nothing, even through the shop's own handler.
    ShopPanel::MovieReward("AggregationVideoAdCanSendReward ");
    EXPECT_EQ(game.Save().moneyData.crystal, crystals + 1);
}

}  // namespace

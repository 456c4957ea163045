// The heroine choice and the lottery played in the real game on the shipped tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/GameDriver.h"
#include "engine/UIButton.h"
#include "game/afterlife/TengokuCanvas.h"
#include "game/building/GatyaPanel.h"
#include "game/building/GirlPanel.h"
#include "game/building/IsekaiPanel.h"
#include "game/field/Hero.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "tests/support/ScenarioGame.h"

namespace {

// Drives the game through GameDriver by widget path and compares what the player sees with what
// the save holds. Each test starts a HeroineGame with a lambda that edits the save first, taps
// buttons, then reads the live save, the panels and the widgets' texts. The lottery tests go
// through OpenLottery and take the drawn items from the results panel; the heroine test starts in
// the Tengoku scene instead. The tests advance time themselves with Frames and Seconds, so checks
// on locks, card reveals and the time leap hold only at the point where they stand.
const std::string kLottery = "CommonCanvas/isekaiPanel/box/";
const std::string kResults = "CommonCanvas/isekaiPanel/gatyaPanel/";
const std::string kGirls = "CommonCanvas/girlPanel/";

// The game past its first start, on the game's tables or a fixture set of them.
class HeroineGame : public ScenarioGame {
public:
    // An empty prepare is handed on as an empty function, so the first-start flag is then not set
    // here either. A given one is copied into the wrapper, so the wrapper does not refer to the
    // constructor's argument, and it runs after the flag is set, so it could still change it.
    explicit HeroineGame(const std::string& name, const std::function<void(SaveData&)>& prepare = {},
                         const std::string& fixtures = {})
        : ScenarioGame({.name = "heroine/" + name,
                        .prepare = prepare ? std::function<void(SaveData&)>([prepare](SaveData& save) {
                            save.firstGameSceneBoolInt = 1;  // past the first start's reset
                            prepare(save);
                        })
                                           : std::function<void(SaveData&)>(),
                        .fixtures = fixtures,
                        .seed = 7}),
          driver(&Driver()) {}

    CommonCanvas& Canvas() const { return *CommonCanvas::s_CommonCanvas; }
    // The host's pointer is dereferenced untested, so the panel must already exist; Results()
    // reaches its nested panel through this one.
    IsekaiPanel& Lottery() const { return *PanelHost::Get<IsekaiPanel>(); }
    GatyaPanel& Results() const { return *Lottery().gatyaPanel; }
    // Opens the panel by name through the host rather than by a tap, then lets one frame pass
    // before the test looks at the buttons.
    void OpenLottery() {
        PanelHost::Open("IsekaiPanel");
        driver->Frames(1);
    }
    // Takes a name relative to kLottery. A widget that is absent or not a UIButton also gives
    // false, so false alone does not prove that a button is there and locked.
    bool Enabled(const std::string& button) const {
        auto* b = dynamic_cast<UIButton*>(driver->Find(kLottery + button));
        return b && b->interactable;
    }
    GameDriver* driver;
};

// Every weapon, armour and accessory owned at the given level.
std::function<void(SaveData&)> OwnEverything(int plus, long long gold, int crystal) {
    // Captures by value, because the returned function runs after this call's parameters are gone.
    return [=](SaveData& s) {
        // Weapons and armour share one record type, so one loop can fill both lists; accessories
        // have their own type and need a separate loop.
        for (auto* list : {&s.bukiSaveDataList, &s.bouguSaveDataList})
            for (auto& r : *list) r = SoubiSaveData{1, plus};
        for (auto& r : s.akuseSaveDataList) r = AkuseSaveData{1, plus};
        s.moneyData.gold = gold;
        s.moneyData.crystal = crystal;
    };
}

// The ten-draw costs 27000: 30000 gold goes down to 3000, exactly enough for a single draw
// afterwards. The save is checked first, then the reveal is followed on the clock.
TEST(LotteryScenario, ANormalTenDrawPaysGoldRevealsTenCardsAndOwnsWhatItDrew) {
    HeroineGame game("normal10", [](SaveData& s) {
        s.moneyData.gold = 30000;
        s.bukiSaveDataList[0] = SoubiSaveData{};  // even the starting weapon is new
        s.bouguSaveDataList[0] = SoubiSaveData{};
    });
    GameDriver& d = *game.driver;
    game.OpenLottery();
    ASSERT_TRUE(d.IsActive("CommonCanvas/isekaiPanel"));
    EXPECT_TRUE(game.Enabled("normal10Button"));
    ASSERT_TRUE(d.Tap(kLottery + "normal10Button"));
    EXPECT_EQ(game.Save().moneyData.gold, 3000);
    EXPECT_FALSE(game.Enabled("normalButton"));  // locked for half a second after a press

    const auto& results = game.Results().Results();
    ASSERT_EQ(results.size(), 10u);
    const CommonCanvas& c = game.Canvas();
    // The effect tells which kind of draw came, and all ten cards must agree with it: 3 stars or
    // more when it is on, 3 or fewer when it is off. A 3-star card fits both.
    const bool rare = d.IsActive(kResults + "gatyaBigEffect");
    for (const Gatya& g : results) {
        // syurui picks the table (0 buki, 1 bougu, otherwise akuse), and indexNumber is the
        // position in both that master table and the matching save list.
        const int star = g.syurui == 0   ? c.bukiMasterTable.masters[g.indexNumber].StarRate
                         : g.syurui == 1 ? c.bouguMasterTable.masters[g.indexNumber].StarRate
                                         : c.akuseMasterTable.masters[g.indexNumber].StarRate;
        if (rare)
            EXPECT_GE(star, 3);
        else
            EXPECT_LE(star, 3);
        // The items are already in the save here, before the first card is shown.
        const SaveData& s = game.Save();
        const bool owned = g.syurui == 0   ? s.bukiSaveDataList[g.indexNumber]->getBoolInt == 1
                           : g.syurui == 1 ? s.bouguSaveDataList[g.indexNumber]->getBoolInt == 1
                                           : s.akuseSaveDataList[g.indexNumber]->getBoolInt == 1;
        EXPECT_TRUE(owned);
    }
    EXPECT_EQ(d.Text(kResults + "TextParent/resultText"), "抽选中…");
    EXPECT_FALSE(d.IsActive(kResults + "gatyaContent0"));

    // The cards appear one by one, then the closing text and button.
    game.Seconds(rare ? 1.2f : 0.4f);
    // Only the first card may be out by now; a rare draw holds it back longer, hence 1.2 s against
    // 0.4 s.
    EXPECT_TRUE(d.IsActive(kResults + "gatyaContent0"));
    EXPECT_FALSE(d.IsActive(kResults + "gatyaContent1"));
    // Nine more cards at 0.3 s each take 2.7 s, with 0.1 s of slack. The close button must still
    // be missing after the last card and come within the next second.
    game.Seconds(0.3f * 9 + 0.1f);
    EXPECT_TRUE(d.IsActive(kResults + "gatyaContent9"));
    EXPECT_FALSE(d.IsActive(kResults + "closeButton"));
    game.Seconds(1.0f);
    EXPECT_TRUE(d.IsActive(kResults + "closeButton"));
    EXPECT_EQ(d.Text(kResults + "TextParent/resultText"), "抽选结果！\n点击图片查看详情！");
    EXPECT_TRUE(game.Enabled("normalButton"));  // 3000 gold left buys a single draw
    EXPECT_FALSE(game.Enabled("normal10Button"));
    // Two cards are tapped in turn to show that the selection moves: the outline leaves card 3,
    // and the text and number follow card 5.
    ASSERT_TRUE(d.Tap(kResults + "gatyaContent3/button"));
    ASSERT_TRUE(d.Tap(kResults + "gatyaContent5/button"));
    EXPECT_FALSE(d.IsActive(kResults + "gatyaContent3/outline"));
    EXPECT_TRUE(d.IsActive(kResults + "gatyaContent5/outline"));
    EXPECT_EQ(d.Text(kResults + "TextParent/resultText"), game.Results().gatyaContentList[5]->disc);
    EXPECT_EQ(game.Results().NowShowNumber(), 5);
}

// Runs once from level 0, where ten draws must add 10 levels in total, and once from the cap,
// where they must add none.
TEST(LotteryScenario, DrawingOwnedItemsEnhancesThemUpTo150) {
    for (const int start : {0, 150}) {
        HeroineGame game("owned" + std::to_string(start), OwnEverything(start, 0, 300));
        GameDriver& d = *game.driver;
        const SaveData& s = game.Save();
        // Sums the levels over the first 100 entries of all three lists. It reads the live save by
        // reference, so calling it again after the draw gives the new total.
        auto total = [&] {
            int sum = 0;
            for (int i = 0; i < 100; ++i)
                sum += s.bukiSaveDataList[i]->plusAmount + s.bouguSaveDataList[i]->plusAmount +
                       s.akuseSaveDataList[i]->plusAmount;
            return sum;
        };
        const int before = total();
        game.OpenLottery();
        ASSERT_TRUE(d.Tap(kLottery + "rare10Button"));
        // The rare ten-draw costs 270 crystals: 300 - 270 = 30.
        EXPECT_EQ(s.moneyData.crystal, 30);
        // Each of the ten draws raises one owned item a level; none passes 150.
        EXPECT_EQ(total() - before, start == 0 ? 10 : 0);
        for (int i = 0; i < 10; ++i) {
            const GatyaContent& card = *game.Results().gatyaContentList[static_cast<std::size_t>(i)];
            // Everything was owned beforehand, so no card may carry the new mark.
            EXPECT_FALSE(card.newImageObject->ActiveSelf());
            if (start == 150) {
                EXPECT_NE(card.disc.find("\n強化度数 : +150\n"), std::string::npos) << card.disc;
            }
        }
    }
}

TEST(LotteryScenario, AStarRateATableLacksIsDrawnFromTheNearestRateItHas) {
    // The fixture weapon table holds only star rates 1 and 2: rare draws want 3 to 5.
    HeroineGame game(
        "sparse", [](SaveData& s) { s.moneyData.crystal = 10 * 270; }, "heroine");
    GameDriver& d = *game.driver;
    ASSERT_EQ(game.Canvas().bukiMasterTable.masters.size(), 3u);
    game.OpenLottery();
    int weapons = 0;
    // Ten presses at 270 crystals use up the 2700 given, which makes 100 draws in all.
    for (int press = 0; press < 10; ++press) {
        ASSERT_TRUE(d.Tap(kLottery + "rare10Button"));
        for (const Gatya& g : game.Results().Results()) {
            if (g.syurui != 0) continue;
            ++weapons;
            EXPECT_EQ(g.indexNumber, 2);  // the 2-star weapon, nearest to the rates wanted
        }
        // Waits at most 180 frames for the close button, so a button that never appears fails the
        // tap below instead of looping forever.
        for (int i = 0; i < 30 * 6 && !d.IsActive(kResults + "closeButton"); ++i) d.Frames(1);
        ASSERT_TRUE(d.Tap(kResults + "closeButton"));
        EXPECT_FALSE(d.IsActive(kResults));
    }
    // Without this, a run that drew no weapon would pass with the index check never reached.
    EXPECT_GT(weapons, 0);
    EXPECT_EQ(game.Save().bukiSaveDataList[2]->getBoolInt, 1);
    EXPECT_EQ(game.Save().moneyData.crystal, 0);
}

// The save starts one gold short of a single normal draw, and with crystals for one rare draw but
// not for ten.
TEST(LotteryScenario, ButtonsFollowWhatThePlayerCanAffordAndTheExchangeGivesLevelGold) {
    HeroineGame game("afford", [](SaveData& s) {
        s.moneyData.gold = 2999;
        s.moneyData.crystal = 30;
    });
    GameDriver& d = *game.driver;
    Hero::s_hero->status.level = 100;
    game.OpenLottery();
    EXPECT_TRUE(game.Enabled("rareButton"));
    EXPECT_TRUE(game.Enabled("goldGetButton"));
    EXPECT_FALSE(game.Enabled("rare10Button"));
    EXPECT_FALSE(game.Enabled("normalButton"));
    EXPECT_FALSE(game.Enabled("normal10Button"));
    EXPECT_EQ(d.Text(kLottery + "getGoldText"), "7700 G");

    // Tap succeeds even on a disabled button, so the refusal has to be read from the unchanged
    // gold and the results staying closed.
    ASSERT_TRUE(d.Tap(kLottery + "normalButton"));  // refused: nothing paid, nothing drawn
    EXPECT_EQ(game.Save().moneyData.gold, 2999);
    EXPECT_FALSE(d.IsActive(kResults));

    ASSERT_TRUE(d.Tap(kLottery + "goldGetButton"));
    EXPECT_EQ(game.Save().moneyData.gold, 2999 + 7700);
    EXPECT_EQ(game.Save().moneyData.crystal, 20);
    // Outlasts the half-second lock after a press, so the button states below depend on the money
    // again: 10699 gold and 20 crystals.
    game.Seconds(0.6f);
    EXPECT_TRUE(game.Enabled("normalButton"));
    EXPECT_FALSE(game.Enabled("rareButton"));
    EXPECT_FALSE(game.Enabled("goldGetButton"));
}

// Heroine 1 is owned and heroine 2 is not. The test tries the locked one, cancels once, then
// confirms and follows the time leap into the new life.
TEST(HeroineScenario, ChoosingAHeroineInHeavenStartsTheNewLifeWithHer) {
    HeroineGame game("choose", [](SaveData& s) { s.girlSaveDataList[1] = GirlSaveData{1, 0}; });
    GameDriver& d = *game.driver;
    d.LoadScene("Tengoku");
    d.Frames(2);
    ASSERT_NE(TengokuCanvas::Current(), nullptr);
    TengokuCanvas::Current()->PressGameEnd();
    d.Frames(1);
    ASSERT_TRUE(d.IsActive("CommonCanvas/girlPanel"));
    const std::string list = kGirls + "contentParent/Content/";
    EXPECT_EQ(d.Text(list + "girlContent1/statusNameText"), game.Canvas().girlMasterTable.masters[1].Name_ja);
    // An unowned heroine hides her name and status behind question marks but still shows her
    // number.
    EXPECT_EQ(d.Text(list + "girlContent2/statusNameText"), "?????");
    EXPECT_EQ(d.Text(list + "girlContent2/statusText"), "???????");
    EXPECT_EQ(d.Text(list + "girlContent2/noText"), "No.2");

    // A heroine not owned cannot be chosen; cancelling keeps the heroine.
    d.Tap(list + "girlContent2/thisButton");
    EXPECT_FALSE(d.IsActive(kGirls + "kakuninPanel"));
    ASSERT_TRUE(d.Tap(list + "girlContent1/thisButton"));
    ASSERT_TRUE(d.IsActive(kGirls + "kakuninPanel"));
    ASSERT_TRUE(d.Tap(kGirls + "kakuninPanel/noButton"));
    EXPECT_FALSE(d.IsActive(kGirls + "kakuninPanel"));
    EXPECT_EQ(game.Save().heroSaveData.girlNumber, 0);

    ASSERT_TRUE(d.Tap(list + "girlContent1/thisButton"));
    ASSERT_TRUE(d.Tap(kGirls + "kakuninPanel/yesButton"));
    EXPECT_TRUE(d.IsActive(kGirls + "timeLeapObject"));
    // The time leap runs to its end: the close button is off and Esc leaves the list.
    auto* close = dynamic_cast<UIButton*>(d.Find(kGirls + "closeButton"));
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->interactable);
    d.PressEscape();
    d.Frames(1);
    EXPECT_TRUE(d.IsActive("CommonCanvas/girlPanel"));
    // Two seconds in, the save must still hold the old heroine; the change comes only by the end
    // of the third second.
    game.Seconds(2.0f);
    EXPECT_EQ(game.Save().heroSaveData.girlNumber, 0);
    game.Seconds(1.0f);
    d.Frames(5);
    EXPECT_EQ(d.SceneName(), "Town1");
    EXPECT_EQ(game.Save().heroSaveData.girlNumber, 1);
    // Ownership must survive the start of the new life.
    EXPECT_EQ(game.Save().girlSaveDataList[1]->getBoolInt, 1);
    ASSERT_FALSE(game.Canvas().nowGirlImageList.empty());
    // rfind with position 0 matches only at the start, so this is a prefix test; the assertion
    // above keeps the [0] access valid.
    EXPECT_EQ(game.Canvas().nowGirlImageList[0].path.rfind("Hero/1", 0), 0u);
    EXPECT_FALSE(d.IsActive("CommonCanvas/girlPanel"));
    EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);
}

}  // namespace

namespace {

// Gold near the 64-bit limit plus an exchange stays at the limit (it used to wrap negative
// and be saved).
TEST(LotteryScenario, AnExchangeAtTheGoldLimitStopsThereInsteadOfWrapping) {
    constexpr long long kMax = std::numeric_limits<long long>::max();
    HeroineGame game("gold_limit", [](SaveData& s) {
        s.playerSaveData.maxLevel = 300;
        // Ten below the maximum, so an exchange worth more than 10 gold would pass it.
        s.moneyData.gold = kMax - 10;
        s.moneyData.crystal = 100;
    });
    game.OpenLottery();
    ASSERT_TRUE(game.Tap(kLottery + "goldGetButton"));
    EXPECT_EQ(game.Save().moneyData.gold, kMax);
    // Checks again after a restart, so the limit must hold in the stored save and not just in
    // memory.
    game.Reboot();
    EXPECT_EQ(game.Save().moneyData.gold, kMax);
}

}  // namespace

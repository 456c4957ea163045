// A panel closed early (by Esc or its close button) leaves nothing it had scheduled half
// done, and Esc closes the panel the player sees on top.
#include <gtest/gtest.h>

#include <string>

#include "game/building/GatyaPanel.h"
#include "game/building/IsekaiPanel.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "tests/support/ScenarioGame.h"

namespace {

// The trailing slash lets a button name be appended directly; the three paths below have none, so
// their users start with "/".
const std::string kMenu = "CommonCanvas/menuPanel/box/";
const std::string kLottery = "CommonCanvas/isekaiPanel";
// The results lie beneath the lottery in the widget tree, so a test has to check both paths to
// tell which of the two an Esc closed.
const std::string kResults = "CommonCanvas/isekaiPanel/gatyaPanel";
const std::string kStatus = "CommonCanvas/statusPanel";

void Rich(SaveData& s) {
    s.playerSaveData.maxLevel = 1000;
    s.moneyData.gold = 100000;
    s.moneyData.crystal = 1000;
    for (int& seen : s.tutorialBoolInt) seen = 1;
}

// Adds one for each card path that is shown, from gatyaContent0 up to kCards - 1, so a finished
// ten-draw gives exactly kCards and a running reveal gives less.
int CardsShown(ScenarioGame& g) {
    int n = 0;
    for (int i = 0; i < GatyaPanel::kCards; ++i) n += g.Shown(kResults + "/gatyaContent" + std::to_string(i));
    return n;
}

// Three presses of Esc are told apart: the first completes the reveal, the second closes the
// results, the third closes the lottery.
TEST(EarlyClose, EscDuringATenDrawRevealShowsEveryCardThenClosesTheResultsNotTheLottery) {
    ScenarioGame game({.name = "early_reveal_esc", .prepare = Rich});
    ASSERT_TRUE(game.Tap("CommonCanvas/menuButton"));
    ASSERT_TRUE(game.Tap(kMenu + "isekaiButton"));
    ASSERT_TRUE(game.Tap(kLottery + "/box/rare10Button"));
    // Half a second has to fall inside the reveal. If all cards were already out, the first Esc
    // would have nothing to complete, so the assertion below stops the test there.
    game.Seconds(0.5f);
    ASSERT_LT(CardsShown(game), GatyaPanel::kCards);  // mid-reveal

    game.Escape();
    // The test adds no waiting after Esc, so the missing cards have to come from the key press and
    // not from the reveal running on.
    EXPECT_EQ(CardsShown(game), GatyaPanel::kCards);
    EXPECT_TRUE(game.Shown(kResults + "/closeButton"));
    EXPECT_EQ(game.Text(kResults + "/TextParent/resultText"), "抽选结果！\n点击图片查看详情！");
    EXPECT_TRUE(game.Shown(kLottery));

    game.Escape();
    EXPECT_FALSE(game.Shown(kResults));
    EXPECT_TRUE(game.Shown(kLottery));
    game.Escape();
    EXPECT_FALSE(game.Shown(kLottery));
}

TEST(EarlyClose, ALotteryHiddenDuringARevealShowsTheDrawWholeWhenItOpensAgain) {
    ScenarioGame game({.name = "early_reveal_hidden", .prepare = Rich});
    ASSERT_TRUE(PanelHost::Open("IsekaiPanel"));
    game.Frames(1);
    ASSERT_TRUE(game.Tap(kLottery + "/box/rare10Button"));
    game.Seconds(0.5f);
    // Calling SelfClose directly goes round the Esc and close button handling, so the draw can't
    // rely on those to be completed.
    PanelHost::Get<IsekaiPanel>()->SelfClose();  // hidden by something other than its controls
    game.Seconds(3);
    ASSERT_TRUE(PanelHost::Open("IsekaiPanel"));
    // A single frame is too short for a reveal to play again, so the full count below means the
    // cards were already whole on opening.
    game.Frames(1);
    EXPECT_EQ(CardsShown(game), GatyaPanel::kCards);
    EXPECT_TRUE(game.Tap(kResults + "/closeButton"));
    EXPECT_FALSE(game.Shown(kResults));
}

TEST(EarlyClose, TheGoldExchangeEffectEndsWithTheLottery) {
    ScenarioGame game({.name = "early_exchange", .prepare = Rich});
    ASSERT_TRUE(game.Tap("CommonCanvas/menuButton"));
    ASSERT_TRUE(game.Tap(kMenu + "isekaiButton"));
    ASSERT_TRUE(game.Tap(kLottery + "/box/goldGetButton"));
    ASSERT_TRUE(game.Shown(kLottery + "/goldGetEffect"));
    game.Escape();  // within a second of the exchange
    // Long enough for the effect to have run out had the lottery stayed open; what is still
    // visible afterwards was left behind by the early close.
    game.Seconds(2);
    ASSERT_TRUE(game.Tap("CommonCanvas/menuButton"));
    ASSERT_TRUE(game.Tap(kMenu + "isekaiButton"));
    EXPECT_FALSE(game.Shown(kLottery + "/goldGetEffect"));
    EXPECT_TRUE(game.Enabled(kLottery + "/box/normalButton"));
}

TEST(EarlyClose, TheStatRowHighlightEndsWithTheStatPanel) {
    ScenarioGame game({.name = "early_status", .prepare = Rich});
    // Rich grants no stat points, so they are written into the running game's save before the
    // panel that spends them is opened.
    game.Save().heroSaveData.furiwakePoint = 5;
    ASSERT_TRUE(game.Tap("CommonCanvas/menuButton"));
    ASSERT_TRUE(game.Tap(kMenu + "statusButton"));
    ASSERT_TRUE(game.Tap(kStatus + "/box/content1/plusButton"));
    ASSERT_TRUE(game.Tap(kStatus + "/box/decideButton"));
    ASSERT_TRUE(game.Shown(kStatus + "/box/upEffect1"));
    ASSERT_TRUE(game.Tap(kStatus + "/box/closeButton"));  // within 0.3 s of the decision
    game.Seconds(1);
    // The menu is still there after the stat panel closes, so its button is tapped straight away;
    // after the lottery the menu has to be opened again first.
    ASSERT_TRUE(game.Tap(kMenu + "statusButton"));
    EXPECT_FALSE(game.Shown(kStatus + "/box/upEffect1"));
}

TEST(EarlyClose, EscOnTheGiveUpQuestionClosesItAndTheOptionsStayOpen) {
    ScenarioGame game({.name = "early_give_up", .prepare = Rich});
    ASSERT_TRUE(game.Tap("CommonCanvas/menuButton"));
    ASSERT_TRUE(game.Tap(kMenu + "optionButton"));
    ASSERT_TRUE(game.Tap("CommonCanvas/optionPanel/box/akirameruButton"));
    ASSERT_TRUE(game.Shown("CommonCanvas/optionPanel/akirameruPanel"));
    game.Escape();
    EXPECT_FALSE(game.Shown("CommonCanvas/optionPanel/akirameruPanel"));
    EXPECT_TRUE(game.Shown("CommonCanvas/optionPanel"));
    EXPECT_EQ(game.Driver().SceneName(), "Town1");  // the life goes on

    // Left open when the options close, it does not come back on the next visit.
    ASSERT_TRUE(game.Tap("CommonCanvas/optionPanel/box/akirameruButton"));
    // Closes the parent while the question is still open. The question sits under the options in
    // the widget tree, so if it stayed marked as shown it would reappear with them.
    PanelHost::Find("OptionPanel")->SelfClose();
    game.Frames(1);
    ASSERT_TRUE(PanelHost::Open("OptionPanel"));
    game.Frames(1);
    EXPECT_FALSE(game.Shown("CommonCanvas/optionPanel/akirameruPanel"));
}

}  // namespace

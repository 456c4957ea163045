// Every panel of the game on the one panel stack: how each is opened, that Esc closes the
// one on top (or leaves the two that must be left through their own controls), and that
// the field is given back when the last one goes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/afterlife/TengokuCanvas.h"
#include "game/field/FieldHandover.h"
#include "game/field/Hero.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/GoHomePanel.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "game/shell/TextPanel.h"
#include "tests/scenarios_panels/PanelCases.h"
#include "tests/support/BattleGame.h"
#include "tests/support/ScenarioGame.h"

namespace {

using namespace PanelCases;

TEST(PanelStack, EveryPanelOpensOnTopAndEscClosesItAndGivesTheFieldBack) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        ScenarioGame game({.name = std::string("stack_") + c.what, .prepare = Seasoned});
        ASSERT_FALSE(CommonCanvas::isSomeThingPanelOpen);
        ASSERT_TRUE(c.open(game));
        game.Frames(1);
        ASSERT_TRUE(game.Shown(c.path));
        EXPECT_TRUE(CommonCanvas::isSomeThingPanelOpen);
        ASSERT_NE(PanelHost::Top(), nullptr);
        EXPECT_EQ(PanelHost::Top(), game.Driver().Find(c.path))
            << ::testing::PrintToString(PanelHost::StackNames());

        game.Escape();
        if (!c.escCloses) {
            EXPECT_TRUE(game.Shown(c.path));
            EXPECT_TRUE(CommonCanvas::isSomeThingPanelOpen);
            continue;
        }
        EXPECT_FALSE(game.Shown(c.path));
        // The panels it was opened from close in turn, and then the field is free.
        for (int i = 0; i < 6 && PanelHost::Top(); ++i) game.Escape();
        game.Seconds(1);  // closing animations
        EXPECT_EQ(PanelHost::Top(), nullptr);
        EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);
    }
}

TEST(PanelStack, HeavensQuestionsArePanelsThatEscAnswersWithNo) {
    struct Prompt {
        const char* path;
        std::function<void()> open;
    };
    const std::vector<Prompt> prompts = {
        {"TengokuCanvas/restartPanel", [] { HeavenGate::Installed()->OpenReStartPanel(); }},
        {"TengokuCanvas/dougaPanel", [] { HeavenGate::Installed()->OpenDougaPanel(); }},
        {"TengokuCanvas/reviewPanel",
         [] {
             Hero::s_hero->status.level = 2500;  // the review is asked for from level 2000
             TengokuCanvas::Current()->OpenReviewPanel();
         }},
    };
    for (const Prompt& p : prompts) {
        SCOPED_TRACE(p.path);
        ScenarioGame game({.name = "heaven_prompt", .prepare = [](SaveData& s) {
                               Seasoned(s);
                               s.playerSaveData.revireBoolInt = 0;
                           }});
        ASSERT_TRUE(game.Driver().LoadScene("Tengoku"));
        game.Frames(3);
        // Heaven asks for the review itself on a first visit at this level: answer it first.
        if (game.Shown("TengokuCanvas/reviewPanel")) {
            game.Escape();
            ASSERT_FALSE(game.Shown("TengokuCanvas/reviewPanel"));
            SaveData::Instance().playerSaveData.revireBoolInt = 0;
        }
        p.open();
        game.Frames(1);
        ASSERT_TRUE(game.Shown(p.path));
        EXPECT_TRUE(CommonCanvas::isSomeThingPanelOpen);
        game.Escape();
        EXPECT_FALSE(game.Shown(p.path));
        EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);
        EXPECT_EQ(game.Driver().SceneName(), "Tengoku");  // "no" keeps the player in heaven
    }
}

TEST(PanelStack, ABattleInProgressStaysOnEscAndTheFieldIsHeldUntilItCloses) {
    BattleGame game({.dataDir = std::filesystem::path(VORLANE_BINARY_DIR) / "scenarios" / "stack_battle",
                     .prepare = [](SaveData& s) { s.heroSaveData.nowStageName = "BattleFloor"; }});
    ASSERT_TRUE(game.WalkUntilBattle());
    ASSERT_TRUE(game.WaitForBattlePanel());
    EXPECT_TRUE(CommonCanvas::isSomeThingPanelOpen);
    ASSERT_TRUE(game.Tap(std::string(BattleGame::kPanel) + "/battleStartButton"));
    game.Frames(2);
    game.PressEscape();
    game.Frames(1);
    EXPECT_TRUE(game.Shown(BattleGame::kPanel));
    EXPECT_TRUE(CommonCanvas::isSomeThingPanelOpen);
    ASSERT_TRUE(game.WaitForResult());
    for (const char* view : {"/battleWin/closeButton", "/battleLose/closeButton"})
        if (game.Shown(std::string(BattleGame::kPanel) + view))
            game.Tap(std::string(BattleGame::kPanel) + view);
    game.Frames(10);
    EXPECT_FALSE(game.Shown(BattleGame::kPanel));
    EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);
}

}  // namespace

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
#include "tests/support/BattleGame.h"
#include "tests/support/ScenarioGame.h"

namespace {

const std::string kMenu = "CommonCanvas/menuPanel/box/";

// A town visit of a player far enough on to reach every menu, with the tutorials seen.
void Seasoned(SaveData& s) {
    s.playerSaveData.maxLevel = 2500;
    s.heroSaveData.saveLevel = 2500;
    s.moneyData.gold = 100000;
    s.moneyData.crystal = 1000;
    for (int& seen : s.tutorialBoolInt) seen = 1;
}

bool Steps(ScenarioGame& g, const std::vector<std::string>& taps) {
    for (const std::string& t : taps)
        if (!g.Tap(t)) return false;
    return true;
}

struct Case {
    const char* what;
    std::function<bool(ScenarioGame&)> open;
    std::string path;
    bool escCloses = true;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"menu", [](ScenarioGame& g) { return g.Tap("CommonCanvas/menuButton"); }, "CommonCanvas/menuPanel"},
        {"stat points",
         [](ScenarioGame& g) {
             return Steps(g, {"CommonCanvas/menuButton", kMenu + "statusButton"});
         },
         "CommonCanvas/statusPanel"},
        {"equipment overview",
         [](ScenarioGame& g) {
             return Steps(g, {"CommonCanvas/menuButton", kMenu + "soubiButton"});
         },
         "CommonCanvas/soubiStatusPanel"},
        {"weapon list",
         [](ScenarioGame& g) {
             return Steps(g, {"CommonCanvas/menuButton", kMenu + "soubiButton",
                              "CommonCanvas/soubiStatusPanel/bukiButton"});
         },
         "CommonCanvas/bukiPanel"},
        {"armour list",
         [](ScenarioGame& g) {
             return Steps(g, {"CommonCanvas/menuButton", kMenu + "soubiButton",
                              "CommonCanvas/soubiStatusPanel/bouguButton"});
         },
         "CommonCanvas/bouguPanel"},
        {"purchase dialog",
         [](ScenarioGame& g) {
             return Steps(g, {"CommonCanvas/menuButton", kMenu + "soubiButton",
                              "CommonCanvas/soubiStatusPanel/bukiButton",
                              "CommonCanvas/bukiPanel/list/Content/content1/thisButton"});
         },
         "CommonCanvas/soubiBuyPanel"},
        {"accessories",
         [](ScenarioGame& g) {
             return Steps(g, {"CommonCanvas/menuButton", kMenu + "soubiButton",
                              "CommonCanvas/soubiStatusPanel/akuse0"});
         },
         "CommonCanvas/akusePanel"},
        {"lottery",
         [](ScenarioGame& g) {
             return Steps(g, {"CommonCanvas/menuButton", kMenu + "isekaiButton"});
         },
         "CommonCanvas/isekaiPanel"},
        {"lottery results",
         [](ScenarioGame& g) {
             if (!Steps(g, {"CommonCanvas/menuButton", kMenu + "isekaiButton",
                            "CommonCanvas/isekaiPanel/box/normalButton"}))
                 return false;
             g.Seconds(3);  // the reveal ends
             return true;
         },
         "CommonCanvas/isekaiPanel/gatyaPanel"},
        {"shop", [](ScenarioGame&) { return PanelHost::Open("ShopPanel"); }, "CommonCanvas/shopPanel"},
        {"options",
         [](ScenarioGame& g) {
             return Steps(g, {"CommonCanvas/menuButton", kMenu + "optionButton"});
         },
         "CommonCanvas/optionPanel"},
        {"give-up confirmation",
         [](ScenarioGame& g) {
             return Steps(g, {"CommonCanvas/menuButton", kMenu + "optionButton",
                              "CommonCanvas/optionPanel/box/akirameruButton"});
         },
         "CommonCanvas/optionPanel/akirameruPanel"},
        {"credits",
         [](ScenarioGame& g) {
             return Steps(g, {"CommonCanvas/menuButton", kMenu + "optionButton",
                              "CommonCanvas/optionPanel/box/creditButton"});
         },
         "CommonCanvas/optionPanel/creditPanel"},
        {"heroine choice",
         [](ScenarioGame&) {
             CommonCanvas::s_CommonCanvas->OpenGirlPanel();
             return true;
         },
         "CommonCanvas/girlPanel"},
        {"talk box",
         [](ScenarioGame&) {
             CommonCanvas::s_CommonCanvas->textPanel->ShowMsgText("你好");
             return true;
         },
         "CommonCanvas/textPanel"},
        {"stairs home",
         [](ScenarioGame&) {
             CommonCanvas::s_CommonCanvas->goHomePanel->Init();
             return true;
         },
         "CommonCanvas/goHomePanel"},
        {"tutorial",
         [](ScenarioGame&) {
             CommonCanvas::s_CommonCanvas->OpenTutorialPanel(3, "用摇杆移动。");
             return true;
         },
         "CommonCanvas/tutorialPanel"},
        {"tutorial talk",
         [](ScenarioGame&) {
             CommonCanvas::s_CommonCanvas->OpenTutorialNPCPanel("教学");
             return true;
         },
         "CommonCanvas/tutorialNPCPanel"},
        {"results of a life", [](ScenarioGame&) { return PanelHost::Open("GameEndPanel"); },
         "CommonCanvas/gameEndPanel", false},
    };
    return cases;
}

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

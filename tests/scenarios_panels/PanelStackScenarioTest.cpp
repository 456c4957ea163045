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
#include "game/shell/ListPanel.h"
#include "game/shell/PanelHost.h"
#include "game/shell/PanelParent.h"
#include "game/shell/SaveData.h"
#include "game/shell/TextPanel.h"
#include "tests/scenarios_panels/PanelCases.h"
#include "tests/support/BattleGame.h"
#include "tests/support/ScenarioGame.h"

namespace {

using panel_cases::Case;
using panel_cases::Cases;
using panel_cases::Seasoned;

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

// The table above is every panel: a panel registered by a layer without its row fails here.
TEST(PanelStack, EveryRegisteredPanelHasItsRowInThePanelCases) {
    ScenarioGame game({.name = "stack_registry", .prepare = Seasoned});
    ASSERT_FALSE(PanelHost::RegisteredNames().empty());
    std::string missing;
    for (const std::string& name : PanelHost::RegisteredNames()) {
        const PanelParent* panel = PanelHost::Find(name);
        if (!panel) continue;  // a part of the canvas that is not a panel (the stick)
        bool found = false;
        for (const Case& c : Cases()) found = found || game.Driver().Find(c.path) == panel;
        if (!found) missing += name + " (CommonCanvas/" + panel->Name() + ")\n";
    }
    EXPECT_TRUE(missing.empty())
        << "registered panels without a row in tests/scenarios_panels/PanelCases.h:\n"
        << missing;
}

// Every list has its close button, and it closes the list (the heroine list among them).
TEST(PanelStack, EveryListClosesFromItsOwnButton) {
    int lists = 0;
    for (const Case& c : Cases()) {
        ScenarioGame game({.name = std::string("list_close_") + c.what, .prepare = Seasoned});
        ASSERT_TRUE(c.open(game)) << c.what;
        game.Frames(1);
        if (!dynamic_cast<ListPanel*>(game.Driver().Find(c.path))) continue;
        SCOPED_TRACE(c.what);
        ++lists;
        ASSERT_TRUE(game.Tap(c.path + "/closeButton"));
        game.Frames(1);
        EXPECT_FALSE(game.Shown(c.path));
    }
    EXPECT_GE(lists, 1);
}

// A panel opened from another covers it (and a full-screen list the HUD); closing it, by its
// button or by Esc, uncovers exactly what it covered.
TEST(PanelStack, APanelOpenedFromAnotherCoversItUntilItCloses) {
    struct Over {
        const char* what;   // the row of the panel cases
        const char* close;  // its close button, under its path
        const char* below;
        bool hidesHud;
    };
    const std::vector<Over> overs = {
        {"stat points", "/box/closeButton", "CommonCanvas/menuPanel", false},
        {"equipment overview", "/closeButton", "CommonCanvas/menuPanel", false},
        {"lottery", "/box/closeButton", "CommonCanvas/menuPanel", false},
        {"weapon list", "/closeButton", "CommonCanvas/soubiStatusPanel", true},
        {"armour list", "/closeButton", "CommonCanvas/soubiStatusPanel", true},
        {"accessories", "/closeButton", "CommonCanvas/soubiStatusPanel", true},
    };
    const std::string hud = "CommonCanvas/header";
    for (const Over& o : overs) {
        for (bool byEsc : {false, true}) {
            SCOPED_TRACE(std::string(o.what) + (byEsc ? " (Esc)" : " (close button)"));
            const Case* c = nullptr;
            for (const Case& each : Cases())
                if (std::string(each.what) == o.what) c = &each;
            ASSERT_NE(c, nullptr);
            ScenarioGame game({.name = std::string("cover_") + o.what, .prepare = Seasoned});
            ASSERT_TRUE(c->open(game));
            game.Frames(1);
            ASSERT_TRUE(game.Shown(c->path));
            EXPECT_FALSE(game.Shown(o.below));
            auto* top = dynamic_cast<PanelParent*>(game.Driver().Find(c->path));
            ASSERT_NE(top, nullptr);
            EXPECT_EQ(PanelHost::CoveredBy(*top), game.Driver().Find(o.below));
            EXPECT_EQ(game.Shown(hud), !o.hidesHud);
            if (byEsc)
                game.Escape();
            else
                ASSERT_TRUE(game.Tap(c->path + o.close));
            game.Frames(1);
            EXPECT_FALSE(game.Shown(c->path));
            EXPECT_TRUE(game.Shown(o.below));
            EXPECT_EQ(PanelHost::Top(), game.Driver().Find(o.below));
            EXPECT_TRUE(game.Shown(hud));
        }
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

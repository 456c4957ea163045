/*
 * Pairs each panel's opening steps with the canvas path where tests then look for it. A test
 * starts a ScenarioGame with Seasoned as its prepare step, runs a row's open, lets a frame pass
 * and checks the path. Rows that tap their way in leave the panels they passed through beneath
 * them on the stack, while others call the canvas, the panel host or the battle gate directly. A
 * false result from open means the panel was not reached and the test has to stop.
 */
#pragma once

// Every panel of the game: how a player (or the game) opens it, its widget path, and
// whether Esc closes it. Shared by the panel-stack and the controls tests.
#include <functional>
#include <string>
#include <vector>

#include "game/field/FieldHandover.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/GoHomePanel.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "game/shell/TextPanel.h"
#include "tests/support/ScenarioGame.h"

namespace panel_cases {

// Ends in a slash because button names are appended to it directly.
inline const std::string kMenu = "CommonCanvas/menuPanel/box/";

// A town visit of a player far enough on to reach every menu, with the tutorials seen.
inline void Seasoned(SaveData& s) {
    s.playerSaveData.maxLevel = 2500;
    s.heroSaveData.saveLevel = 2500;
    s.moneyData.gold = 100000;
    s.moneyData.crystal = 1000;
    // Covers the whole list whatever its length. A tutorial still unseen could put its own panel
    // on the stack before the row under test runs.
    for (int& seen : s.tutorialBoolInt) seen = 1;
}

// Stops at the first tap that fails, so later taps cannot land on the wrong screen. It runs no
// frames of its own between taps.
inline bool Steps(ScenarioGame& g, const std::vector<std::string>& taps) {
    for (const std::string& t : taps)
        if (!g.Tap(t)) return false;
    return true;
}

// Rows are brace-initialised in field order, so reordering the fields means reordering the rows.
struct Case {
    // Must be unique: tests build the data folder name from it, and the covering test finds its
    // row by this text.
    const char* what;
    std::function<bool(ScenarioGame&)> open;
    // Has no trailing slash, because tests append suffixes such as "/closeButton".
    std::string path;
    bool escCloses = true;
};

inline const std::vector<Case>& Cases() {
    // Built once, on the first call, and then shared, so a pointer to a row stays valid between
    // games.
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
             // The deepest chain: menu, equipment overview, weapon list, dialog. The first Esc
             // closes the dialog and three more empty the stack, within the six further presses
             // the stack test allows.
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
             // Callers add just one frame after open, so the wait has to happen here.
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
             // The call reports nothing, so a failure to open shows up when the test checks the
             // path.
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
        {"registration", [](ScenarioGame&) { return PanelHost::Open("TekiTouroku"); },
         "CommonCanvas/tekitourokuPanel"},
        {"versus list", [](ScenarioGame&) { return PanelHost::Open("EnemyHeroPanel"); },
         "CommonCanvas/enemyHeroPanel"},
        {"ranking", [](ScenarioGame&) { return PanelHost::Open("RankingPanel"); },
         "CommonCanvas/rankingPanel"},
        {"battle",
         [](ScenarioGame& g) {
             BattleGate* gate = BattleGate::Installed();
             // Without an installed gate there is no battle to start, and the row fails instead of
             // dereferencing null.
             if (!gate) return false;
             gate->SetBossBattle(false, nullptr);
             gate->FadeBattle();
             // The fade takes time, so the row counts as open once the start button has appeared.
             return g.WaitFor("CommonCanvas/battlePanel/battleStartButton");
         },
         "CommonCanvas/battlePanel", false},
    };
    return cases;
}

}  // namespace panel_cases

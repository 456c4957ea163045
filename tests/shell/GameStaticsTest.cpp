// Every mutable static of the game registers itself and comes back to its starting value
// with the reset that starts each run; a static that does not register is found in the
// sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Composition.h"
#include "app/GameDriver.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/GameStatic.h"
#include "tests/support/PlainStatics.h"

namespace {

TEST(GameStatics, EveryRegisteredStaticIsBackToItsStartAfterTheReset) {
    {
        // A run that touched the statics (the town, the menu, a panel stack).
        GameDriver::Options o;
        o.seed = 3;
        o.firstScene = "Load";
        GameDriver d(o);
        ASSERT_TRUE(d.Ok()) << d.Error();
        d.Frames(10);
        d.Tap("CommonCanvas/menuButton");
        d.Frames(2);
    }
    ResetAllGameStatics();
    std::string names;
    int disturbed = 0;
    for (const GameStatics::Entry& e : GameStatics::All()) {
        names += std::string(e.name) + " ";
        EXPECT_TRUE(e.atInitial(e.self)) << e.name << " kept a value from the run";
        if (!e.disturb) continue;
        e.disturb(e.self);
        EXPECT_FALSE(e.atInitial(e.self)) << e.name;
        ++disturbed;
    }
    ResetAllGameStatics();
    for (const GameStatics::Entry& e : GameStatics::All())
        EXPECT_TRUE(e.atInitial(e.self)) << e.name << " kept its value across the reset";
    // Statics the game names, from several layers, are among them.
    for (const char* name :
         {"PanelHost::stack", "Hero::s_hero", "BattlePanel::s_isTaisen", "StatusPanel::s_nokoriPoint",
          "TengokuCanvas::isNewLecord", "FieldShell::logged", "BattleData::standIn", "SaveData"})
        EXPECT_NE(names.find(std::string(name) + " "), std::string::npos) << name;
    EXPECT_GT(disturbed, 0);
    EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);
}

// A mutable static written as a plain static (a member, a definition, a function-local one,
// an `s_` variable at namespace scope) would keep its value from one run to the next: every
// one is a GameStatic.
TEST(GameStatics, NoPlainMutableStaticInTheGame) {
    // A process setting (the command line's) or an object without state (a gate's
    // implementation) is not state of a run, and says so.
    const std::string offenders = PlainMutableStatics(std::filesystem::path(VORLANE_SOURCE_DIR) / "game");
    EXPECT_TRUE(offenders.empty()) << offenders;
}

}  // namespace

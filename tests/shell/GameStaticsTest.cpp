// Every mutable static of the game registers itself and comes back to its starting value
// with the reset that starts each run; a static that does not register is found in the
// sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "app/Composition.h"
#include "app/GameDriver.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/GameStatic.h"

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
    namespace fs = std::filesystem;
    const fs::path root = fs::path(VORLANE_SOURCE_DIR) / "game";
    // `static T name;`, `static T name = v;`, `static inline T name{...};` (no parentheses
    // before the initialiser: not a function) and `T Class::name = v;` definitions.
    const std::regex member(
        R"(^\s*static\s+(inline\s+)?([\w:<>,\s\*&]+?)\s+[\*&]?\s*\w+\s*(=[^(]*|\{[^(]*\})?;\s*(//.*)?$)");
    // At namespace scope (the only unindented lines that declare a variable).
    const std::regex global(R"(^[A-Za-z_][\w:<>,\s\*&]*[\s\*&]s_\w+\s*(=[^(]*|\{[^(]*\})?;\s*(//.*)?$)");
    const std::regex definition(R"(^[A-Za-z_][\w:<>,\s\*&]*\s+\w+::\w+\s*(=[^(]*|\{[^(]*\})?;\s*(//.*)?$)");
    const std::regex constWord(R"(\bconst\b)");
    const std::regex notAVariable(R"(^\s*(return|using|struct|class|enum|friend|template)\b)");
    std::string offenders;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(e.path());
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            const bool constant =
                line.find("constexpr") != std::string::npos || std::regex_search(line, constWord);
            if (constant || line.find("GameStatic") != std::string::npos) continue;
            if (std::regex_search(line, notAVariable)) continue;
            // A process setting (the command line's) or an object without state (a gate's
            // implementation) is not state of a run, and says so.
            if (line.find("// process setting") != std::string::npos ||
                line.find("// stateless") != std::string::npos)
                continue;
            if (std::regex_match(line, member) || std::regex_match(line, definition) ||
                std::regex_match(line, global))
                offenders += fs::relative(e.path(), root).generic_string() + ":" + std::to_string(n) + ": " +
                             line + "\n";
        }
    }
    EXPECT_TRUE(offenders.empty()) << offenders;
}

}  // namespace

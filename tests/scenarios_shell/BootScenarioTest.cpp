/*
 * Plays the game through GameDriver's text scripts and checks the outcome from three sides: the
 * script's return code, the text on its two streams and the save record. A script runs step by
 * step against a live game, so later lines depend on the scene that earlier ones reached. One test
 * keeps a data folder across two drivers to show that the save outlives the first. The others
 * build a single driver from default options and run several scripts on it, so state carries over
 * from one script to the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/GameDriver.h"

using ::testing::HasSubstr;

namespace {
// mkdtemp writes the final name over the XXXXXX in place, so it needs a mutable buffer that
// outlives the call. The caller removes the folder.
std::filesystem::path MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlane-scenario.XXXXXX").string();
    return mkdtemp(pattern.data());
}
}  // namespace

// A player's first session, as the driver script of the README plays it: the title, the
// start button, the boot scene and the town with its HUD, photographed.
TEST(BootScenario, StartLeadsThroughLoadIntoTownWithTheHudAndAScreenshotShowsIt) {
    const auto dir = MakeTempDir();
    const auto shot = dir / "town.png";
    {
        // This driver lives only in the inner block, so it is gone before a second one opens the
        // same data folder.
        GameDriver::Options o;
        o.dataDir = (dir / "data").string();
        o.seed = 7;
        o.render = true;
        GameDriver game(o);
        ASSERT_TRUE(game.Ok()) << game.Error();
        // The eight frames after the tap carry the game through the boot scene, so that
        // expect-scene already finds Town1.
        std::istringstream script(
            "# the title\n"
            "frames 2\n"
            "expect-scene Title\n"
            "tap TitleCanvas/startButton\n"
            "frames 8\n"
            "expect-scene Town1\n"
            "expect-text CommonCanvas/header/levelText Lv.1\n"
            "expect-text CommonCanvas/header/endCountText 剩余10日\n"
            "expect-text CommonCanvas/header/goldText 0\n"
            "expect-text CommonCanvas/header/crystalText 10\n"
            "expect-text CommonCanvas/header/tekiseiLevelText ---\n"
            "wait-text CommonCanvas/header/levelText Lv.1\n"
            "screenshot " +
            shot.string() +
            "\n"
            "tree\n");
        std::ostringstream out, err;
        EXPECT_EQ(game.RunScript(script, out, err), 0) << err.str();
        EXPECT_THAT(out.str(), HasSubstr("levelText \"Lv.1\""));
        EXPECT_THAT(out.str(), HasSubstr("endCountText \"剩余10日\""));
        // The save reached the data folder.
        EXPECT_THAT(game.SaveRecord(), HasSubstr("\"nowStageName\":\"Town1\""));
    }
    // A PNG opens with an 8-byte signature and the IHDR chunk's length and type; width and height
    // follow at offsets 16 and 20, which makes 24 bytes enough.
    std::ifstream png(shot, std::ios::binary);
    char head[24] = {};
    ASSERT_TRUE(png.read(head, sizeof head));
    EXPECT_EQ(std::string(head + 1, 3), "PNG");
    // PNG numbers are big-endian. 960 is stored as 00 00 03 C0, and without the unsigned casts a
    // signed C0 would make it -64.
    auto be32 = [&](int at) {
        return (static_cast<unsigned char>(head[at]) << 24) |
               (static_cast<unsigned char>(head[at + 1]) << 16) |
               (static_cast<unsigned char>(head[at + 2]) << 8) | static_cast<unsigned char>(head[at + 3]);
    };
    EXPECT_EQ(be32(16), 540);
    EXPECT_EQ(be32(20), 960);
    EXPECT_GT(std::filesystem::file_size(shot), 5000u);  // more than a blank canvas

    // A second run over the same data folder starts where the save says.
    {
        // Nothing is played in this run, so the flag in its record can only come from the folder.
        GameDriver::Options o;
        o.dataDir = (dir / "data").string();
        GameDriver game(o);
        ASSERT_TRUE(game.Ok());
        EXPECT_THAT(game.SaveRecord(), HasSubstr("\"firstGameSceneBoolInt\":1"));
    }
    std::filesystem::remove_all(dir);
}

TEST(BootScenario, AFailingStepStopsTheScriptNamingItsLine) {
    GameDriver game({});
    ASSERT_TRUE(game.Ok());
    struct Case {
        const char* script;
        const char* error;
    };
    // The cases share one game and none leaves the title, which the second one's message relies
    // on.
    for (const Case& c :
         {Case{"frames 1\ntap Nowhere/button\n", "script line 2: no active widget Nowhere/button"},
          Case{"expect-scene Town1\n", "script line 1: expected scene Town1, the game is in Title"},
          Case{"stick sideways 3\n", "script line 1: stick needs a direction"},
          Case{"fly 3\n", "script line 1: unknown step fly"},
          Case{"wait-text TitleCanvas/startButton never\n",
               "script line 1: waited 5 s for TitleCanvas/startButton"},
          Case{"screenshot /tmp/x.png\n", "could not be written"}}) {
        std::istringstream script(c.script);
        std::ostringstream out, err;
        EXPECT_EQ(game.RunScript(script, out, err), 1) << c.script;
        EXPECT_THAT(err.str(), HasSubstr(c.error));
    }
}

// `import-save` stores only a save that passes the import's checks, then the game starts
// over from the title with it.
TEST(BootScenario, AnImportedSaveIsCheckedThenPlayedFromTheTitle) {
    GameDriver game({});
    ASSERT_TRUE(game.Ok());
    const std::string before = game.SaveRecord();
    for (const char* bad : {"import-save {\"moneyData\":\n",
                            "import-save {\"moneyData\":{\"gold\":\"lots\"}}\n", "import-save\n"}) {
        std::istringstream script(bad);
        std::ostringstream out, err;
        EXPECT_EQ(game.RunScript(script, out, err), 1) << bad;
        EXPECT_THAT(err.str(), HasSubstr("import-save")) << bad;
        EXPECT_EQ(game.SaveRecord(), before) << bad;
    }
    // Starting from a record the game wrote itself keeps every other field valid.
    nlohmann::json save = nlohmann::json::parse(before);
    save["moneyData"]["gold"] = 123456;
    // The script enters the town first, so that ending in Title is the import's doing. dump()
    // without an indent stays on one line, as a script step must.
    std::istringstream script("scene Town1\nimport-save " + save.dump() + "\n");
    std::ostringstream out, err;
    ASSERT_EQ(game.RunScript(script, out, err), 0) << err.str();
    EXPECT_EQ(game.SceneName(), "Title");
    EXPECT_EQ(nlohmann::json::parse(game.SaveRecord())["moneyData"]["gold"], 123456);
}

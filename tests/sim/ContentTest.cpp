// The shipped maps and tables as a player meets them: every map loads in the real game,
// every exit leads somewhere, the chain rises, the lottery finds every star group filled,
// and the greedy player reaches the lottery in its first lives.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/GameDriver.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/SceneManager.h"
#include "tools/sim/SimLife.h"

namespace {

const std::filesystem::path kMaps = std::filesystem::path(VORLANE_SOURCE_ASSETS) / "maps";

// Gives file names without ".json", the form SceneManager::LoadNow takes. A directory iterator
// promises no order, so sorting keeps the load order the same on each run.
std::vector<std::string> ShippedMapNames() {
    std::vector<std::string> names;
    for (const auto& de : std::filesystem::directory_iterator(kMaps))
        if (de.path().extension() == ".json") names.push_back(de.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A throwaway assets folder for hand-made maps, so that tests can feed the loader and the exit
// check faults which the shipped maps should not have.
class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlane-sim.XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        // Map opens its files without creating folders, so "maps" has to exist before the first
        // call.
        std::filesystem::create_directories(m_path / "maps");
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }
    // A one-room floor map with the given objects (JSON texts) and start point names.
    void Map(const std::string& name, const std::string& objects, const std::string& starts = "StartPoint0") {
        // StartPoint0 is the one start point placed on the map; another name in starts is listed
        // without an object behind it. The extra objects need ids other than 1 and no leading
        // comma, which is added here when there are any. The stream is a temporary, so the file is
        // complete once this statement ends.
        std::ofstream(m_path / "maps" / (name + ".json"))
            << R"({"type":"map","orientation":"orthogonal","width":4,"height":4,"tilewidth":32,"tileheight":32,)"
            << R"("properties":[{"name":"controllers","type":"string","value":"GameMaster"},)"
            << R"({"name":"bgmNumber","type":"int","value":1},{"name":"mapName","type":"string","value":"x"},)"
            << R"({"name":"startPointList","type":"string","value":")" << starts << R"("}],)"
            << R"("tilesets":[],"layers":[{"id":1,"name":"objects","type":"objectgroup","objects":[)"
            << R"({"id":1,"name":"StartPoint0","type":"StartPoint","x":48,"y":48,"width":0,"height":0,"point":true})"
            << (objects.empty() ? "" : ",") << objects << "]}]}";
    }

private:
    std::filesystem::path m_path;
};

// Builds an object for Scratch::Map, with id 2 because the start point has 1. The point is a
// zero-based index into the target map's start point list, and the fixed name "Down" turns up in
// the fault messages.
std::string Exit(const std::string& type, const std::string& to, int point) {
    return R"({"id":2,"name":"Down","type":")" + type +
           R"(","x":0,"y":0,"width":32,"height":32,"properties":[)" +
           R"({"name":"nextFloorName","type":"string","value":")" + to + R"("},)" +
           R"({"name":"nextFloorPointNum","type":"int","value":)" + std::to_string(point) + "}]}";
}

TEST(ShippedContent, EveryMapLoadsInTheGame) {
    GameDriver::Options options;
    options.seed = 1;
    GameDriver game(options);
    ASSERT_TRUE(game.Ok()) << game.Error();
    for (const std::string& name : ShippedMapNames()) {
        std::string error;
        // EXPECT rather than ASSERT, so one broken map does not hide the state of the ones after
        // it.
        EXPECT_TRUE(SceneManager::LoadNow(name, &error)) << name << ": " << error;
    }
}

TEST(ShippedContent, FaultyMapsFailToLoad) {
    Scratch dir;
    dir.Map("UnknownType",
            R"({"id":2,"name":"Thing","type":"NoSuchType","x":0,"y":0,"width":32,"height":32})");
    // ChangeLine is a known type, but this object has no properties, so the load must fail with a
    // message that mentions the level.
    dir.Map("MissingLevel",
            R"({"id":2,"name":"Line1","type":"ChangeLine","x":0,"y":0,"width":32,"height":32})");
    GameDriver::Options options;
    options.assetsDir = dir.path().string();
    options.seed = 1;
    GameDriver game(options);
    ASSERT_TRUE(game.Ok()) << game.Error();
    // The load failures below are intended, so their log output is held back. The setting is
    // global and is switched back at the end.
    Log::SetQuiet(true);
    std::string error;
    EXPECT_FALSE(SceneManager::LoadNow("UnknownType", &error));
    EXPECT_NE(error.find("NoSuchType"), std::string::npos) << error;
    EXPECT_FALSE(SceneManager::LoadNow("MissingLevel", &error));
    EXPECT_NE(error.find("level"), std::string::npos) << error;
    Log::SetQuiet(false);
}

TEST(ShippedContent, EveryExitLeadsToAMapAndOneOfItsStartPoints) {
    // The shipped maps must give no faults, and each one found is reported as its own failure. The
    // made-up maps after it show that the check does find faults, without which an empty list
    // would prove little.
    const std::vector<std::string> errors = Sim::CheckExits(kMaps);
    for (const std::string& e : errors) ADD_FAILURE() << e;

    Scratch dir;
    // One fault per map: A leads to a scene without a map, B asks for index 1 although A lists one
    // point and so has only index 0, and C lists StartPoint9 but does not place it.
    dir.Map("A", Exit("MoveFloor", "Nowhere", 0));
    dir.Map("B", Exit("MoveFloor", "A", 1));
    dir.Map("C", "", "StartPoint0|StartPoint9");
    const std::vector<std::string> faults = Sim::CheckExits(dir.path() / "maps");
    // Must stop the test on a mismatch, as the entries are indexed below. Exactly three also means
    // that C's valid StartPoint0 raises no complaint.
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0], "map A, object Down: exit to scene \"Nowhere\" which has no map");
    EXPECT_EQ(faults[1], "map B, object Down: exit to start point 1 of A, which lists 1");
    EXPECT_EQ(faults[2], "map C: start point StartPoint9 of startPointList is not on the map");
}

// The chain a player walks: deep enough, rising, guarded by bosses and gates, and every
// encounter row it names is a row of the enemy table.
TEST(ShippedContent, TheChainRisesAndItsRowsExist) {
    Paths::SetAssetRoots({VORLANE_SOURCE_ASSETS});
    Sim::Tables t;
    std::string error;
    ASSERT_TRUE(Sim::LoadTables(t, &error)) << error;
    // The roots are global and were needed for the tables alone; LoadChain is given its folder
    // directly.
    Paths::SetAssetRoots({});
    const Sim::Chain chain = Sim::LoadChain(kMaps, "", "", {{"Floor3", "Floor4"}, {"Uramen1", "Uramen2"}});
    EXPECT_TRUE(chain.errors.empty());
    ASSERT_GE(chain.main.size(), 28u);  // the starter floors and at least 25 more
    EXPECT_GE(chain.hidden.size(), 4u);
    const int enemies = static_cast<int>(t.enemies.All().size());
    int mainBosses = 0, previous = 0;
    // Both sets are filled across the main and the hidden floors, so a boss row used once in each
    // part counts as standing twice.
    std::set<int> gates, bossRows;
    for (const auto* part : {&chain.main, &chain.hidden}) {
        for (const Sim::Floor& f : *part) {
            ASSERT_FALSE(f.lines.empty()) << f.name;
            // Each main floor must start at or above the level of the last line on the floor
            // before: after one ending at 40, a first line of 40 passes and 39 fails. Hidden
            // floors are not compared with one another and need only a level of 0 or more.
            EXPECT_GE(f.lines.front().level, part == &chain.main ? previous : 0) << f.name;
            for (const Sim::Line& l : f.lines) {
                // A line covers two neighbouring rows, such as 6 and 7, so testing maxRow against
                // the table size covers minRow too.
                EXPECT_EQ(l.maxRow, l.minRow + 1);
                EXPECT_LT(l.maxRow, enemies) << f.name;
                EXPECT_LT(l.rareEnemyNum, enemies) << f.name;
            }
            EXPECT_LT(f.mapRareNumber, enemies) << f.name;
            for (int b : f.bosses) {
                EXPECT_LT(b, static_cast<int>(t.bosses.All().size())) << f.name;
                // insert reports false in second when the row is already in the set.
                EXPECT_TRUE(bossRows.insert(b).second) << "boss " << b << " stands twice";
            }
            if (part == &chain.main) {
                mainBosses += static_cast<int>(f.bosses.size());
                previous = f.lines.back().level;
            }
            // A gateLevel of 0 stands for no gate and is left out.
            if (f.gateLevel) gates.insert(f.gateLevel);
        }
    }
    EXPECT_GE(mainBosses, 21);  // all of them in one life open the hidden side
    for (int milestone : {300, 1000}) EXPECT_TRUE(gates.count(milestone)) << "no gate at " << milestone;
}

// Normal draws pick star rates 1-3 and rare draws 3-5, each from every kind.
TEST(ShippedContent, EveryStarGroupTheLotteryDrawsFromIsFilled) {
    Paths::SetAssetRoots({VORLANE_SOURCE_ASSETS});
    Sim::Tables t;
    std::string error;
    ASSERT_TRUE(Sim::LoadTables(t, &error)) << error;
    Paths::SetAssetRoots({});
    // Generic because it serves three tables. The set drops repeats, so it equals 1 to 5 only if
    // each star rate has at least one row.
    auto groups = [](const auto& rows) {
        std::set<int> stars;
        for (const auto& r : rows) {
            EXPECT_GE(r.StarRate, 1);
            EXPECT_LE(r.StarRate, 5);
            stars.insert(r.StarRate);
        }
        return stars;
    };
    const std::set<int> all{1, 2, 3, 4, 5};
    EXPECT_EQ(groups(t.buki.All()), all);
    EXPECT_EQ(groups(t.bougu.All()), all);
    EXPECT_EQ(groups(t.akuse.All()), all);
}

TEST(Balance, GreedyPlayerOpensTheLotteryWithinFiveLives) {
    Log::SetQuiet(true);
    Paths::SetAssetRoots({VORLANE_SOURCE_ASSETS});
    Sim::Tables t;
    std::string error;
    ASSERT_TRUE(Sim::LoadTables(t, &error)) << error;
    Paths::SetAssetRoots({});
    // The tables and the chain are loaded once and serve all three simulators; only the seed
    // differs between the runs.
    const Sim::Chain chain = Sim::LoadChain(kMaps, "", "", {{"Floor3", "Floor4"}, {"Uramen1", "Uramen2"}});
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        Sim::Options o;
        o.seed = seed;
        o.lives = 5;
        Sim::Simulator sim(t, chain, o);
        const auto lives = sim.Run();
        // The milestones are searched in the reports of five lives, so finding level300 at all
        // puts it within that limit.
        const Sim::Milestones m = Sim::FindMilestones(lives);
        EXPECT_GE(m.level300, 1) << "seed " << seed;
        for (const auto& l : lives) EXPECT_GT(l.daysUsed, 0) << "seed " << seed << " life " << l.life;
    }
    Log::SetQuiet(false);
}

}  // namespace

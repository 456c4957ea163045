// The shipped maps as the hero walks them: from the map's first start point, every
// start point, exit, boss, character and pickup can be reached on foot (standing on it
// or beside it). A wall or a house painted over a doorway in Tiled shows up here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A file that cannot be opened leaves a failed stream, which json::parse answers with an
// exception, so a missing map or tileset fails the test instead of counting as empty.
json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

// The tile ids (as stored in the map, firstgid added) its tilesets mark solid.
std::set<int> SolidGids(const json& map) {
    std::set<int> solid;
    for (const auto& ts : map["tilesets"]) {
        // Ids inside a tileset are local to it, while the layers store them shifted by firstgid:
        // local tile 4 of a tileset with firstgid 101 appears in the map as 105.
        const int first = ts.value("firstgid", 1);
        // "../tiles/town.json" -> the generated tileset of that theme.
        const fs::path source = fs::path(VORLANE_GENERATED_ASSETS) / "tiles" /
                                fs::path(ts["source"].get<std::string>()).filename();
        for (const auto& tile : ReadJson(source)["tiles"])
            for (const auto& p : tile["properties"])
                if (p["name"] == "solid" && p["value"] == true) solid.insert(first + tile["id"].get<int>());
    }
    return solid;
}

// Ordered by row, then by column. Two cells count as the same in a std::set only when both
// coordinates match, and the walk below depends on that to recognise visited cells.
struct Cell {
    int x, y;
    bool operator<(const Cell& o) const { return y != o.y ? y < o.y : x < o.x; }
};

// Turns an object's pixel rectangle into map cells of 32 pixels, rounding position and size down
// but keeping at least one cell each way. With x 64, y 96, width 64 and height 40 it gives x0 2,
// y0 3, w 2, h 1, so cells (2,3) and (3,3).
std::vector<Cell> CellsOf(const json& o) {
    const int x0 = static_cast<int>(o.value("x", 0.0) / 32), y0 = static_cast<int>(o.value("y", 0.0) / 32);
    if (o.value("point", false)) return {{x0, y0}};
    const int w = std::max(1, static_cast<int>(o.value("width", 0.0) / 32)),
              h = std::max(1, static_cast<int>(o.value("height", 0.0) / 32));
    std::vector<Cell> cells;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) cells.push_back({x, y});
    return cells;
}

}  // namespace

TEST(ShippedMaps, EveryObjectTheHeroNeedsCanBeReachedOnFoot) {
    const std::set<std::string> needed = {"StartPoint",  "MoveFloor",   "MoveFlooeLimit", "Uramen",
                                          "BossObject",  "GoldObject",  "CrystalObject",  "OneDropItem",
                                          "NPC",         "GirlNPC",     "YomeiNPC",       "DougaNPC",
                                          "JapaneseNPC", "TutorialNPC", "ReStart"};
    int maps = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(VORLANE_SOURCE_ASSETS) / "maps")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const json map = ReadJson(entry.path());
        const int w = map["width"], h = map["height"];
        const std::set<int> solid = SolidGids(map);
        // One flag per cell in row order, index y * w + x. A layer can only set a flag, so a cell
        // blocked in one layer stays blocked whatever the others hold there.
        std::vector<bool> blocked(static_cast<size_t>(w * h), false);
        std::vector<json> objects;
        for (const auto& layer : map["layers"]) {
            if (layer["type"] == "objectgroup") {
                // Objects are only gathered here, because the walk needs the walls of all layers
                // first, and layers may come in any order.
                for (const auto& o : layer["objects"]) objects.push_back(o);
                continue;
            }
            // Every tile of the walls layer is a wall; elsewhere the solid tiles.
            const bool walls = layer.value("name", "") == "walls";
            const auto& data = layer["data"];
            for (int i = 0; i < w * h; ++i) {
                const int gid = data[static_cast<size_t>(i)];
                if (gid && (walls || solid.count(gid))) blocked[static_cast<size_t>(i)] = true;
            }
        }
        std::string firstName;
        {
            std::string list;
            for (const auto& p : map["properties"])
                if (p["name"] == "startPointList") list = p["value"];
            // Takes the text before the first '|', without leading white space: " north|south"
            // gives "north".
            std::getline(std::istringstream(list) >> std::ws, firstName, '|');
        }
        // Points into objects, which must not grow from here on. If several start points carry the
        // name, the last one is used.
        const json* first = nullptr;
        for (const auto& o : objects)
            if (o.value("type", "") == "StartPoint" && o.value("name", "") == firstName) first = &o;
        // Ends the whole test, not just this map, since the walk below dereferences first.
        ASSERT_NE(first, nullptr) << "no start point " << firstName;

        // Flood fill from the start cells in four directions, never diagonally. A cell enters seen
        // at the moment it is queued, so it is queued once at most and the loop ends.
        std::set<Cell> seen;
        std::vector<Cell> todo;
        for (const Cell& c : CellsOf(*first)) seen.insert(c), todo.push_back(c);
        while (!todo.empty()) {
            const Cell c = todo.back();
            todo.pop_back();
            for (const Cell n :
                 {Cell{c.x + 1, c.y}, Cell{c.x - 1, c.y}, Cell{c.x, c.y + 1}, Cell{c.x, c.y - 1}}) {
                // The bounds must be tested before the index is formed: with w 10, x 10 in row 2
                // would otherwise read index 30, the first cell of row 3.
                if (n.x < 0 || n.y < 0 || n.x >= w || n.y >= h || blocked[static_cast<size_t>(n.y * w + n.x)])
                    continue;
                if (seen.insert(n).second) todo.push_back(n);
            }
        }
        for (const auto& o : objects) {
            if (!needed.count(o.value("type", ""))) continue;
            // One seen cell under or directly beside the object is enough, so an object standing
            // on a blocked cell still passes if the hero can stand next to it.
            bool reached = false;
            for (const Cell& c : CellsOf(o))
                for (const Cell n :
                     {c, Cell{c.x + 1, c.y}, Cell{c.x - 1, c.y}, Cell{c.x, c.y + 1}, Cell{c.x, c.y - 1}})
                    reached = reached || seen.count(n);
            EXPECT_TRUE(reached) << o.value("type", "") << " " << o.value("name", "") << " is out of reach";
        }
        ++maps;
    }
    // Without this, a directory holding no maps would pass with nothing checked.
    EXPECT_GT(maps, 0);
}

/*
 * Reads a directory of Tiled JSON maps and turns them into two ordered chains of floors, a main
 * and a hidden one. ReadMaps parses the files into Map records; LoadChain adds exits from its
 * links, picks the entries and lets Follow walk from exit to exit, with MakeFloor condensing each
 * map on the way. The order of objects in the file matters throughout, because it numbers the
 * encounter lines and decides which exit is taken. CheckExits reads the same maps separately and
 * reports start points and exits that don't resolve. Problems are collected as text, so one bad
 * map doesn't stop the rest.
 */
#include "tools/sim/SimChain.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace Sim {
namespace {

// Divides the file's coordinates, so positions and walking distances come out in tiles.
constexpr float kTile = 32.0f;

struct Obj {
    std::string type;
    std::string name;
    float x = 0, y = 0;  // centre, world units (y down, as in the file: only distances matter)
    std::map<std::string, json> props;

    bool Has(const std::string& k) const { return props.count(k) != 0; }
    // A property of the wrong type counts as missing: the text "5" gives the fallback, not 5.
    double Num(const std::string& k, double fallback) const {
        auto it = props.find(k);
        if (it == props.end() || !it->second.is_number()) return fallback;
        return it->second.get<double>();
    }
    std::string Str(const std::string& k) const {
        auto it = props.find(k);
        if (it == props.end() || !it->second.is_string()) return {};
        return it->second.get<std::string>();
    }
};

// A way out of a map. The point is an index into the target map's startPointList, not into that of
// the map the exit stands on.
struct Exit {
    std::string name;
    std::string target;
    int point = 0;
    int checkLevel = 0;
    float x = 0, y = 0;
};

struct Map {
    std::string name;
    std::map<std::string, json> props;
    std::vector<Obj> objects;  // in file order
    std::vector<Exit> exits;
    // Keyed by index in startNames. A listed name without a StartPoint object has no entry, so the
    // keys can have gaps.
    std::map<int, std::pair<float, float>> startPoints;
    std::vector<std::string> startNames;  // the startPointList
};

// Flattens Tiled's array of name and value entries into a map; if a name occurs twice, the later
// entry wins. A missing or malformed array gives an empty map.
std::map<std::string, json> ReadProps(const json& holder) {
    std::map<std::string, json> out;
    if (!holder.contains("properties") || !holder["properties"].is_array()) return out;
    for (const json& p : holder["properties"]) {
        if (p.contains("name") && p.contains("value")) out[p["name"].get<std::string>()] = p["value"];
    }
    return out;
}

// Descends into group layers at the place where they occur, so objects inside groups keep their
// file order among the others.
void CollectObjects(const json& layers, std::vector<Obj>& out) {
    for (const json& layer : layers) {
        if (layer.value("type", "") == "group" && layer.contains("layers"))
            CollectObjects(layer["layers"], out);
        if (layer.value("type", "") != "objectgroup" || !layer.contains("objects")) continue;
        for (const json& o : layer["objects"]) {
            Obj obj;
            obj.type = o.value("type", "");
            obj.name = o.value("name", "");
            // The object's kind may be stored under "class" instead of "type"; the rest of the
            // code looks at type alone.
            if (obj.type.empty()) obj.type = o.value("class", "");
            const float w = o.value("width", 0.0f), h = o.value("height", 0.0f);
            // Moves from the object's corner to its centre before scaling: x 64 with width 32
            // gives 80 / 32 = 2.5. Point objects have no size and stay where they are.
            obj.x = (o.value("x", 0.0f) + w / 2) / kTile;
            obj.y = (o.value("y", 0.0f) + h / 2) / kTile;
            obj.props = ReadProps(o);
            out.push_back(std::move(obj));
        }
    }
}

std::optional<Map> ReadMap(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    // The false turns off parse exceptions; broken JSON comes back as a discarded value, which the
    // next line maps to nullopt.
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("layers")) return std::nullopt;
    Map m;
    m.name = file.stem().string();
    m.props = ReadProps(j);
    CollectObjects(j["layers"], m.objects);
    // Start points are numbered by the map's startPointList (their names, in order).
    std::vector<std::string>& startNames = m.startNames;
    if (auto it = m.props.find("startPointList"); it != m.props.end() && it->second.is_string()) {
        const std::string list = it->second.get<std::string>();
        std::size_t from = 0;
        // Splits at each '|' and keeps empty parts, because exits refer to names by position:
        // "a||b" gives a, an empty name and b, so b stays number 2.
        while (true) {
            const std::size_t at = list.find('|', from);
            startNames.push_back(list.substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos) break;
            from = at + 1;
        }
    }
    for (const Obj& o : m.objects) {
        if (o.type == "MoveFloor" || o.type == "MoveFlooeLimit" || o.type == "Uramen") {
            Exit e;
            e.name = o.name;
            e.target = o.Str("nextFloorName");
            e.point = static_cast<int>(o.Num("nextFloorPointNum", 0));
            // The level gate is read for this one type; on the other exits a checkLevel property
            // is ignored and the gate is 0.
            e.checkLevel = o.type == "MoveFlooeLimit" ? static_cast<int>(o.Num("checkLevel", 0)) : 0;
            e.x = o.x;
            e.y = o.y;
            m.exits.push_back(e);
        } else if (o.type == "StartPoint") {
            // No early exit from the loop: a name listed twice gives both numbers the same
            // position.
            for (std::size_t n = 0; n < startNames.size(); ++n) {
                if (startNames[n] == o.name) m.startPoints[static_cast<int>(n)] = {o.x, o.y};
            }
        }
    }
    return m;
}

// The map's value of a LineCanvas field: a map property, or a property of a LineCanvas
// object.
double CanvasValue(const Map& m, const std::string& key, double fallback) {
    // A numeric map property comes first. Otherwise the first LineCanvas object that has the key
    // decides, and a non-numeric value there yields the fallback.
    auto it = m.props.find(key);
    if (it != m.props.end() && it->second.is_number()) return it->second.get<double>();
    for (const Obj& o : m.objects) {
        if (o.type == "LineCanvas" && o.Has(key)) return o.Num(key, fallback);
    }
    return fallback;
}

// Condenses one map into a Floor. The gate belongs to the exit that led here, not to one on this
// map; down is the exit taken next, or null on the last floor of a chain.
Floor MakeFloor(const Map& m, int arrivalPoint, const Exit* down, int gate) {
    Floor f;
    f.name = m.name;
    f.gateLevel = gate;
    const int start = static_cast<int>(CanvasValue(m, "mapMonsterStartNum", 0));
    f.mapRareNumber = static_cast<int>(CanvasValue(m, "mapRareNumber", 0));
    f.mapRareRate = static_cast<float>(CanvasValue(m, "mapRareRate", 0));
    for (const Obj& o : m.objects) {
        if (o.type == "ChangeLine") {
            Line l;
            l.level = static_cast<int>(o.Num("level", 1));
            // The index counts lines already stored, so rows follow file order: with a start
            // number of 10, the first line gets rows 10 and 11, the second 11 and 12.
            const int i = static_cast<int>(f.lines.size());
            l.minRow = start + i;
            l.maxRow = start + i + 1;
            // The fallback of -1 keeps a line without its own rate distinct from one with a rate
            // of 0.
            l.rareRate = static_cast<float>(o.Num("rareRate", -1));
            l.rareEnemyNum = static_cast<int>(o.Num("rareEnemyNum", 0));
            f.lines.push_back(l);
        } else if (o.type == "BossObject") {
            f.bosses.push_back(static_cast<int>(o.Num("bossTableNumber", 0)));
        } else if (o.type == "GirlNPC") {
            f.girls.push_back({static_cast<int>(o.Num("getGirlNumber", 0)),
                               static_cast<int>(o.Num("minAppearNum", 0)),
                               static_cast<int>(o.Num("maxAppearNum", 0))});
        } else if (o.type == "YomeiNPC") {
            f.yomei.push_back(
                {static_cast<int>(o.Num("indexNumber", 0)), static_cast<float>(o.Num("syutugenRate", 100))});
        } else if (o.type == "GoldObject") {
            f.pickups.push_back({Pickup::Kind::Gold, static_cast<int>(o.Num("indexNum", 0)),
                                 static_cast<int>(o.Num("goldAmount", 0))});
        } else if (o.type == "CrystalObject") {
            f.pickups.push_back({Pickup::Kind::Crystal, static_cast<int>(o.Num("indexNum", 0)),
                                 static_cast<int>(o.Num("crystalAmount", 0))});
        } else if (o.type == "OneDropItem") {
            f.pickups.push_back({Pickup::Kind::OneDrop, static_cast<int>(o.Num("oneDropItemNumber", 0)),
                                 static_cast<int>(o.Num("amount", 0))});
        } else if (o.type == "TutorialLine") {
            f.tutorials.push_back(static_cast<int>(o.Num("tutorialNum", 0)));
        }
    }
    // The lines keep the map's order, which numbers their enemy rows; the maps list them
    // in the order the hero walks through them.
    float sx = 0, sy = 0;
    // Walking starts at the arrival point; if that number has no position, the lowest-numbered
    // start point is used, and without any the origin.
    auto sp = m.startPoints.find(arrivalPoint);
    if (sp != m.startPoints.end()) {
        sx = sp->second.first;
        sy = sp->second.second;
    } else if (!m.startPoints.empty()) {
        sx = m.startPoints.begin()->second.first;
        sy = m.startPoints.begin()->second.second;
    }
    // Adds the horizontal and vertical distance: from (2, 3) to an exit at (10, 7) is 8 + 4 = 12
    // tiles. Without an exit, walkLength keeps its default.
    if (down) f.walkLength = std::fabs(down->x - sx) + std::fabs(down->y - sy);
    return f;
}

// Follow never takes an exit to these scenes, which keeps a chain from leading back out of the
// field.
bool IsHub(const std::string& scene) {
    return scene == "Town1" || scene == "Tengoku";
}

// Walks from the entry through the first usable exit of each map. It ends because an exit to a
// visited scene is never taken and the set of maps is finite. The visited set belongs to the
// caller, so a second walk doesn't continue into floors the first one covered.
std::vector<Floor> Follow(std::map<std::string, Map>& maps, const std::string& entry, int entryPoint,
                          std::set<std::string>& visited, std::vector<std::string>& errors) {
    std::vector<Floor> out;
    std::string scene = entry;
    int arrival = entryPoint;
    int gate = 0;
    while (!scene.empty()) {
        auto it = maps.find(scene);
        if (it == maps.end()) {
            // The floors gathered so far are still returned, along with the error.
            errors.push_back("no map for scene " + scene);
            break;
        }
        // Marked before the exits are scanned, so an exit back to the same map is skipped too.
        visited.insert(scene);
        Map& m = it->second;
        const Exit* down = nullptr;
        for (const Exit& e : m.exits) {
            if (!IsHub(e.target) && !visited.count(e.target)) {
                down = &e;
                break;
            }
        }
        out.push_back(MakeFloor(m, arrival, down, gate));
        if (!down) break;
        // Arrival point and gate are carried along with the scene, as they describe how the next
        // floor is entered.
        scene = down->target;
        arrival = down->point;
        gate = down->checkLevel;
    }
    return out;
}

std::map<std::string, Map> ReadMaps(const std::filesystem::path& mapsDir, std::vector<std::string>& errors) {
    std::map<std::string, Map> maps;
    std::error_code ec;
    // With the error code, a directory that can't be opened gives an empty loop instead of an
    // exception, and is reported below.
    for (const auto& de : std::filesystem::directory_iterator(mapsDir, ec)) {
        if (de.path().extension() != ".json") continue;
        if (auto m = ReadMap(de.path()))
            maps[m->name] = std::move(*m);
        else
            errors.push_back("map " + de.path().stem().string() + ": not a Tiled map");
    }
    if (ec) errors.push_back("cannot read " + mapsDir.string());
    return maps;
}

}  // namespace

// An empty result means that no problem was found. A map that can't be read is reported once
// itself and again for each exit leading to it.
std::vector<std::string> CheckExits(const std::filesystem::path& mapsDir) {
    std::vector<std::string> errors;
    const std::map<std::string, Map> maps = ReadMaps(mapsDir, errors);
    for (const auto& [name, m] : maps) {
        for (const std::string& sp : m.startNames) {
            bool found = false;
            for (const Obj& o : m.objects) found |= o.type == "StartPoint" && o.name == sp;
            if (!found)
                errors.push_back("map " + name + ": start point " + sp +
                                 " of startPointList is not on the map");
        }
        for (const Exit& e : m.exits) {
            const std::string where =
                "map " + name + ", object " + (e.name.empty() ? "(unnamed)" : e.name) + ": ";
            auto target = maps.find(e.target);
            if (target == maps.end()) {
                errors.push_back(where + "exit to scene \"" + e.target + "\" which has no map");
                continue;
            }
            // Checked against the target's list of names: with three names, points 0 to 2 are
            // accepted. Whether those names stand on the target map is covered by the loop above,
            // when it reaches that map.
            if (e.point < 0 || e.point >= static_cast<int>(target->second.startNames.size())) {
                errors.push_back(where + "exit to start point " + std::to_string(e.point) + " of " +
                                 e.target + ", which lists " +
                                 std::to_string(target->second.startNames.size()));
            }
        }
    }
    return errors;
}

// Links must be merged into the exits before the chains are followed, since Follow sees nothing
// but the maps.
Chain LoadChain(const std::filesystem::path& mapsDir, const std::string& entry,
                const std::string& hiddenEntry, const std::vector<Link>& links) {
    Chain chain;
    std::map<std::string, Map> maps = ReadMaps(mapsDir, chain.errors);
    // Exits not yet on the maps stand at the far end of the floor's encounter lines.
    for (const Link& l : links) {
        auto it = maps.find(l.from);
        if (it == maps.end()) continue;
        bool present = false;
        // An exit already on the map wins over a link to the same target, and keeps its own point,
        // level and position.
        for (const Exit& e : it->second.exits) present |= e.target == l.to;
        if (present) continue;
        Exit e;
        e.target = l.to;
        e.point = l.point;
        e.checkLevel = l.checkLevel;
        float sx = 0, sy = 0;
        if (!it->second.startPoints.empty()) std::tie(sx, sy) = it->second.startPoints.begin()->second;
        // Starts below zero so that the first ChangeLine is taken even at distance 0. On a tie the
        // earlier line stays; without lines the exit remains at (0, 0).
        float far = -1.0f;
        for (const Obj& o : it->second.objects) {
            if (o.type != "ChangeLine") continue;
            const float d = std::fabs(o.x - sx) + std::fabs(o.y - sy);
            if (d > far) {
                far = d;
                e.x = o.x;
                e.y = o.y;
            }
        }
        // Placed in front because Follow takes the first usable exit, so the link comes before the
        // map's own exits. Of several links added to one map, the last is tried first.
        it->second.exits.insert(it->second.exits.begin(), e);
    }
    // Shared by both walks, so their order matters: the main chain claims its floors first, and
    // the hidden one stops where it would run into them.
    std::set<std::string> visited;
    // The town's own exits name the entries when the town is shipped; the arguments are the
    // fallbacks.
    std::string mainEntry = entry, hidden = hiddenEntry;
    int mainPoint = 0, hiddenPoint = 0;
    // The town is consulted only for an entry whose argument is empty; a given name is used as it
    // is, with start point 0. If several town objects match, the last in file order decides.
    if (auto town = maps.find("Town1"); town != maps.end()) {
        for (const Obj& o : town->second.objects) {
            if (o.type == "Uramen" && hiddenEntry.empty()) {
                hidden = o.Str("nextFloorName");
                hiddenPoint = static_cast<int>(o.Num("nextFloorPointNum", 0));
            }
            if ((o.type == "MoveFloor" || o.type == "MoveFlooeLimit") && entry.empty()) {
                mainEntry = o.Str("nextFloorName");
                mainPoint = static_cast<int>(o.Num("nextFloorPointNum", 0));
            }
        }
    }
    // Without them in the town, the field's first floors.
    if (mainEntry.empty()) mainEntry = "Floor1";
    if (hidden.empty()) hidden = "Uramen1";
    if (!mainEntry.empty()) chain.main = Follow(maps, mainEntry, mainPoint, visited, chain.errors);
    if (!hidden.empty()) chain.hidden = Follow(maps, hidden, hiddenPoint, visited, chain.errors);
    return chain;
}

}  // namespace Sim

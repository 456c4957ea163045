/*
 * Holds one pending scene request and turns a scene name into live objects, either by running a
 * registered builder or by reading a Tiled JSON map. LoadScene and LoadSceneAsync only note the
 * request; ProcessPending later hands it to LoadNow. For a map, tilesets are read first, then
 * layers and objects, then controllers, all gathered in a MapContext. The running scene is cleared
 * only once the whole map has been built, so a map that fails to load leaves it in place.
 */
#include "engine/SceneManager.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/MapTypeRegistry.h"
#include "engine/Paths.h"
#include "engine/Physics.h"
#include "engine/RunStatic.h"
#include "engine/Sprites.h"
#include "engine/TileLayer.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// What the program registers: its scenes and who hears of a failed load.
struct Registered {
    std::map<std::string, SceneManager::SceneBuilder, std::less<>> builders;
    std::function<void(const std::string&)> errorHandler;
};
// The scene of the run.
struct State {
    std::string active;
    std::string lastError;
    // Null while a scene made by a builder is active, since only maps have properties.
    std::unique_ptr<MapObjectData> mapProperties;
    std::string pending;
    // -1 means no request, 0 means load at the next ProcessPending, and a positive value is the
    // number of calls to let pass first.
    int pendingFrames = -1;
};
// Registered with Owner::Program, so RunStatics::ResetEngine skips it and the builders and the
// error handler outlive an engine restart.
RegistryStatic<Registered> g_registered{"SceneManager::registered"};
// State holds a unique_ptr and cannot be copied, so RunStatic keeps no initial copy and resets it
// by assigning State(). The member initialisers are therefore the reset values, pendingFrames = -1
// included.
EngineStatic<State> g_state{"SceneManager::state"};
Registered& R() {
    return g_registered.get();
}
State& S() {
    return g_state.get();
}

// The resource root that holds `file` (empty when none does).
fs::path RootOf(const fs::path& file) {
    std::error_code ec;
    const fs::path canon = fs::weakly_canonical(file, ec);
    for (const auto& root : Paths::AssetRoots()) {
        const fs::path r = fs::weakly_canonical(root, ec);
        const std::string rs = r.generic_string();
        const std::string fsr = canon.generic_string();
        // The '/' check keeps a root "/data/assets" from claiming "/data/assets2/a.json", which
        // shares its leading characters. An empty root string, as left by a failed
        // weakly_canonical, is skipped.
        if (!rs.empty() && fsr.size() > rs.size() && fsr.compare(0, rs.size(), rs) == 0 &&
            fsr[rs.size()] == '/')
            return r;
    }
    return {};
}

// The resource path (without extension) of `relative` as written in the file `from`, so
// that a tileset or picture named relative to a map is found in any resource root
// ("maps/../tiles/town.json" -> "tiles/town").
std::string ResourcePathOf(const fs::path& from, const std::string& relative) {
    std::error_code ec;
    const fs::path root = RootOf(from);
    fs::path dir = from.parent_path();
    if (!root.empty()) dir = fs::relative(fs::weakly_canonical(dir, ec), root, ec);
    fs::path p = (dir / relative).lexically_normal();
    p.replace_extension();
    // A path that climbs above the root keeps leading "../" parts after normalising; they are
    // dropped. From "maps", "../../art/x.png" becomes "../art/x.png" and ends as "art/x".
    std::string s = p.generic_string();
    while (s.rfind("../", 0) == 0) s = s.substr(3);
    return s;
}

// Adds Tiled's custom properties to d. Entries without a name or value are skipped, and a repeated
// name keeps the last value. A number or bool whose value has the wrong JSON type becomes 0 or
// false instead of failing the map.
void ReadProperties(const json& j, MapObjectData& d) {
    if (!j.contains("properties") || !j["properties"].is_array()) return;
    for (const auto& p : j["properties"]) {
        if (!p.contains("name") || !p.contains("value")) continue;
        MapObjectData::Value v;
        const std::string type = p.value("type", "string");
        const json& val = p["value"];
        if (type == "int" || type == "object") {
            v.kind = MapObjectData::Value::Kind::Int;
            v.number = val.is_number() ? val.get<double>() : 0.0;
        } else if (type == "float") {
            v.kind = MapObjectData::Value::Kind::Float;
            v.number = val.is_number() ? val.get<double>() : 0.0;
        } else if (type == "bool") {
            v.kind = MapObjectData::Value::Kind::Bool;
            v.boolean = val.is_boolean() && val.get<bool>();
        } else {
            v.kind = MapObjectData::Value::Kind::String;
            // Types not handled above also land here as text; a value that is not a JSON string is
            // kept as its JSON source.
            v.text = val.is_string() ? val.get<std::string>() : val.dump();
        }
        d.properties[p["name"].get<std::string>()] = std::move(v);
    }
}

// Working state of one map load, passed through the readers below. It owns the finished objects
// until LoadNow attaches them, so an exception on the way destroys them along with it.
struct MapContext {
    std::string mapName;
    fs::path file;
    fs::path root;
    float tileW = 32, tileH = 32;
    int heightTiles = 0;
    std::vector<TileLayer::Tileset> tilesets;
    std::set<std::uint32_t> solidGids;  // tiles whose tileset marks them "solid"
    std::vector<std::unique_ptr<GameObject>> built;
    // Each tile layer takes the next number, across nested groups too: the first gets -1000, the
    // second -999. Object layers use none.
    int drawOrder = -1000;
};

[[noreturn]] void MapFail(const MapContext& m, const std::string& what) {
    throw MapLoadError("map " + m.mapName + ": " + what);
}

// Must run before BuildLayers, which hands the tilesets to every tile layer and uses solidGids to
// decide on walls.
void ReadTilesets(const json& map, MapContext& m) {
    if (!map.contains("tilesets")) return;
    for (const auto& tsRef : map["tilesets"]) {
        TileLayer::Tileset ts;
        // Read from the map's own entry, because def is replaced below when the tileset is an
        // external file, and the first gid belongs to the map's reference.
        ts.firstGid = tsRef.value("firstgid", 1u);
        json def = tsRef;
        fs::path defFile = m.file;
        if (tsRef.contains("source")) {
            const std::string source = tsRef["source"].get<std::string>();
            fs::path src = m.file.parent_path() / source;
            std::error_code ec;
            if (!fs::exists(src, ec)) {
                // Generated tilesets live in another resource root: find them by resource path.
                const std::string res = ResourcePathOf(m.file, source);
                const std::string ext = fs::path(source).extension().string();
                if (auto found = Paths::FindResource(res, ext)) src = *found;
            }
            auto text = Paths::ReadFile(src);
            if (!text) MapFail(m, "tileset " + source + " cannot be found");
            std::string why;
            def = ParseJsonLimited(*text, &why);
            if (def.is_discarded()) MapFail(m, "tileset " + src.string() + " is " + why);
            // A picture is named relative to the file that mentions it, so for an external tileset
            // the base moves from the map to the tileset file.
            defFile = src;
        }
        ts.tileWidth = def.value("tilewidth", 32);
        ts.tileHeight = def.value("tileheight", 32);
        ts.columns = std::max(1, def.value("columns", 1));
        ts.tileCount = def.value("tilecount", 0);
        ts.margin = def.value("margin", 0);
        ts.spacing = def.value("spacing", 0);
        if (def.contains("image") && def["image"].is_string()) {
            ts.image = Sprites::Load(ResourcePathOf(defFile, def["image"].get<std::string>()));
        }
        if (def.contains("tiles") && def["tiles"].is_array()) {
            for (const auto& tile : def["tiles"]) {
                MapObjectData tp;
                ReadProperties(tile, tp);
                // Tile ids are local to the tileset, while layers store global ones: with firstgid
                // 257, tile 3 is recorded as 260.
                if (tp.GetBoolOr("solid", false)) m.solidGids.insert(ts.firstGid + tile.value("id", 0u));
            }
        }
        m.tilesets.push_back(ts);
    }
}

// Converts map pixels, with y pointing down from the top, to world units of one tile with y
// pointing up from the bottom. In a map 20 tiles high with 32-pixel tiles, pixel (64, 96) becomes
// (2, 17), and the bottom edge at y = 640 becomes 0.
Vec2 ToWorld(const MapContext& m, double px, double py) {
    return {static_cast<float>(px / m.tileW), static_cast<float>(m.heightTiles - py / m.tileH)};
}

void BuildObject(const json& o, const std::string& layerName, MapContext& m) {
    MapObjectData d;
    d.mapName = m.mapName;
    d.layer = layerName;
    d.id = o.value("id", 0);
    d.name = o.value("name", "");
    d.type = o.value("type", "");
    // An object may carry its type under "class" instead; "type" wins when both are filled.
    if (d.type.empty()) d.type = o.value("class", "");
    d.visible = o.value("visible", true);
    ReadProperties(o, d);
    const double x = o.value("x", 0.0), y = o.value("y", 0.0);
    const double w = o.value("width", 0.0), h = o.value("height", 0.0);
    d.size = {static_cast<float>(w / m.tileW), static_cast<float>(h / m.tileH)};
    if (o.contains("gid")) {
        // Tile objects are anchored at their lower-left corner.
        const Vec2 ll = ToWorld(m, x, y);
        d.position = {ll.x + d.size.x * 0.5f, ll.y + d.size.y * 0.5f};
    } else {
        // Other objects are anchored at the top left, so the centre lies below the anchor, not
        // above it. With a height of 10 tiles of 32 pixels, a 64x32 object at (32, 64) is centred
        // at (2, 7.5); as a tile object it would be at (2, 8.5).
        const Vec2 tl = ToWorld(m, x, y);
        d.position = {tl.x + d.size.x * 0.5f, tl.y - d.size.y * 0.5f};
    }
    for (const char* key : {"polyline", "polygon"}) {
        if (!o.contains(key)) continue;
        // Points are stored relative to the object's x and y, so these are added before conversion
        // and d.points holds world positions.
        for (const auto& pt : o[key])
            d.points.push_back(ToWorld(m, x + pt.value("x", 0.0), y + pt.value("y", 0.0)));
    }

    // An object without a type needs no factory: with "solid" set it becomes a plain wall,
    // otherwise it is ignored.
    if (d.type.empty()) {
        if (d.GetBoolOr("solid", false)) {
            auto wall = std::make_unique<GameObject>(d.name.empty() ? "Wall" : d.name);
            wall->SetPosition(d.position);
            BodyDef def;
            // The minimum keeps the body's size above zero for objects drawn without width or
            // height.
            def.size = {std::max(d.size.x, 0.01f), std::max(d.size.y, 0.01f)};
            wall->AddBody(def);
            m.built.push_back(std::move(wall));
        }
        return;
    }
    const MapTypeRegistry::Factory* f = MapTypeRegistry::Find(d.type);
    // The factory is dereferenced further down, so Fail must not return here.
    if (!f) d.Fail("unknown object type " + d.type);
    std::unique_ptr<GameObject> obj;
    try {
        obj = (*f)(d);
    } catch (const MapLoadError&) {
        // Already a map error, so it goes on unchanged; the text of other exceptions is passed
        // through d.Fail.
        throw;
    } catch (const std::exception& e) {
        d.Fail(e.what());
    }
    if (!obj) return;  // the factory chose to build nothing
    // The map's name is used only while the object still has the name "GameObject", so a name
    // chosen by the factory wins.
    if (obj->Name() == "GameObject" && !d.name.empty()) obj->SetName(d.name);
    // A local position of exactly (0, 0) counts as not set by the factory and is replaced by the
    // map's position.
    if (obj->LocalPosition() == Vec2{}) obj->SetLocalPosition(d.position);
    if (!d.visible) obj->SetActive(false);
    m.built.push_back(std::move(obj));
}

// Walks the layers in file order and calls itself for groups, sharing one context. Layer types
// other than group, tilelayer and objectgroup are passed over.
void BuildLayers(const json& layers, MapContext& m) {
    for (const auto& layer : layers) {
        const std::string type = layer.value("type", "");
        const std::string name = layer.value("name", "");
        if (type == "group") {
            if (layer.contains("layers")) BuildLayers(layer["layers"], m);
        } else if (type == "tilelayer") {
            // A layer with no "encoding" entry is accepted like "csv", since its data is then a
            // plain array of numbers.
            if (layer.contains("encoding") && layer["encoding"] != "csv") {
                MapFail(m,
                        "layer " + name +
                            ": only uncompressed CSV tile data is read (save the map with CSV layer format)");
            }
            std::vector<std::uint32_t> gids;
            // Gids are passed on unmasked, so the flip flags Tiled keeps in the top bits reach
            // TileLayer.
            for (const auto& g : layer.value("data", json::array())) gids.push_back(g.get<std::uint32_t>());
            auto tl = std::make_unique<TileLayer>(name, layer.value("width", 0), layer.value("height", 0),
                                                  std::move(gids), m.tilesets);
            tl->sortingOrder = m.drawOrder++;
            tl->opacity = layer.value("opacity", 1.0f);
            MapObjectData props;
            props.mapName = m.mapName;
            props.name = name;
            ReadProperties(layer, props);
            std::string lower = name;
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values, which bytes of non-ASCII names can be.
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower == "walls" || props.GetBoolOr("solid", false)) {
                tl->MakeWalls({});
            } else if (!m.solidGids.empty()) {
                // The branch above passes an empty set to make walls of a whole layer, so this
                // call must not be made when no tile is marked solid.
                tl->MakeWalls(m.solidGids);
            }
            if (!layer.value("visible", true)) tl->SetActive(false);
            m.built.push_back(std::move(tl));
        } else if (type == "objectgroup") {
            for (const auto& o : layer.value("objects", json::array())) BuildObject(o, name, m);
        }
    }
}

}  // namespace

namespace SceneManager {

// Registering a name again replaces its earlier builder.
void RegisterScene(std::string name, SceneBuilder build) {
    R().builders[std::move(name)] = std::move(build);
}

// Only records the request, so it can be called from code of the running scene. There is one slot:
// a later request replaces an earlier one.
void LoadScene(std::string name) {
    S().pending = std::move(name);
    S().pendingFrames = 0;
}

// Same slot as LoadScene, but the first ProcessPending only counts 1 down to 0 and the second one
// loads, leaving one call in between.
void LoadSceneAsync(std::string name) {
    S().pending = std::move(name);
    S().pendingFrames = 1;
}

bool HasPending() {
    return S().pendingFrames >= 0;
}

void ProcessPending() {
    State& s = S();
    if (s.pendingFrames < 0) return;
    if (s.pendingFrames > 0) {
        --s.pendingFrames;
        return;
    }
    // The request is taken out of the slot before loading, so a LoadScene made by a builder or an
    // Awake during LoadNow stays pending for the next call.
    s.pendingFrames = -1;
    const std::string name = std::move(s.pending);
    s.pending.clear();
    LoadNow(name);
}

namespace {
// Reports a failure without throwing, unlike MapFail. The error is stored before the handler runs,
// so the handler can already read it through LastError().
void Fail(const std::string& error, std::string* out) {
    S().lastError = error;
    Log::Error("scene load failed: {}", error);
    if (out) *out = error;
    if (R().errorHandler) R().errorHandler(error);
}
}  // namespace

// Loads at once, without touching a pending request. A registered builder takes precedence over a
// map file of the same name. Returns false after reporting through Fail; the active scene and its
// properties then stay as they were.
bool LoadNow(const std::string& name, std::string* error) {
    State& s = S();
    if (auto it = R().builders.find(name); it != R().builders.end()) {
        Engine::Get().ClearScene();
        // The name is set and the old map's properties are dropped before the builder runs, so the
        // builder sees the new state.
        s.active = name;
        s.mapProperties.reset();
        s.lastError.clear();
        it->second();
        return true;
    }
    const auto file = Paths::FindResource("maps/" + name, ".json");
    if (!file) {
        Fail("scene " + name + ": no map maps/" + name + ".json in the resource roots", error);
        return false;
    }
    MapContext m;
    m.mapName = name;
    m.file = *file;
    m.root = file->parent_path().parent_path();
    auto props = std::make_unique<MapObjectData>();
    try {
        const auto text = Paths::ReadFile(*file);
        if (!text) MapFail(m, "cannot read the file");
        // Runs on the raw text before the parser sees it; an empty reason means the text is within
        // the limits.
        if (const std::string reason = JsonLimits::Check(*text); !reason.empty()) MapFail(m, reason);
        json map;
        try {
            map = json::parse(*text);
        } catch (const json::exception& e) {
            // Rethrown through MapFail so that the message names the map.
            MapFail(m, std::string("broken JSON: ") + e.what());
        }
        if (!map.is_object()) MapFail(m, "not a Tiled map");
        m.tileW = map.value("tilewidth", 32.0f);
        m.tileH = map.value("tileheight", 32.0f);
        m.heightTiles = map.value("height", 0);
        props->mapName = name;
        props->name = name;
        ReadProperties(map, *props);
        ReadTilesets(map, m);
        BuildLayers(map.value("layers", json::array()), m);
        // The scene controllers, built from the map's own properties.
        if (props->Has("controllers")) {
            // Entries are separated by commas, with spaces around them removed: "A, B," gives A
            // and B, and empty entries are skipped.
            for (const std::string& type : props->GetStringList("controllers", ',')) {
                std::string t = type;
                while (!t.empty() && t.front() == ' ') t.erase(t.begin());
                while (!t.empty() && t.back() == ' ') t.pop_back();
                if (t.empty()) continue;
                // Each controller gets its own copy of the map's properties, with only type and
                // name changed to its own.
                MapObjectData c = *props;
                c.type = t;
                c.name = t;
                const MapTypeRegistry::Factory* f = MapTypeRegistry::Find(t);
                if (!f) c.Fail("unknown controller type " + t);
                if (auto obj = (*f)(c)) {
                    if (obj->Name() == "GameObject") obj->SetName(t);
                    m.built.push_back(std::move(obj));
                }
            }
        }
    } catch (const std::exception& e) {
        // Reached by every exception thrown while reading or building; the objects built so far
        // are destroyed with m on return.
        Fail(file->string() + ": " + e.what(), error);
        return false;
    }
    // Nothing below reports failure any more, so the old scene can go.
    Engine::Get().ClearScene();
    s.active = name;
    s.mapProperties = std::move(props);
    s.lastError.clear();
    GameObject& root = Engine::Get().SceneRoot();
    std::vector<GameObject*> attached;
    // Ownership moves to the scene root here, so raw pointers are kept for the Awake pass below.
    for (auto& obj : m.built) attached.push_back(root.Attach(std::move(obj), false));
    // Every object of the scene exists before the first Awake runs.
    for (GameObject* o : attached) GameObject::AwakeTree(o);
    Log::Info("scene {} loaded from {}", name, file->string());
    return true;
}

const std::string& ActiveSceneName() {
    return S().active;
}
// Null before the first map load, after Reset and in scenes made by a builder. The next successful
// load replaces the object, so don't keep the pointer across loads.
const MapObjectData* ActiveMapProperties() {
    return S().mapProperties.get();
}
// Empty once a load has succeeded; a failed one leaves its message here until the next load or
// reset.
const std::string& LastError() {
    return S().lastError;
}
// There is one handler; setting another replaces it, and an empty function turns the notice off.
void SetLoadErrorHandler(std::function<void(const std::string&)> handler) {
    R().errorHandler = std::move(handler);
}

// Clears the run's record only: scene objects, registered builders and the error handler stay. A
// pending request is dropped.
void Reset() {
    State& s = S();
    s.active.clear();
    s.lastError.clear();
    s.mapProperties.reset();
    s.pending.clear();
    s.pendingFrames = -1;
}

}  // namespace SceneManager

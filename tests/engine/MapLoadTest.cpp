/*
 * Writes small JSON maps into the test's root, loads them with SceneManager::LoadNow and looks at
 * the world that results. Map builds the JSON text around the objects a test passes in, and a
 * factory registered under "Gold" turns matching entries into Gold objects. The tests cover a good
 * load, loads that must fail without disturbing the active scene, and the order in which asset
 * roots are searched. Types have to be registered before the load that needs them, because the
 * fixture starts with an empty registry.
 */
#include <gmock/gmock.h>

#include "EngineFixture.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/TileLayer.h"

using ::testing::HasSubstr;

namespace {

class Gold : public GameObject {
public:
    // amount is required: an object without it makes the load fail, as the "Missing" case shows.
    // label is optional and falls back to "-".
    explicit Gold(const MapObjectData& d)
        : GameObject("Gold"), amount(d.GetInt("amount")), label(d.GetStringOr("label", "-")) {}
    int amount;
    std::string label;
};

// A 4 x 3 map: one wall row at the top, a Gold object at pixel (64, 32) of 32 x 32.
std::string Map(const std::string& objects, const std::string& mapProps = "[]") {
    // Both arguments are pasted in as raw JSON. objects is the inside of an array, entries without
    // brackets, while mapProps is a complete array with its brackets.
    return R"({"type":"map","width":4,"height":3,"tilewidth":32,"tileheight":32,"properties":)" + mapProps +
           R"(,"tilesets":[{"firstgid":1,"columns":2,"tilecount":4,"tilewidth":32,"tileheight":32,"image":"../tiles/none.png"}],
       "layers":[
         {"type":"tilelayer","name":"ground","width":4,"height":3,"data":[1,1,1,1, 1,1,1,1, 1,1,1,1]},
         {"type":"tilelayer","name":"walls","width":4,"height":3,"data":[2,2,2,2, 0,0,0,0, 0,0,0,0]},
         {"type":"objectgroup","name":"objects","objects":[)" +
           objects + "]}]}";
}

// The centre is pixel (80, 48), so in tiles x = 80 / 32 = 2.5 and, with y turned up, y = 3 - 48 /
// 32 = 1.5. There is no label here, so the fallback is tested too.
const char* kGold = R"({"id":7,"name":"gold1","type":"Gold","x":64,"y":32,"width":32,"height":32,
                        "properties":[{"name":"amount","type":"int","value":250}]})";

}  // namespace

TEST_F(EngineTest, MapObjectsAreBuiltByTheirTypeInWorldUnits) {
    MapTypeRegistry::Register("Gold", [](const MapObjectData& d) { return std::make_unique<Gold>(d); });
    MapTypeRegistry::Register("Ctl", [](const MapObjectData& d) {
        auto o = std::make_unique<GameObject>("Ctl");
        o->SetTag("bgm" + std::to_string(d.GetInt("bgmNumber")));
        return o;
    });
    // "Ctl" appears in no object layer: the controllers property alone gets it built. Its factory
    // reads bgmNumber from the map's own properties, which gives the tag "bgm3".
    WriteMap("M", Map(kGold, R"([{"name":"controllers","type":"string","value":"Ctl"},
                                  {"name":"bgmNumber","type":"int","value":3}])"));
    ASSERT_TRUE(SceneManager::LoadNow("M"));
    auto* g = Engine::FindObjectOfType<Gold>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->amount, 250);
    EXPECT_EQ(g->label, "-");
    // Pixel (64, 32) from the top of a 3-tile map, 1 x 1: centre (2.5, 1.5) with y up.
    EXPECT_EQ(g->Position(), (Vec2{2.5f, 1.5f}));
    ASSERT_NE(Engine::Find("Ctl"), nullptr);
    EXPECT_EQ(Engine::Find("Ctl")->Tag(), "bgm3");
    EXPECT_EQ(SceneManager::ActiveMapProperties()->GetInt("bgmNumber"), 3);
    // The wall layer became bodies; the ground layer did not.
    auto layers = Engine::FindObjectsOfType<TileLayer>();
    // The layers come back in file order, ground first and walls second.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->BodyCount(), 0u);
    EXPECT_EQ(layers[1]->BodyCount(), 1u);  // one run of four cells
}

TEST_F(EngineTest, BrokenMapsFailNamingFileAndObjectAndTheGameStaysWhereItWas) {
    MapTypeRegistry::Register("Gold", [](const MapObjectData& d) { return std::make_unique<Gold>(d); });
    // A good map goes first, so that there is an active scene which the failed loads could damage.
    WriteMap("Good", Map(kGold));
    ASSERT_TRUE(SceneManager::LoadNow("Good"));
    Log::SetQuiet(true);
    struct Case {
        const char* name;
        std::string json;
        const char* expected;
    };
    // The cases fail at different points: an unregistered type, a missing property, a value of the
    // wrong type and JSON that is cut short. The second object has no name, so its message
    // identifies it by id and type, "#4 Gold".
    const Case cases[] = {
        {"Unknown", Map(R"({"id":3,"name":"stairs","type":"Stairs","x":0,"y":0})"),
         "map Unknown, object stairs: unknown object type Stairs"},
        {"Missing", Map(R"({"id":4,"type":"Gold","x":0,"y":0})"),
         "map Missing, object #4 Gold: missing property amount"},
        {"Mistyped",
         Map(R"({"id":5,"name":"g","type":"Gold","x":0,"y":0,"properties":[{"name":"amount","type":"string","value":"many"}]})"),
         "map Mistyped, object g: property amount is not an integer"},
        {"Broken", "{\"type\":\"map\",", "map Broken: broken JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteMap(c.name, c.json);
        std::string error;
        EXPECT_FALSE(SceneManager::LoadNow(c.name, &error));
        EXPECT_THAT(error, HasSubstr(c.expected));
        EXPECT_THAT(error, HasSubstr(std::string(c.name) + ".json"));
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Good");
        // The Gold from the good map must still be alive, so a failed load may not clear the old
        // scene first.
        EXPECT_NE(Engine::FindObjectOfType<Gold>(), nullptr);
    }
    std::string error;
    EXPECT_FALSE(SceneManager::LoadNow("Nowhere", &error));
    EXPECT_THAT(error, HasSubstr("maps/Nowhere.json"));
    Log::SetQuiet(false);
}

TEST_F(EngineTest, AMapInTheOverrideRootReplacesTheShippedOne) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlane-override.XXXXXX").string();
    const std::filesystem::path over = mkdtemp(pattern.data());
    std::filesystem::create_directories(over / "maps");
    MapTypeRegistry::Register("Gold", [](const MapObjectData& d) { return std::make_unique<Gold>(d); });
    WriteMap("M", Map(kGold));
    std::ofstream(over / "maps" / "M.json") << Map(
        R"({"id":7,"type":"Gold","x":0,"y":0,"properties":[{"name":"amount","type":"int","value":9}]})");
    // The first root that has the file wins. Both hold maps/M.json, with 9 in over and 250 in
    // root, so reading 9 proves the order.
    Paths::SetAssetRoots({over, root});
    ASSERT_TRUE(SceneManager::LoadNow("M"));
    EXPECT_EQ(Engine::FindObjectOfType<Gold>()->amount, 9);
    // TearDown removes just the fixture's own root, so this second folder is cleaned up here.
    std::filesystem::remove_all(over);
}

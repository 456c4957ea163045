// Saves that were edited or broken on disk, met by the real game at start: they never
// crash or strand it; what cannot be read is kept aside, what is out of range is brought
// back into the range the game can reach, with a warning.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "game/battle/BattlePanel.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "tests/support/ScenarioGame.h"

namespace {

// Records warnings and errors while it lives.
struct Warnings {
    std::vector<std::string> lines;
    Warnings() {
        Log::SetCapture([this](Log::Level level, std::string_view m) {
            if (level >= Log::Level::Warn) lines.emplace_back(m);
        });
    }
    ~Warnings() { Log::SetCapture({}); }
    bool Has(const std::string& part) const {
        if (part.empty()) return true;
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// A game whose store holds `text` as the save when it starts.
ScenarioGame::Options StoredText(const std::string& name, const std::string& text) {
    const auto dir = std::filesystem::path(VORLANE_BINARY_DIR) / "scenarios" / name;
    std::filesystem::remove_all(dir);
    std::string error;
    if (!SettingsStore::Open(dir, &error)) throw std::runtime_error(error);
    SettingsStore::Current().SetString(SaveData::kTypeName, text);
    SettingsStore::CloseCurrent();
    ScenarioGame::Options o;
    o.name = name;
    o.fresh = false;
    return o;
}

std::string Nested(char open, char close, int depth, const std::string& inner) {
    return std::string(static_cast<std::size_t>(depth), open) + inner +
           std::string(static_cast<std::size_t>(depth), close);
}

// A fresh record's text with one key's value replaced.
std::string FreshWith(const std::string& from, const std::string& to) {
    std::string text = SaveData().ToJson();
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::invalid_argument(from);
    return text.replace(at, from.size(), to);
}

TEST(EditedSave, ATextTooDeepOrTooLargeIsKeptAsideAndTheGameStartsFresh) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::string deepArrays = Nested('[', ']', 100000, "1");
    std::string deepObjects;
    for (int i = 0; i < 100000; ++i) deepObjects += "{\"a\":";
    deepObjects += "1" + std::string(100000, '}');
    const std::vector<Case> cases = {
        {"deep_arrays", FreshWith("\"bgmBoolInt\":1", "\"bgmBoolInt\":1,\"x\":" + deepArrays)},
        {"deep_objects", FreshWith("\"bgmBoolInt\":1", "\"bgmBoolInt\":1,\"x\":" + deepObjects)},
        {"deep_field", FreshWith("\"pointList\":[0,0,0,0,0,0,0]", "\"pointList\":" + deepArrays)},
        {"too_large", FreshWith("\"heroName\":\"\"", "\"heroName\":\"" + std::string(9u << 20, 'a') + "\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Warnings log;
        ScenarioGame game(StoredText(std::string("edited_save_") + c.name, c.text));
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Town1");
        EXPECT_EQ(game.Save().heroSaveData.saveLevel, 1);
        SettingsStore& store = SettingsStore::Current();
        EXPECT_EQ(store.GetString("SaveData.unreadable.1"), c.text);
        EXPECT_TRUE(log.Has("\"SaveData.unreadable.1\"")) << c.name;
        // A second start finds the fresh record, not the broken text.
        game.Save().Save();
        game.Reboot();
        EXPECT_EQ(SettingsStore::Current().GetString("SaveData"), game.Save().ToJson());
        EXPECT_FALSE(SettingsStore::Current().Has("SaveData.unreadable.2"));
    }
}

TEST(EditedSave, ValuesOutOfTheGamesReachAreBroughtBackWithAWarning) {
    struct Case {
        const char* name;
        std::string from, to;
        std::function<bool(ScenarioGame&)> fixed;
        const char* warned;
    };
    const std::vector<Case> cases = {
        // The level climb stops at the curve's end instead of running for ever.
        {"exp", "\"totalExp\":0", "\"totalExp\":4611686018427387904,\"nextTotalExp\":12",
         [](ScenarioGame& g) {
             const HeroSaveData& h = g.Save().heroSaveData;
             return h.saveLevel == SaveData::kLevelMax && h.furiwakePoint == 5 * SaveData::kLevelMax - 5;
         },
         ""},
        // A level beyond the curve gives no wrapped stat points.
        {"level", "\"saveLevel\":1", "\"saveLevel\":2147483647,\"totalExp\":5,\"nextTotalExp\":99",
         [](ScenarioGame& g) {
             const HeroSaveData& h = g.Save().heroSaveData;
             return h.saveLevel == SaveData::kLevelMax && h.furiwakePoint == 5 * SaveData::kLevelMax - 5;
         },
         "heroSaveData.saveLevel"},
        {"points", "\"pointList\":[0,0,0,0,0,0,0]", "\"pointList\":[2147483647,2147483647,0,0,0,0,0]",
         [](ScenarioGame& g) { return g.Save().heroSaveData.furiwakePoint == 0; },
         "heroSaveData.pointList[0]"},
        // Indices stay within the tables that were loaded (40 weapons, not the list's 100).
        {"weapon", "\"buki_number\":0", "\"buki_number\":99999",
         [](ScenarioGame& g) {
             const CommonCanvas* cc = CommonCanvas::s_CommonCanvas;
             return g.Save().heroSaveData.buki_number < static_cast<int>(cc->bukiMasterTable.masters.size());
         },
         "heroSaveData.buki_number"},
        {"stage", "\"nowStageName\":\"Town1\"", "\"nowStageName\":\"NoSuchPlace\"",
         [](ScenarioGame& g) {
             return SceneManager::ActiveSceneName() == "Town1" &&
                    g.Save().heroSaveData.nowStageName == "Town1";
         },
         "NoSuchPlace"},
        // The town never opens a battle, whatever the gauge says.
        {"gauge", "\"battleLimit\":100.0", "\"battleLimit\":-5.0",
         [](ScenarioGame& g) {
             g.Seconds(3.0f);
             return !PanelHost::Get<BattlePanel>()->IsOpen();
         },
         "heroSaveData.battleLimit"},
        {"name", "\"heroName\":\"\"", "\"heroName\":\"ab\xff\xc3(\"",
         [](ScenarioGame& g) {
             // Written back at once: the store (and so the export) holds valid UTF-8.
             const std::string stored = SettingsStore::Current().GetString("SaveData");
             return g.Save().playerSaveData.heroName == "ab\xef\xbf\xbd\xef\xbf\xbd(" &&
                    stored.find(R"("heroName":"ab\ufffd\ufffd(")") != std::string::npos;
         },
         "playerSaveData.heroName"},
        {"long_name", "\"heroName\":\"\"", "\"heroName\":\"" + std::string(5000, 'n') + "\"",
         [](ScenarioGame& g) { return g.Save().playerSaveData.heroName == std::string(256, 'n'); },
         "playerSaveData.heroName was 5000 bytes long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Warnings log;
        ScenarioGame game(StoredText(std::string("edited_value_") + c.name, FreshWith(c.from, c.to)));
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Town1");
        EXPECT_TRUE(c.fixed(game));
        EXPECT_TRUE(log.Has(c.warned)) << c.warned;
        EXPECT_FALSE(SettingsStore::Current().Has("SaveData.unreadable.1"));
    }
}

}  // namespace

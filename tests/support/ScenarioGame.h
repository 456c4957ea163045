#pragma once

// The real game for scenario tests: booted through the headless driver (virtual clock,
// null audio, Box2D) into a data folder of its own with a prepared save, on the game's
// assets or on one of the shared fixture sets under tests/support/fixtures/.
//
//     ScenarioGame game({.name = "menu_opens", .prepare = [](SaveData& s) { s.moneyData.gold = 500; }});
//     ASSERT_TRUE(game.Tap("CommonCanvas/menuButton"));
//     EXPECT_TRUE(game.WaitFor("CommonCanvas/menuPanel"));
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/GameDriver.h"

class SaveData;

class ScenarioGame {
public:
    struct Options {
        // The data folder: <build>/scenarios/<name> (each test its own name).
        std::string name;
        // Changes made to a default save record (then stored) before the game starts.
        std::function<void(SaveData&)> prepare;
        // Empty the data folder first (false: a player starting the game again).
        bool fresh = true;
        // A fixture set under tests/support/fixtures ("battle", "equipment", "heroine"),
        // searched before the game's own assets; empty: the game's assets only.
        std::string fixtures;
        std::string firstScene = "Load";
        std::uint64_t seed = 1;
        bool render = false;
        std::string server;  // online service URL; empty: the embedded backend
        // Frames run after the boot (the title and "Load" route to the first scene).
        int bootFrames = 10;
    };

    explicit ScenarioGame(Options options);
    ~ScenarioGame();

    // Ends the game and boots it again on the same data folder, as a player restarting.
    void Reboot();

    GameDriver& Driver() { return *m_driver; }
    const std::filesystem::path& DataDir() const { return m_dir; }
    SaveData& Save() const;

    void Frames(int n = 1);
    void Seconds(float s) { Frames(static_cast<int>(s * 30.0f + 0.5f)); }
    // Taps the widget at `path`, then runs one frame; false when it is not shown.
    bool Tap(const std::string& path);
    // Presses Esc, then runs one frame.
    void Escape();
    // Runs frames until the widget at `path` is shown (true) or `maxSeconds` pass (false).
    bool WaitFor(const std::string& path, float maxSeconds = 5.0f);
    // Runs frames until `done` holds or `maxSeconds` pass.
    bool WaitUntil(const std::function<bool()>& done, float maxSeconds = 5.0f);
    bool Shown(const std::string& path) const;
    std::string Text(const std::string& path) const;
    template <class T>
    T* Get(const std::string& path) const {
        return dynamic_cast<T*>(m_driver->Find(path));
    }
    // Whether the button at `path` is shown and can be pressed.
    bool Enabled(const std::string& path) const;

    // A fixture set's folder (tests/support/fixtures/<set>).
    static std::filesystem::path Fixtures(const std::string& set);

private:
    void Boot();
    Options m_options;
    std::filesystem::path m_dir;
    std::unique_ptr<GameDriver> m_driver;
};

#pragma once

// The real game through the headless driver (GameDriver: virtual clock, null audio, Box2D),
// over the fixture maps and tables of this folder (a plain floor, a floor with a boss, and
// a weapon and an armour row 0 strong enough for a fresh hero to win against low-level
// enemies and still fall to high-level ones, and enemy, boss and heroine tables of their
// own so that balancing the shipped ones does not move these numbers), with the steps a
// battle needs.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Math.h"

class BattlePanel;
class GameDriver;
class DesktopHost;
class SaveData;

class BattleGame {
public:
    struct Options {
        std::filesystem::path dataDir;
        std::uint64_t seed = 1;
        bool render = false;  // the off-screen software renderer instead of the null one
        // Changes made to the save record (then saved) before the boot reads it.
        std::function<void(SaveData&)> prepare;
    };

    explicit BattleGame(Options options);
    ~BattleGame();

    // Boots again on the same data folder, as a player restarting the game.
    void Reboot();

    // Runs frames (and draws each when rendering).
    void Frames(int n);
    void Seconds(float s) { Frames(static_cast<int>(s * 30.0f + 0.5f)); }
    // Presses and releases at the centre of the widget at `path`; false when it is not shown.
    bool Tap(const std::string& path);
    bool Shown(const std::string& path) const;
    void PressEscape();
    // The text of the text widget at `path`, markup included.
    std::string Text(const std::string& path) const;
    // Holds the stick in `direction` until the gauge opens a battle (or `maxSeconds` pass).
    bool WalkUntilBattle(Vec2 direction = {0, 1}, float maxSeconds = 20.0f);
    // Waits until the battle panel is open and waiting for the tap.
    bool WaitForBattlePanel(float maxSeconds = 5.0f);
    // Taps to start and lets the fight run until it ends and the result view shows.
    bool FightUntilResult(float maxSeconds = 60.0f);
    // Lets a running fight go on until a result view shows.
    bool WaitForResult(float maxSeconds = 60.0f);

    std::string SceneName() const;
    SaveData& Save() const;
    BattlePanel& Panel() const;
    DesktopHost& Host() const;
    int MusicNumber() const;
    // Whether sound effect `number` plays on one of the effect channels now.
    bool EffectPlaying(int number) const;

    static constexpr const char* kPanel = "CommonCanvas/battlePanel";

private:
    void Boot();
    Options m_options;
    std::unique_ptr<GameDriver> m_driver;
};

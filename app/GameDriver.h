#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"

class AudioDevice;
class SaveData;
class Widget;

// The real game without a window, on the virtual clock (exactly 1/30 s per frame), with
// null audio that still tracks its channels and Box2D physics. Scenario tests make one
// in-process; `vorlane --headless --script FILE` runs a script of the same steps.
// Only one driver lives at a time: it owns the engine and every static of the game.
class GameDriver {
public:
    struct Options {
        // Empty: an in-memory settings store and a private temporary data folder (for the
        // embedded backend, screenshots), removed when the driver ends; nothing persists.
        std::string dataDir;
        std::string assetsDir;  // designer overrides, searched first
        std::optional<std::uint64_t> seed;
        bool render = false;  // software renderer (needed for Screenshot)
        // Draw every frame as a window would (with `render`); otherwise a frame is drawn
        // only for a screenshot, since nothing else looks at the pixels headless.
        bool drawEachFrame = false;
        std::string firstScene;  // empty: the title
        std::string server;      // online service URL; empty: the settings' or the embedded one
        // Drive the game already running in a window (its engine, scenes and settings)
        // instead of starting one. The steps keep the virtual clock; after each frame this
        // draws it and hands the window's loop its turn (the browser must get its own).
        std::function<void()> attachedFrame;
    };

    explicit GameDriver(const Options& options);

    // The save record a player's installation holds before the game starts: `prepare` edits
    // a default record, which is then stored in the settings store of `dataDir`. Call it
    // with no driver alive. Throws std::runtime_error when the store cannot be opened.
    static void StoreSave(const std::string& dataDir, const std::function<void(SaveData&)>& prepare);
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // False (with the reason) when the game could not start (settings store in use, ...).
    bool Ok() const { return m_ok; }
    const std::string& Error() const { return m_error; }

    // --- steps ------------------------------------------------------------------------
    void Frames(int n = 1);
    void Press(Vec2 canvas);
    void Drag(Vec2 canvas);
    void Release(Vec2 canvas);
    // Press and release at a point, one frame each.
    void TapAt(Vec2 canvas);
    // Taps the centre of the widget at `path`; false when there is no such active widget.
    bool Tap(std::string_view path);
    // Holds the stick in `direction` (each axis -1..1, y up) for `frames` frames, then lets go.
    void Stick(Vec2 direction, int frames);
    void Type(const std::string& utf8);
    void PressEscape();
    bool Screenshot(const std::string& file);
    bool LoadScene(const std::string& name);
    // Stores a save's text, checked as `save import` checks it, and starts the game over
    // from its first scene with it; "" when stored, else why nothing was stored.
    std::string ImportSave(std::string text);

    // --- what a test reads -------------------------------------------------------------
    std::string WidgetTree();
    std::string SaveRecord();
    std::string SceneName() const;
    Widget* Find(std::string_view path) const;
    // The plain text of the text widget at `path` (markup removed); "" when missing.
    std::string Text(std::string_view path) const;
    bool IsActive(std::string_view path) const;
    AudioDevice& Audio();

    // Runs a script (see README, "Headless driver"); steps print to `out`, errors to `err`.
    // Returns 0 when every step succeeded, 1 at the first failing step.
    int RunScript(std::istream& script, std::ostream& out, std::ostream& err);

private:
    std::string m_tempDataDir;  // made when no data folder was given
    bool m_ok = false;
    bool m_render = false;
    bool m_drawEachFrame = false;
    std::function<void()> m_attachedFrame;
    std::string m_error;
};

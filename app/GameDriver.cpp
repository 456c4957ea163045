/*
 * Runs the real game one step at a time from code or from a script. The constructor either boots
 * the whole game (statics, asset and data folders, settings store, engine, layers, first scene)
 * or, given an attached frame callback, takes the running one as it is. Input methods queue an
 * event or set the stick and then call Frames, which advances the virtual clock and lets the game
 * see the input. RunScript turns each line of text into calls to these same methods and stops at
 * the first failure. The destructor takes down only what the constructor started.
 */
#include "app/GameDriver.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/Composition.h"
#include "app/ToolCommands.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/UIText.h"
#include "engine/Widget.h"
#include "engine/sdl/SdlBackends.h"
#include "game/afterlife/MbaasManager.h"
#include "game/field/Hero.h"
#include "game/field/TouchPoint.h"
#include "game/shell/SaveData.h"
#include "game/shell/TitleMaster.h"

namespace {
// The fixed time step handed to the engine. RunScript's `seconds` step multiplies by 30 on its
// own, so the two numbers have to change together.
constexpr float kFrame = 1.0f / 30.0f;

// The override folder goes into the list ahead of the shipped roots because the order of the list
// decides which file of the same name wins. An empty name adds nothing.
std::vector<std::filesystem::path> Roots(const std::string& assetsDir) {
    std::vector<std::filesystem::path> roots;
    if (!assetsDir.empty()) roots.emplace_back(assetsDir);
    for (auto& root :
         Paths::ShippedRoots(VORLANE_INSTALLED_ASSETS, {VORLANE_SOURCE_ASSETS, VORLANE_GENERATED_ASSETS}))
        roots.push_back(std::move(root));
    return roots;
}
}  // namespace

// Attaching forces m_render on, so Screenshot works even though options.render was left false,
// while m_drawEachFrame still needs both of its own options. A failed start returns early with
// m_ok false and the reason in m_error; the object is complete by then, so the destructor's
// teardown runs for it too.
GameDriver::GameDriver(const Options& options)
    : m_render(options.render || options.attachedFrame),
      m_drawEachFrame(options.render && options.drawEachFrame),
      m_attachedFrame(options.attachedFrame) {
    // The window has already set up folders, store, engine and scene, so the remaining options,
    // seed and server included, have no effect on an attached driver.
    if (m_attachedFrame) {
        m_ok = true;
        return;
    }
    ResetAllGameStatics();
    Paths::SetAssetRoots(Roots(options.assetsDir));
    if (options.dataDir.empty()) {
        SettingsStore::SetCurrent(SettingsStore::OpenInMemory());
        // mkdtemp replaces the six X's inside this string, so afterwards `pattern` holds the
        // folder's real name. The name is copied to m_tempDataDir only on success, which keeps the
        // destructor from deleting a folder that was not made here.
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlane-driver.XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            m_error = "cannot make a temporary data folder";
            return;
        }
        m_tempDataDir = pattern;
        Paths::SetDataDir(m_tempDataDir);
    } else {
        Paths::SetDataDir(options.dataDir);
        if (!SettingsStore::Open(options.dataDir, &m_error)) return;
    }
    Engine::Backends backends;
    // Without rendering the renderer stays unset, and Screenshot then answers false before it
    // reaches the engine.
    if (m_render) {
        backends.renderer = SdlBackends::MakeOffscreenRenderer(&m_error);
        if (!backends.renderer) return;
    }
    backends.physics = SdlBackends::MakeBox2dPhysics();
    Engine::Start(std::move(backends));
    // Seeded ahead of ComposeGame and the first scene, so numbers drawn from the global generator
    // while these are built already follow the seed and a run can be repeated.
    if (options.seed) Random::Seed(*options.seed);
    ComposeGame();
    MbaasManager::Install(options.server);
    TitleMaster::s_onlineServer = options.server;  // named in the privacy notice
    const std::string first = options.firstScene.empty() ? FirstSceneName() : options.firstScene;
    if (!SceneManager::LoadNow(first, &m_error)) return;
    m_ok = true;
}

// The cached record is dropped twice: first so that `prepare` does not edit one left from an
// earlier run, then so that the next game makes its own from what was stored. Closing the store at
// the end lets a driver open the same folder afterwards.
void GameDriver::StoreSave(const std::string& dataDir, const std::function<void(SaveData&)>& prepare) {
    std::string error;
    if (!SettingsStore::Open(dataDir, &error)) throw std::runtime_error(error);
    SaveData::DropInstance();
    SaveData& save = SaveData::Instance();
    prepare(save);
    save.Save();
    SaveData::DropInstance();
    SettingsStore::CloseCurrent();
}

// The engine stops before the statics are reset and the store is closed, and the temporary folder
// goes after them, when the game that worked in it has ended.
GameDriver::~GameDriver() {
    if (m_attachedFrame) return;  // the window's game goes on
    Engine::Shutdown();
    ResetAllGameStatics();
    SettingsStore::CloseCurrent();
    if (!m_tempDataDir.empty()) {
        // The overload with an error code is used so that a file that cannot be deleted does not
        // throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_tempDataDir, ignored);
    }
    Paths::SetDataDir({});
}

// The engine advances before anything is drawn, so a drawn frame shows the state just computed.
// Zero or a negative n runs nothing.
void GameDriver::Frames(int n) {
    Engine& e = Engine::Get();
    for (int i = 0; i < n; ++i) {
        e.Frame(kFrame);
        // The callback draws by itself and also gives the window its turn, so it takes the place
        // of Render instead of being added to it.
        if (m_attachedFrame) {
            m_attachedFrame();
        } else if (m_drawEachFrame) {
            e.Render();
        }
    }
}

// The frame after the push gives the game its turn to see the pointer go down before the next step
// queues anything else.
void GameDriver::Press(Vec2 p) {
    Engine::Get().PushPointer({PointerPhase::Down, p, {}, 0});
    Frames(1);
}

// The movement is measured from the pointer's current position: with the pointer at (100, 200), a
// drag to (130, 190) carries (30, -10). A long drag made in several calls therefore reports each
// part separately.
void GameDriver::Drag(Vec2 p) {
    Engine::Get().PushPointer({PointerPhase::Drag, p, p - Input::PointerPosition(), 0});
    Frames(1);
}

void GameDriver::Release(Vec2 p) {
    Engine::Get().PushPointer({PointerPhase::Up, p, {}, 0});
    Frames(1);
}

void GameDriver::TapAt(Vec2 p) {
    Press(p);
    Release(p);
}

// A widget at x 100, y 40, 60 wide and 20 high is tapped at (130, 50). The tap is sent as a
// pointer at that point and not to the widget itself, so true means that it was sent, not that the
// widget took it.
bool GameDriver::Tap(std::string_view path) {
    Widget* w = Find(path);
    if (!w || !w->ActiveInHierarchy()) return false;
    const Rect r = w->ScreenRect();
    TapAt({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    return true;
}

// The stick is centred after the last frame without running another, so the game sees it released
// in the first frame of the next step. With frames 0 it is set and cleared before the game can
// look.
void GameDriver::Stick(Vec2 direction, int frames) {
    Engine::Get().SetStick(direction);
    Frames(frames);
    Engine::Get().SetStick({});
}

void GameDriver::Type(const std::string& utf8) {
    Engine::Get().PushText(utf8);
    Frames(1);
}

void GameDriver::PressEscape() {
    Engine::Get().PushKey(Key::Escape);
    Frames(1);
}

// An attached driver passes this check as well, since the constructor turned m_render on for it.
bool GameDriver::Screenshot(const std::string& file) {
    return m_render && Engine::Get().CaptureScreen(file);
}

bool GameDriver::LoadScene(const std::string& name) {
    return SceneManager::LoadNow(name);
}

// The text is taken by value because CheckSaveText may replace it with a corrected record, and
// that corrected form is what gets stored. The store is not touched until the check has passed.
std::string GameDriver::ImportSave(std::string text) {
    std::string reason;
    int normalised = 0;
    if (!CheckSaveText(text, &reason, &normalised))
        return "not a readable save (" + reason + "); nothing was stored";
    SettingsStore& store = SettingsStore::Current();
    store.SetString(SaveData::GetSaveKey(), text);
    // Written to disk before the record in memory is dropped, so after a failed write the running
    // scene and its record are still in place.
    if (!store.Flush()) return "the save could not be written to disk";
    // The game starts over from its first scene with the stored save, as a new start would.
    SaveData::DropInstance();
    if (!SceneManager::LoadNow(FirstSceneName()))
        return "the game could not start again: " + SceneManager::LastError();
    return {};
}

std::string GameDriver::WidgetTree() {
    return Engine::Get().DumpWidgetTree();
}

// Reads the record in memory, not the text in the settings store, so it shows changes the game has
// not saved yet.
std::string GameDriver::SaveRecord() {
    return SaveData::Instance().ToJson();
}

std::string GameDriver::SceneName() const {
    return SceneManager::ActiveSceneName();
}

Widget* GameDriver::Find(std::string_view path) const {
    return Engine::FindWidget(path);
}

// The cast of a null pointer gives null, so a missing widget and one that is not a text both read
// as "". Whether the widget is active is not looked at.
std::string GameDriver::Text(std::string_view path) const {
    if (auto* t = dynamic_cast<UIText*>(Find(path))) return t->PlainText();
    return {};
}

bool GameDriver::IsActive(std::string_view path) const {
    Widget* w = Find(path);
    return w && w->ActiveInHierarchy();
}

AudioDevice& GameDriver::Audio() {
    return Engine::Get().Audio();
}

namespace {

// std::stof stops at the first character it cannot use, so the count of characters read is
// compared with the length: "12px" reads 2 of 4 and is refused. `out` has been overwritten by
// then, so callers must not use it after false. Text without a number, or one too large, makes
// stof throw, which also ends as false.
bool ParseFloat(const std::string& s, float* out) {
    try {
        std::size_t used = 0;
        *out = std::stof(s, &used);
        return used == s.size();
    } catch (const std::exception&) {
        return false;
    }
}

// Diagonals have 0.7071 on both axes, which makes their length about 1, the same push as a
// straight direction. `out` is written only on a match.
bool ParseDirection(const std::string& name, Vec2* out) {
    static const std::pair<const char*, Vec2> kNames[] = {
        {"up", {0, 1}},
        {"down", {0, -1}},
        {"left", {-1, 0}},
        {"right", {1, 0}},
        {"up-left", {-0.7071f, 0.7071f}},
        {"up-right", {0.7071f, 0.7071f}},
        {"down-left", {-0.7071f, -0.7071f}},
        {"down-right", {0.7071f, -0.7071f}},
    };
    for (const auto& [n, v] : kNames) {
        if (name == n) {
            *out = v;
            return true;
        }
    }
    return false;
}

}  // namespace

int GameDriver::RunScript(std::istream& script, std::ostream& out, std::ostream& err) {
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        err << "script line " << lineNo << ": " << why << "\n";
        return 1;
    };
    while (std::getline(script, line)) {
        // Counted before blank lines and # comments are skipped, so the number in an error is the
        // line's number in the script file.
        ++lineNo;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        line = line.substr(start);
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        std::vector<std::string> args;
        for (std::string a; in >> a;) args.push_back(a);
        // The line after its first word, with inner spaces kept: "echo a  b" gives "a  b", while
        // `args` holds "a" and "b". Steps that take free text use this one.
        auto rest = [&]() {
            const auto at = line.find_first_of(" \t");
            if (at == std::string::npos) return std::string();
            return line.substr(line.find_first_not_of(" \t", at));
        };
        // False unless there are exactly two words and both are numbers; `tap` relies on that to
        // tell a position from a widget path.
        auto point = [&](Vec2* p) {
            return args.size() == 2 && ParseFloat(args[0], &p->x) && ParseFloat(args[1], &p->y);
        };
        Vec2 p;
        if (cmd == "frames" || cmd == "wait") {
            float n = 1;
            if (!args.empty() && !ParseFloat(args[0], &n)) return fail("frames needs a number");
            // The fraction is cut off, so "frames 2.9" runs 2 frames.
            Frames(static_cast<int>(n));
        } else if (cmd == "seconds") {
            float s = 0;
            if (args.size() != 1 || !ParseFloat(args[0], &s)) return fail("seconds needs a number");
            // Adding 0.5 before the cut rounds to the nearest frame: 0.25 s is 7.5 frames, plus
            // 0.5 is 8, where cutting alone would give 7.
            Frames(static_cast<int>(s * 30.0f + 0.5f));
        } else if (cmd == "press" || cmd == "drag" || cmd == "release") {
            if (!point(&p)) return fail(cmd + " needs X Y in canvas pixels");
            if (cmd == "press") Press(p);
            if (cmd == "drag") Drag(p);
            if (cmd == "release") Release(p);
        } else if (cmd == "tap") {
            // A position is tried first, then a path. Arguments are split at spaces, so a widget
            // path with a space in it cannot be given here.
            if (point(&p)) {
                TapAt(p);
            } else if (args.size() == 1) {
                if (!Tap(args[0])) return fail("no active widget " + args[0]);
            } else {
                return fail("tap needs X Y or a widget path");
            }
        } else if (cmd == "stick") {
            Vec2 dir;
            float frames = 0;
            // The conditions do the parsing, so the bodies stay empty: either "stick up-left 30"
            // or "stick -0.5 1 30". The count is tested first in each, which keeps the indexing
            // within `args`.
            if (args.size() == 2 && ParseDirection(args[0], &dir) && ParseFloat(args[1], &frames)) {
            } else if (args.size() == 3 && ParseFloat(args[0], &dir.x) && ParseFloat(args[1], &dir.y) &&
                       ParseFloat(args[2], &frames)) {
            } else {
                return fail("stick needs a direction (up, down-left, ... or X Y) and a number of frames");
            }
            Stick(dir, static_cast<int>(frames));
        } else if (cmd == "hero") {
            Vec2 at;
            if (!point(&at)) return fail("hero needs a map position X Y (tiles, y up)");
            if (!Hero::s_hero) return fail("hero: no hero in scene " + SceneName());
            Hero::s_hero->Teleport(at);
            // Put down, as a start point does: in tap mode it does not walk back to its old target.
            if (Hero::s_hero->touchPoint) Hero::s_hero->touchPoint->DefaultNextPoint();
            // The camera is moved by hand to the same spot, so the frame that follows does not
            // start from a view of the old place.
            Camera::Main().position = at;
            Frames(1);
        } else if (cmd == "type") {
            Type(rest());
        } else if (cmd == "key") {
            if (args.size() != 1) return fail("key needs esc, enter or backspace");
            if (args[0] == "esc" || args[0] == "escape") {
                PressEscape();
            } else if (args[0] == "enter") {
                Engine::Get().PushKey(Key::Enter);
                Frames(1);
            } else if (args[0] == "backspace") {
                Engine::Get().PushKey(Key::Backspace);
                Frames(1);
            } else {
                return fail("unknown key " + args[0]);
            }
        } else if (cmd == "screenshot") {
            if (args.size() != 1) return fail("screenshot needs a file name");
            if (!Screenshot(args[0])) return fail("screenshot " + args[0] + " could not be written");
            out << "screenshot " << args[0] << "\n";
        } else if (cmd == "tree") {
            out << WidgetTree();
        } else if (cmd == "save") {
            out << SaveRecord() << "\n";
        } else if (cmd == "scene") {
            if (args.empty()) {
                out << "scene " << SceneName() << "\n";
            } else if (!LoadScene(args[0])) {
                return fail("scene " + args[0] + " failed: " + SceneManager::LastError());
            }
        } else if (cmd == "expect-text") {
            if (args.size() < 2) return fail("expect-text needs a widget path and a text");
            // rest() starts with the path, so its length plus one separator is skipped: in
            // "expect-text Title/Start Tap to start" the path has 11 characters and the text
            // begins at index 12. A second space after the path counts as part of the wanted text.
            const std::string want = rest().substr(args[0].size() + 1);
            const std::string got = Text(args[0]);
            if (got != want)
                return fail("expected " + args[0] + " to read \"" + want + "\", it reads \"" + got + "\"");
        } else if (cmd == "wait-text") {
            if (args.size() < 2) return fail("wait-text needs a widget path and a text");
            const std::string want = rest().substr(args[0].size() + 1);
            // Answers from the network come on the wall clock, not the game's: frames run
            // with short pauses until the text reads as wanted, for at most 5 s.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // The text is tested before the first frame, so one that already matches costs no game
            // time.
            while (Text(args[0]) != want && std::chrono::steady_clock::now() < deadline) {
                Frames(1);
                // The frame callback already yields in a window; headless, this pause leaves real
                // time for the answer to arrive. At 5 ms or more a turn the loop makes about 1000
                // turns at most, some 33 s on the game's clock.
                if (!m_attachedFrame) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // The text decides the result, not the clock, so an answer that shows up in the very
            // last frame still passes.
            const std::string got = Text(args[0]);
            if (got != want)
                return fail("waited 5 s for " + args[0] + " to read \"" + want + "\", it reads \"" + got +
                            "\"");
        } else if (cmd == "expect-scene") {
            if (args.size() != 1) return fail("expect-scene needs a scene name");
            if (SceneName() != args[0])
                return fail("expected scene " + args[0] + ", the game is in " + SceneName());
        } else if (cmd == "rect") {
            // Where a widget is, for whoever touches the screen from outside (browser tests).
            if (args.size() != 1) return fail("rect needs a widget path");
            Widget* w = Find(args[0]);
            if (!w || !w->ActiveInHierarchy()) return fail("no active widget " + args[0]);
            const Rect r = w->ScreenRect();
            out << "rect " << args[0] << ' ' << r.x << ' ' << r.y << ' ' << r.w << ' ' << r.h << "\n";
        } else if (cmd == "import-save") {
            std::string text = rest();
            if (text.empty())
                return fail("import-save needs a save's text on one line (as `save` prints it)");
            // An empty string means success. The game is then back in its first scene, and the
            // following steps act on that.
            if (const std::string why = ImportSave(text); !why.empty()) return fail("import-save: " + why);
        } else if (cmd == "echo") {
            out << rest() << "\n";
        } else {
            return fail("unknown step " + cmd);
        }
    }
    return 0;
}

/*
 * Chooses between the two ways of running the game and turns the command-line options into their
 * setup. Headless, a GameDriver boots the game and its script's result becomes the exit code. In a
 * window, the store and folders are prepared first, the window calls back to compose the game, and
 * a script, if given, runs there through an attached GameDriver.
 */
#include "app/GameRun.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "app/Composition.h"
#include "app/GameDriver.h"
#include "engine/Engine.h"
#include "engine/Paths.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/sdl/SdlBackends.h"
#include "game/afterlife/MbaasManager.h"
#include "game/shell/TitleMaster.h"

namespace {

// Returns 2 when the script is not named or cannot be read, which is settled before the game
// boots, 1 when the game cannot start or a step fails, and 0 otherwise.
int RunHeadless(const AppOptions& options) {
    if (options.script.empty()) {
        std::fprintf(stderr, "vorlane: --headless needs --script FILE (or - for standard input)\n");
        return 2;
    }
    std::ifstream file;
    std::istream* script = &std::cin;
    if (options.script != "-") {
        file.open(options.script);
        if (!file) {
            std::fprintf(stderr, "vorlane: cannot read the script %s\n", options.script.c_str());
            return 2;
        }
        script = &file;
    }
    GameDriver::Options o;
    // An empty folder would make the driver use a store in memory, so the user's real folder is
    // filled in here and the script works on the saved settings.
    o.dataDir = options.dataDir.empty() ? Paths::DataDir().string() : options.dataDir;
    o.assetsDir = options.assetsDir;
    o.seed = options.seed;
    // Needed for the `screenshot` step; drawEachFrame stays off, so the other frames are not
    // drawn.
    o.render = true;
    o.server = options.server;
    GameDriver driver(o);
    if (!driver.Ok()) {
        std::fprintf(stderr, "vorlane: the game could not start: %s\n", driver.Error().c_str());
        return 1;
    }
    return driver.RunScript(*script, std::cout, std::cerr);
}

// A driver script in the window (and in the page, `?script=`): the same steps as headless,
// on the game that is running, each step's output on standard output, then one last line,
// "script done" or "script failed: LINE: why".
void RunScriptInWindow(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        std::printf("script failed: 0: cannot read the script %s\n", path.c_str());
        std::fflush(stdout);
        return;
    }
    GameDriver::Options o;
    // Setting this callback is what makes the driver attach: it neither boots the game nor shuts
    // it down when it goes out of scope.
    o.attachedFrame = [] { SdlBackends::PresentAndYield(); };
    GameDriver driver(o);
    // Errors are collected here instead of printed, because the reason has to go into the one
    // closing line on standard output.
    std::ostringstream err;
    const int code = driver.RunScript(file, std::cout, err);
    std::cout.flush();
    std::string why = err.str();
    while (!why.empty() && why.back() == '\n') why.pop_back();
    if (code == 0) {
        std::printf("script done\n");
    } else {
        // "script line 7: no active widget X" -> "script failed: 7: no active widget X"
        constexpr std::string_view kPrefix = "script line ";
        if (why.rfind(kPrefix, 0) == 0) why.erase(0, kPrefix.size());
        std::printf("script failed: %s\n", why.c_str());
    }
    std::fflush(stdout);
}

// The store is opened before the window, so a data folder that is in use ends the run with 1 and
// no window appears.
int RunWindowed(const AppOptions& options) {
    std::vector<std::filesystem::path> roots;
    if (!options.assetsDir.empty()) roots.emplace_back(options.assetsDir);
    for (auto& root :
         Paths::ShippedRoots(VORLANE_INSTALLED_ASSETS, {VORLANE_SOURCE_ASSETS, VORLANE_GENERATED_ASSETS}))
        roots.push_back(std::move(root));
    Paths::SetAssetRoots(roots);
    if (!options.dataDir.empty()) Paths::SetDataDir(options.dataDir);
    std::string error;
    if (!SettingsStore::Open(Paths::DataDir(), &error)) {
        std::fprintf(stderr, "vorlane: %s\n", error.c_str());
        return 1;
    }
    ResetAllGameStatics();
    SdlBackends::WindowOptions w;
    // Composing needs a started engine, so it waits for this callback.
    const int code = SdlBackends::RunWindow(w, [&] {
        if (options.seed) Random::Seed(*options.seed);
        ComposeGame();
        MbaasManager::Install(options.server);
        TitleMaster::s_onlineServer = options.server;  // named in the privacy notice
        SceneManager::LoadNow(FirstSceneName());
        // Runs to its end inside the callback. The result is only printed; the exit code remains
        // the window's own.
        if (!options.script.empty()) RunScriptInWindow(options.script);
    });
    MbaasManager::Shutdown();  // quitting never waits for the network
    SettingsStore::CloseCurrent();
    return code;
}

}  // namespace

int RunGame(const AppOptions& options) {
    // Set before the split because both ways go on to call MbaasManager::Install.
    MbaasManager::SetConnectionOptions({options.caFile, options.allowPlainHttp});
    return options.headless ? RunHeadless(options) : RunWindowed(options);
}

// Figures of the runtime: a headless frame in "Town1" with the HUD (median CPU time per
// frame, target at most 1 ms), memory over 100 000 such frames (target: no growth), and
// process start to the first drawn frame (target at most 200 ms).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameDriver.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/shell/SaveData.h"

extern char** environ;

namespace {

std::filesystem::path TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlane-bench.XXXXXX").string();
    return mkdtemp(pattern.data());
}

// Resident memory in KiB.
long RssKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// The game in the town, HUD shown, software renderer drawing every frame.
std::unique_ptr<GameDriver> BootIntoTown(const std::filesystem::path& dir, bool drawEachFrame) {
    Log::SetQuiet(true);
    GameDriver::Options o;
    o.dataDir = (dir / "data").string();
    o.seed = 1;
    // A returning player's town: the first visit's movement tutorial (a panel over the
    // town) has been seen.
    GameDriver::StoreSave(o.dataDir, [](SaveData& s) {
        for (int& seen : s.tutorialBoolInt) seen = 1;
    });
    o.render = true;
    o.drawEachFrame = drawEachFrame;
    auto game = std::make_unique<GameDriver>(o);
    game->Tap("TitleCanvas/startButton");
    game->Frames(10);
    return game;
}

// A headless frame as the driver runs it: input, physics, updates, tasks, HUD; the
// software renderer is there but draws only for screenshots.
void BM_TownFrameWithHud(benchmark::State& state) {
    const auto dir = TempDir();
    auto game = BootIntoTown(dir, false);
    if (game->SceneName() != "Town1") state.SkipWithError("the game did not reach Town1");
    for (auto _ : state) game->Frames(1);
    game.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TownFrameWithHud)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame drawn every time on the software renderer (what --headless costs when
// every frame is drawn; a window draws on the GPU instead).
void BM_TownFrameDrawnInSoftware(benchmark::State& state) {
    const auto dir = TempDir();
    auto game = BootIntoTown(dir, true);
    for (auto _ : state) game->Frames(1);
    game.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TownFrameDrawnInSoftware)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_MemoryOver100kFrames(benchmark::State& state) {
    const auto dir = TempDir();
    auto game = BootIntoTown(dir, true);
    long before = 0, after = 0, warm = 0;
    for (auto _ : state) {
        game->Frames(2000);  // warm caches first
        before = RssKiB();
        // The stick walks the hero around so that the frame is not idle.
        for (int i = 0; i < 100000 / 200; ++i) {
            game->Stick({(i % 4) < 2 ? 1.0f : -1.0f, (i % 2) ? 1.0f : -1.0f}, 100);
            game->Frames(100);
            if ((i + 1) % 125 == 0) {
                const long now = RssKiB();
                if (i + 1 == 125) warm = now;  // the walk has filled the caches (text, tiles)
                std::printf("  after %d frames: %ld KiB\n", (i + 1) * 200, now);
            }
        }
        after = RssKiB();
    }
    state.counters["rss_before_KiB"] = static_cast<double>(before);
    state.counters["rss_after_KiB"] = static_cast<double>(after);
    state.counters["growth_KiB"] = static_cast<double>(after - before);
    state.counters["growth_after_25k_KiB"] = static_cast<double>(after - warm);
    std::printf(
        "memory over 100000 frames: %ld KiB -> %ld KiB (growth %ld KiB; %ld KiB after the first 25000)\n",
        before, after, after - before, after - warm);
    game.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MemoryOver100kFrames)->Iterations(1)->Unit(benchmark::kSecond);

// Starts `vorlane --headless` with a script of one frame: exec, boot, the title's first drawn frame, exit.
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    const auto dir = TempDir();
    const std::string script = (dir / "one.script").string();
    std::ofstream(script) << "frames 1\nscreenshot " << (dir / "first.png").string() << "\n";
    const std::string data = (dir / "data").string();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<std::string> args = {VORLANE_EXECUTABLE, "--headless", "--data-dir", data,
                                         "--script",         script};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("vorlane could not be started");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("vorlane failed");
    }
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        std::printf("process start to first frame: median %.1f ms over %zu runs\n", ms[ms.size() / 2],
                    ms.size());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProcessStartToFirstFrame)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Save() of a full record (write, log, flush) against a plain write + fsync of the same
// bytes in the same folder, measured side by side; loading the six tables; a save text
// written and read back. Set VORLANE_BENCH_DIR to measure on another disk (default: a
// folder under the working directory, so not a memory file system).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "game/shell/Boot.h"
#include "game/shell/MasterTables.h"
#include "game/shell/SaveData.h"

namespace {

std::filesystem::path BenchDir() {
    const char* env = std::getenv("VORLANE_BENCH_DIR");
    std::filesystem::path base = env && *env ? std::filesystem::path(env) : std::filesystem::current_path();
    std::filesystem::path dir = base / "bench-save-data";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A record as it looks deep in a game: every list filled, names and numbers set.
void FillRecord(SaveData& save) {
    Boot::Init(save);
    save.moneyData.gold = 9876543210LL;
    save.heroSaveData.totalExp = 123456789012LL;
    save.heroSaveData.battleLimit = 37.3f;
    save.heroSaveData.heroPosX = 12.345f;
    save.heroSaveData.nowStageName = "Floor12";
    save.playerSaveData.heroName = "勇者ゆうき";
    save.playerSaveData.userId = "a1b2c3d4e5f6";
    for (int i = 0; i < 100; ++i) {
        save.bukiSaveDataList[i]->getBoolInt = i % 2;
        save.bukiSaveDataList[i]->plusAmount = i;
        save.akuseSaveDataList[i]->plusAmount = 150 - i;
        save.bossGekihaList[i] = i % 3 == 0;
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_SaveVsWriteFsync(benchmark::State& state) {
    Log::SetQuiet(true);
    const std::filesystem::path dir = BenchDir();
    std::string error;
    if (!SettingsStore::Open(dir, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SaveData::DropInstance();
    SaveData& save = SaveData::Instance();
    FillRecord(save);
    const std::string bytes = save.ToJson();
    const std::string plainFile = (dir / "plain.json").string();

    std::vector<double> saveUs;
    std::vector<double> plainUs;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        save.moneyData.gold += 1;
        auto t0 = Clock::now();
        save.Save();
        auto t1 = Clock::now();
        const int fd = ::open(plainFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        ::fsync(fd);
        ::close(fd);
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(written);
        saveUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        plainUs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    const double s = Median(saveUs);
    const double p = Median(plainUs);
    state.counters["save_median_us"] = s;
    state.counters["write_fsync_median_us"] = p;
    state.counters["ratio"] = p > 0 ? s / p : 0;
    state.counters["bytes"] = static_cast<double>(bytes.size());
    std::printf(
        "Save() of a full record: median %.0f us; write+fsync of the same %zu bytes: median %.0f us; "
        "ratio %.2f (targets: at most 2000 us and 1.5)\n",
        s, bytes.size(), p, p > 0 ? s / p : 0.0);
    SaveData::DropInstance();
    SettingsStore::CloseCurrent();
    std::filesystem::remove_all(dir);
    Log::SetQuiet(false);
}
BENCHMARK(BM_SaveVsWriteFsync)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_LoadSixTables(benchmark::State& state) {
    Paths::SetAssetRoots({VORLANE_SOURCE_ASSETS});
    for (auto _ : state) {
        MasterTables tables;
        if (!tables.Load()) state.SkipWithError("a shipped table did not load");
        benchmark::DoNotOptimize(tables.bosses.All().data());
    }
}
BENCHMARK(BM_LoadSixTables)->Unit(benchmark::kMicrosecond);  // target: at most 5 ms

void BM_SaveTextWriteAndRead(benchmark::State& state) {
    SaveData save;
    FillRecord(save);  // saves into the in-memory store; only the text matters here
    for (auto _ : state) {
        const std::string text = save.ToJson();
        SaveData back;
        std::string error;
        if (!SaveData::FromJson(text, back, &error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(back.moneyData.gold);
    }
}
BENCHMARK(BM_SaveTextWriteAndRead)->Unit(benchmark::kMicrosecond);  // target: at most 100 us

}  // namespace

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/Log.h"
#include "game/battle/BattleEnemy.h"
#include "game/battle/BattleHero.h"
#include "game/battle/BattlePanel.h"
#include "game/battle/BattleRules.h"
#include "game/field/CharaStatus.h"
#include "game/shell/SaveData.h"
#include "tests/support/BattleGame.h"

namespace {

// The status work of one battle opening: the hero's rebuild, a fresh enemy and the
// battle's derived numbers.
void BM_HeroStatusInitAndBattleStatusInit(benchmark::State& state) {
    HeroStatusInputs in;
    in.pointList = {10, 20, 5, 8, 3, 2, 1};
    in.buki = {120, 15, 4, 5};
    in.bukiPlusAmount = 12;
    in.bougu = {80, 10, 6, 4};
    in.addStatusList = {13, 13, 13, 13, 13, 13, 13};
    in.addStatusRateList[1] = 20;
    in.hasGirl = true;
    in.girlSelectStatus = 7;
    in.girlSelectAdd = 1;
    in.girlAmount = 10;
    CharaStatus hero;
    int level = 1;
    for (auto _ : state) {
        hero.HeroStatusInit(in);
        CharaStatus enemy;
        enemy.EnemyStatusInit(level, level % 12);
        BattleStatus b = BattleRules::MakeBattleStatus(hero, enemy);
        benchmark::DoNotOptimize(b);
        level = level % 5000 + 1;
    }
}
BENCHMARK(BM_HeroStatusInitAndBattleStatusInit);

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::unique_ptr<BattleGame> BootOnFloor(bool render) {
    BattleGame::Options o;
    o.dataDir = std::filesystem::path(VORLANE_BINARY_DIR) / "bench_battle" / (render ? "render" : "null");
    o.render = render;
    o.prepare = [](SaveData& s) {
        s.heroSaveData.nowStageName = "BattleFloor";
        s.heroSaveData.endCount = 1000000;
        s.nowEnemyLevel = 200;
    };
    return std::make_unique<BattleGame>(o);
}

// A whole battle, frame by frame, from the tap to the end of the fight: both combatants
// charge and attack several times a second, every hit takes a damage number and a hit
// effect from the pools. The hit points are raised so that a battle lasts ~10 s of game
// time (300 frames); each iteration is one battle opened by walking, fought and closed.
void FullBattle(benchmark::State& state, bool render) {
    Log::SetQuiet(true);
    auto game = BootOnFloor(render);
    double fightCpu = 0;
    std::int64_t fightFrames = 0;
    std::vector<double> frameMs;
    for (auto _ : state) {
        state.PauseTiming();
        if (!game->WalkUntilBattle()) {
            state.SkipWithError("no battle opened");
            break;
        }
        BattlePanel& panel = game->Panel();
        // Long and busy: many attacks on both sides, no one falls before ~300 frames.
        panel.bHero->status->speed = 0.25f;
        panel.bEnemy->status->speed = 0.2f;
        panel.bHero->status->statusList[0] = panel.bHero->status->nowHp = 1000000000;
        panel.bEnemy->status->statusList[0] = panel.bEnemy->status->nowHp = panel.battleStatus.heroAtk * 48;
        game->Tap(std::string(BattleGame::kPanel) + "/battleStartButton");
        state.ResumeTiming();
        const double cpu0 = ThreadCpuSeconds();
        int frames = 0;
        double last = cpu0;
        while (panel.isBattling && frames < 3000) {
            game->Frames(1);
            ++frames;
            const double now = ThreadCpuSeconds();
            frameMs.push_back((now - last) * 1000.0);
            last = now;
        }
        const double cpu1 = ThreadCpuSeconds();
        state.PauseTiming();
        fightCpu += cpu1 - cpu0;
        fightFrames += frames;
        game->Seconds(1.6f);
        game->Tap(std::string(BattleGame::kPanel) + "/battleWin/closeButton");
        game->Tap(std::string(BattleGame::kPanel) + "/battleLose/closeButton");
        state.ResumeTiming();
    }
    state.counters["frames_per_battle"] =
        benchmark::Counter(static_cast<double>(fightFrames) / static_cast<double>(state.iterations()));
    state.counters["cpu_ms_per_frame"] =
        benchmark::Counter(fightFrames ? 1000.0 * fightCpu / static_cast<double>(fightFrames) : 0.0);
    if (!frameMs.empty()) {
        std::sort(frameMs.begin(), frameMs.end());
        state.counters["median_cpu_ms_per_frame"] = benchmark::Counter(frameMs[frameMs.size() / 2]);
    }
    game.reset();
}

// For comparison: a rendered frame of the open battle panel before the tap (nothing moves
// but the hero's walking frames), so the fight's own share of a rendered frame shows.
void BM_WaitingPanelRendered(benchmark::State& state) {
    Log::SetQuiet(true);
    auto game = BootOnFloor(true);
    if (!game->WalkUntilBattle()) state.SkipWithError("no battle opened");
    for (auto _ : state) game->Frames(1);
    game.reset();
}
BENCHMARK(BM_WaitingPanelRendered)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_FullBattleHeadless(benchmark::State& state) {
    FullBattle(state, false);
}
void BM_FullBattleRendered(benchmark::State& state) {
    FullBattle(state, true);
}
BENCHMARK(BM_FullBattleHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FullBattleRendered)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

#include <benchmark/benchmark.h>

#include "game/battle/BattleRules.h"
#include "game/field/CharaStatus.h"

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

}  // namespace

BENCHMARK_MAIN();

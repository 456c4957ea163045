// CPU per frame of a walk on the first floor: the stick held up and down the corridor,
// through its three encounter lines, past its characters and pickups. The gauge is kept
// from running out so that the walk stays on the field.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/Engine.h"
#include "game/field/Hero.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/SaveData.h"
#include "game/shell/TextPanel.h"
#include "tests/support/FieldGame.h"

namespace {

// state.range(0): 1 draws each frame with the software renderer as well.
void FieldWalkFrame(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    FieldGame game(draw);
    // Everything on the floor taken or met already, so no talk box stops the walk.
    SaveData& save = game.Save();
    for (int& taken : save.goldObjectList) taken = 1;
    for (int& taken : save.crystalObjectList) taken = 1;
    for (int& given : save.plusEndCountList) given = 1;
    game.Enter("Floor1");
    Vec2 dir{0.3f, 1.0f};
    int frame = 0;
    for (auto _ : state) {
        if (frame % 150 == 0) {
            dir = Vec2{-dir.x, -dir.y};
            Engine::Get().SetStick(dir);
        }
        save.heroSaveData.battleLimit = 100.0f;
        game.Driver().Frames(1);
        if (draw) Engine::Get().Render();
        ++frame;
        if (CommonCanvas::isSomeThingPanelOpen) {
            state.PauseTiming();
            game.CloseTalk();
            state.ResumeTiming();
        }
    }
    Engine::Get().SetStick({});
    state.counters["frames"] = frame;
}
BENCHMARK(FieldWalkFrame)
    ->ArgName("render")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(900)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("field walk: CPU per frame, target median <= 1 ms (1000 us)\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

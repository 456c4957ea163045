// The simulator's fights against the game's own: the same hero and enemy, fought on the
// real battle panel (the combatants' per-frame step in the headless game) and in the
// simulator's frame loop, win about as often.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/GameDriver.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "game/battle/BattleEnemy.h"
#include "game/battle/BattleHero.h"
#include "game/battle/BattlePanel.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "tools/sim/SimLife.h"
#include "tools/sim/SimPanel.h"

namespace {

TEST(BattleFidelity, SimulatedFightsWinAsOftenAsThePanels) {
    GameDriver::Options options;
    options.seed = 7;
    options.firstScene = "Load";
    GameDriver game(options);
    ASSERT_TRUE(game.Ok()) << game.Error();
    game.Frames(10);  // the boot, then the town (no random battles there)
    auto* panel = PanelHost::Get<BattlePanel>();
    ASSERT_NE(panel, nullptr);

    SaveData& save = SaveData::Instance();
    // Points of a strong hero whose luck, dexterity and stun power make criticals, evasion
    // and stuns frequent, so that fights near even chances go either way.
    save.heroSaveData.pointList = {2000, 1500, 500, 300, 2500, 1500, 3000};
    save.minSelectEnemyNum = save.maxSelectEnemyNum = 0;

    // The enemy level at which the simulator gives the hero about even chances.
    auto open = [&](int level) {
        save.heroSaveData.endCount = 1000;
        save.nowEnemyLevel = level;
        panel->isBossBool = false;
        panel->Init();
    };
    int level = 1;
    float simChance = 1.0f;
    for (; level < 5000 && simChance > 0.55f; level += 20) {
        open(level);
        int wins = 0;
        for (int i = 0; i < 400; ++i) wins += Sim::RunFight(*panel->bHero->status, *panel->bEnemy->status);
        simChance = static_cast<float>(wins) / 400.0f;
        panel->SelfClose();
    }
    ASSERT_LT(level, 5000);
    ASSERT_GT(simChance, 0.2f);

    constexpr int kFights = 200;
    int wins = 0;
    for (int i = 0; i < kFights; ++i) {
        open(level - 20);
        panel->BattleStart();
        for (int f = 0; f < 30 * 300 && panel->isBattling; ++f) game.Frames(1);
        wins += panel->bHero->status->nowHp > 0;
        game.Frames(50);  // the result view
        panel->SelfClose();
    }
    const float real = static_cast<float>(wins) / kFights;
    // Three and a half standard deviations of 200 fights near even chances.
    EXPECT_NEAR(real, simChance, 0.125f) << "level " << level - 20;
}

// Lives whose every battle is played by the game on the real floors: the days, the levels,
// a boss and its days, all from the game's own battle flow.
TEST(BattleFidelity, LivesPlayedOnTheRealBattlePanel) {
    Log::SetQuiet(true);
    Paths::SetAssetRoots({VORLANE_SOURCE_ASSETS});
    Sim::Tables t;
    std::string error;
    ASSERT_TRUE(Sim::LoadTables(t, &error)) << error;
    Paths::SetAssetRoots({});
    const Sim::Chain chain =
        Sim::LoadChain(std::filesystem::path(VORLANE_SOURCE_ASSETS) / "maps", "", "", {});
    Sim::PanelFights fights(3);
    ASSERT_TRUE(fights.Ok()) << fights.Error();
    Sim::Options o;
    o.seed = 3;
    o.lives = 3;
    Sim::Simulator sim(t, chain, o);
    sim.SetFightHook(fights.Hook());
    const auto lives = sim.Run();
    for (const Sim::LifeReport& l : lives) {
        // Ten days, each battle one, and the first boss adds its own.
        EXPECT_GE(l.daysUsed, 10) << "life " << l.life;
        EXPECT_GT(l.level, 50) << "life " << l.life;
        EXPECT_GE(l.bosses, 1) << "life " << l.life;
        EXPECT_EQ(l.floors.front().name, "Floor1");
    }
    EXPECT_GE(sim.Save().playerSaveData.roundGameCount, 3);
    Log::SetQuiet(false);
}

}  // namespace

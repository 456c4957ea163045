/*
 * Plays the simulator's battles inside one booted game. The constructor starts the driver and
 * records whether the battle panel came up; Fight relies on that having succeeded. Fight puts the
 * caller's save into the game's single record, loads the floor if needed, steps frames until the
 * battle ends and copies the record back. That record and the panel are shared state, so battles
 * run one after another.
 */
#include "tools/sim/SimPanel.h"

#include "app/GameDriver.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "game/battle/BattleHero.h"
#include "game/battle/BattlePanel.h"
#include "game/field/BossObject.h"
#include "game/field/ChangeLine.h"
#include "game/field/FieldEncounter.h"
#include "game/field/FieldHandover.h"
#include "game/field/Hero.h"
#include "game/field/LineCanvas.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/PanelHost.h"

namespace Sim {

PanelFights::PanelFights(std::uint64_t seed) {
    GameDriver::Options options;
    options.seed = seed;
    options.firstScene = "Load";
    driver_ = std::make_unique<GameDriver>(options);
    if (!driver_->Ok()) {
        error_ = driver_->Error();
        return;
    }
    driver_->Frames(10);  // the boot, then the town
    ok_ = CommonCanvas::s_CommonCanvas && PanelHost::Get<BattlePanel>();
    if (!ok_) error_ = "the game has no battle panel";
}

// Defined here because the header only forward-declares GameDriver, and unique_ptr needs the full
// type to delete it.
PanelFights::~PanelFights() = default;

FightResult PanelFights::Fight(SaveData& save, const Floor& floor, int line, int bossRow) {
    FightResult result;
    SaveData& game = SaveData::Instance();
    game = save;
    if (SceneManager::ActiveSceneName() != floor.name) {
        std::string error;
        // On a failed load the caller's save stays as it was and the result is a loss.
        if (!SceneManager::LoadNow(floor.name, &error)) {
            Log::Error("sim: {}", error);
            return result;
        }
        driver_->Frames(2);
        game = save;  // the scene's start may have touched the record
    }
    auto* panel = PanelHost::Get<BattlePanel>();
    CommonCanvas::s_CommonCanvas->CalcPlusAmountData();
    if (Hero::s_hero) Hero::s_hero->CalcHeroLevel();
    LineCanvas* canvas = LineCanvas::s_current;
    if (canvas && line >= 0 && line < static_cast<int>(canvas->lineList.size())) {
        canvas->lineList[static_cast<std::size_t>(line)]->ChangeLevel();
    }
    result.gekirare = bossRow < 0 && FieldEncounter::s_gekirareBool;
    BossObject* boss = nullptr;
    if (bossRow >= 0) {
        for (BossObject* b : Engine::FindObjectsOfType<BossObject>(true))
            if (b->bossTableNumber == bossRow) boss = b;
    }
    panel->isBossBool = boss != nullptr;
    panel->bossObject = boss;
    panel->Init();
    panel->BattleStart();
    // At most 30 * 300 = 9000 frames; a battle still running then keeps isBattling set, which
    // makes win false below.
    for (int f = 0; f < 30 * 300 && panel->isBattling; ++f) driver_->Frames(1);
    result.win = panel->bHero->status->nowHp > 0 && !panel->isBattling;
    driver_->Frames(50);  // the victory view grants the item or the crystal
    panel->SelfClose();
    // Copied only after the extra frames, so what they grant reaches the caller.
    save = game;
    return result;
}

Simulator::FightHook PanelFights::Hook() {
    // The lambda keeps a raw this, so this object must outlive any Simulator that holds the hook.
    return [this](SaveData& save, const Floor& floor, int line, int bossRow) {
        return Fight(save, floor, line, bossRow);
    };
}

}  // namespace Sim

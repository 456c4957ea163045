#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/sim/SimLife.h"

class GameDriver;

namespace Sim {

// Fights the simulator's battles on the game itself: the real battle panel of the headless
// game (in-process driver, null audio, no window) on the real floor scene, so that the
// opening (the day, the enemy the line picks, its rare alerts), the combatants' per-frame
// steps and the outcome (experience, gold, boss days, drops, crystals) are the game's own.
class PanelFights {
public:
    explicit PanelFights(std::uint64_t seed);
    ~PanelFights();

    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }

    // One battle of the hero that `save` holds, in line `line` of `floor` (against boss row
    // `bossRow` when it is not negative). The game plays it on its own save record, which is
    // copied back into `save`.
    FightResult Fight(SaveData& save, const Floor& floor, int line, int bossRow);

    // The hook that makes a Simulator fight here.
    Simulator::FightHook Hook();

private:
    std::unique_ptr<GameDriver> driver_;
    bool ok_ = false;
    std::string error_;
};

}  // namespace Sim

#pragma once

#include <string>

#include "game/shell/AkuseMasterTable.h"
#include "game/shell/BossMasterTable.h"
#include "game/shell/BouguMasterTable.h"
#include "game/shell/BukiMasterTable.h"
#include "game/shell/EnemyMasterTable.h"
#include "game/shell/GirlMasterTable.h"

// The six master tables together, for code that needs all of them outside the running
// game (support commands, tools, benchmarks); the game keeps its own on CommonCanvas.
struct MasterTables {
    BukiMasterTable buki;
    BouguMasterTable bougu;
    EnemyMasterTable enemies;
    AkuseMasterTable akuse;
    GirlMasterTable girls;
    BossMasterTable bosses;

    // Loads all six through the resource roots, in the boot's order. False when one fails,
    // with the first error in *error.
    bool Load(std::string* error = nullptr);
};

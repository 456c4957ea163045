#pragma once

#include <cstdint>

#include "game/shell/GameStatic.h"

// What the last encounter line entered says about the next normal battle. The field
// writes these when the hero enters a line; the battle panel reads them when a battle
// opens (they are the battle panel's s_gekirareBool and s_gekirareEnemyNumber: the battle
// layer refers to these, e.g. `static inline GameStatic<bool>& s_gekirareBool =
// FieldEncounter::s_gekirareBool;`), and likewise
// s_backBGMNumber. The floor's own rare enemy is on LineCanvas
// (s_mapRareNunber, s_mapRareRate).
struct FieldEncounter {
    // The next normal battle is a very rare ("Gekirare") encounter. It keeps its value
    // until the hero enters a line again.
    static inline GameStatic<bool> s_gekirareBool{"FieldEncounter::s_gekirareBool", false};
    static inline GameStatic<std::int32_t> s_gekirareEnemyNumber{"FieldEncounter::s_gekirareEnemyNumber",
                                                                 0};  // enemy row of that encounter
    // The music of the scene, played again when a battle closes (the battle panel's
    // s_backBGMNumber); every field scene sets it when it starts, heaven sets 8.
    static inline GameStatic<std::int32_t> s_backBGMNumber{"FieldEncounter::s_backBGMNumber", 0};
};

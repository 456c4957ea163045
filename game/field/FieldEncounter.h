#pragma once

#include <cstdint>

// What the last encounter line entered says about the next normal battle. The field
// writes these when the hero enters a line; the battle panel reads them when a battle
// opens (they are the battle panel's s_gekirareBool and s_gekirareEnemyNumber: the battle
// layer refers to these, e.g. `static inline bool& s_gekirareBool =
// FieldEncounter::s_gekirareBool;`). The floor's own rare enemy is on LineCanvas
// (s_mapRareNunber, s_mapRareRate).
struct FieldEncounter {
    // The next normal battle is a very rare ("Gekirare") encounter. It keeps its value
    // until the hero enters a line again.
    static bool s_gekirareBool;
    static std::int32_t s_gekirareEnemyNumber;  // enemy row of that encounter

    static void Reset();
};

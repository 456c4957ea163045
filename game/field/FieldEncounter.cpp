/*
 * Holds the encounter state shared by field and battle; Reset returns it to no rare encounter,
 * enemy row 0 and music 0.
 */
#include "game/field/FieldEncounter.h"

bool FieldEncounter::s_gekirareBool = false;
std::int32_t FieldEncounter::s_gekirareEnemyNumber = 0;
std::int32_t FieldEncounter::s_backBGMNumber = 0;

void FieldEncounter::Reset() {
    s_gekirareBool = false;
    s_gekirareEnemyNumber = 0;
    s_backBGMNumber = 0;
}

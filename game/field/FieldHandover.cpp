/*
 * Both gates start out null, so callers must test for an installed gate first.
 */
#include "game/field/FieldHandover.h"

BattleGate* BattleGate::s_gate = nullptr;
HeavenGate* HeavenGate::s_gate = nullptr;

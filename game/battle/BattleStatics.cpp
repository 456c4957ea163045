/*
 * Puts the battle layer's shared state back through the panel's own reset and by nulling three
 * static handles.
 */
#include "game/battle/BattleStatics.h"

#include "game/battle/BattleHandover.h"
#include "game/battle/BattlePanel.h"
#include "game/battle/FadeCanvas.h"

void ResetBattleStatics() {
    BattlePanel::ResetStatics();
    FadeCanvas::s_FadeCanvas = nullptr;
    BattleGate::s_gate = nullptr;
    BattleHandover::s_handover = nullptr;
}

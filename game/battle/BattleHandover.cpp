/*
 * Forwards the battle's three requests to whatever hand-over s_handover points at. The pointer
 * starts null, and a call made then writes a log line instead, so callers need no check.
 */
#include "game/battle/BattleHandover.h"

#include "engine/Log.h"

BattleHandover* BattleHandover::s_handover = nullptr;

void BattleHandover::GameEnd() {
    if (s_handover) {
        s_handover->OpenGameEndPanel();
    } else {
        Log::Info("battle: no game-end panel installed");
    }
}

void BattleHandover::StatusPanel() {
    if (s_handover) {
        s_handover->OpenStatusPanel();
    } else {
        Log::Info("battle: no stat-point panel installed");
    }
}

void BattleHandover::Shop() {
    if (s_handover) {
        s_handover->OpenShopPanel();
    } else {
        Log::Info("battle: no shop panel installed");
    }
}

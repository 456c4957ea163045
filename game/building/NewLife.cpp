/*
 * Runs the installed start callback, or just logs when none is set.
 */
#include "game/building/NewLife.h"

#include "engine/Log.h"

std::function<void()> NewLife::s_start;

void NewLife::Start() {
    if (s_start) {
        s_start();
    } else {
        Log::Info("new life: no heaven installed");
    }
}

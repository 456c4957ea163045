#pragma once

#include "game/shell/Gate.h"

// The start of a new life (heaven's TengokuCanvas.DeleteSaveData), reached from the
// heroine choice and the options' give-up. Heaven builds on this layer, so it installs
// itself as this gate when the game is composed.
class NewLife : public Gate<NewLife> {
public:
    static constexpr const char* kGateName = "NewLife";
    virtual void StartNewLife() = 0;

    // The call the building layer makes.
    static void Start() {
        if (NewLife* g = Get("a new life")) g->StartNewLife();
    }
};

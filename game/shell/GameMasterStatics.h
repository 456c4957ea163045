#pragma once

#include "game/shell/GameStatic.h"

// The field scene controller's static that the shell needs below the field layer.
// The field's GameMaster derives from this, so GameMaster::s_StartPointNumber is this one.
struct GameMasterStatics {
    // Index into the next field scene's start points at which the hero is placed; warps
    // set it before loading a scene, the go-home dialog and the game-end panel reset it.
    static inline GameStatic<int> s_StartPointNumber{"GameMaster::s_StartPointNumber", 0};
};

#pragma once

#include <functional>

// The start of a new life (heaven's TengokuCanvas.DeleteSaveData), reached from the
// heroine choice and the options' give-up. Heaven builds on this layer, so it installs
// itself here at boot; until then a call logs and does nothing.
struct NewLife {
    static std::function<void()> s_start;
    static void Start();
};

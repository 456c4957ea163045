/*
 * Starts or stops SDL's text events, which SdlWindow.cpp forwards to the engine.
 */
#include "engine/sdl/SdlTextInput.h"

#include <SDL.h>

namespace SdlTextInput {

void SetActive(bool on) {
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

}  // namespace SdlTextInput

#include <SDL.h>
#include <emscripten.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/sdl/SdlTextInput.h"

// The page's text box (web/page.js, Module.vorlaneTextInput) takes the typing, composed
// text included, and hands it here; SDL's own text events stay off so nothing counts twice.
// Backspace and Enter still come as SDL's key events.
EM_JS(void, vorlane_page_text_input, (int on), {
    if (Module.vorlaneTextInput) Module.vorlaneTextInput(!!on);
});

extern "C" EMSCRIPTEN_KEEPALIVE void vorlane_web_text(const char* utf8) {
    if (utf8 && *utf8) Engine::Get().PushText(utf8);
}

namespace SdlTextInput {

void SetActive(bool on) {
    SDL_StopTextInput();
    vorlane_page_text_input(on ? 1 : 0);
}

}  // namespace SdlTextInput

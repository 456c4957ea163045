/*
 * Opens the game window, starts the engine on it and runs the frame loop until a quit event
 * arrives. Each pass drains SDL's events into the engine, sets the stick, advances and draws a
 * frame, then sleeps off the rest of its time. The loop's state is also reachable through a
 * global, so that PresentAndYield can draw and take input while `boot` is still running. Quit
 * requests and made-up fingers are pushed onto SDL's own queue and so take the same path as real
 * input.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PointerSourceFilter.h"
#include "engine/sdl/SdlBackends.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlTextInput.h"

namespace {

// Fingers (the mouse is one too, through SDL's mouse-to-touch hint) become pointer events
// in canvas pixels; two fingers make a pinch.
class PointerTranslator {
public:
    explicit PointerTranslator(SDL_Window* w) : m_window(w) {}

    // The finger map is updated first, then the pinch, and the primary finger is tested last, so a
    // second finger can change the pinch without sending pointer events of its own.
    void Handle(const SDL_Event& ev, SdlRenderer& r) {
        if (ev.type != SDL_FINGERDOWN && ev.type != SDL_FINGERUP && ev.type != SDL_FINGERMOTION) return;
        const SDL_TouchFingerEvent& f = ev.tfinger;
        const PointerPhase phase = ev.type == SDL_FINGERDOWN ? PointerPhase::Down
                                   : ev.type == SDL_FINGERUP ? PointerPhase::Up
                                                             : PointerPhase::Drag;
        const auto source = f.touchId == SDL_MOUSE_TOUCHID ? PointerSourceFilter::Source::Mouse
                                                           : PointerSourceFilter::Source::Touch;
        if (!m_sources.Accept(source, phase, SDL_GetTicks64())) return;  // a tap's mouse echo
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(m_window, &ww, &wh);
        SDL_GetWindowSizeInPixels(m_window, &pw, &ph);
        const SDL_Rect c = r.CanvasInWindow();
        // SDL gives finger positions as fractions of the window. With a window 1080 pixels wide
        // and the canvas at x 270, 540 wide, 0.5 becomes pixel 540 and then canvas x 270, the
        // middle. A finger on the bars lands outside 0..540 or 0..960 and is still passed on.
        const float px = f.x * static_cast<float>(pw), py = f.y * static_cast<float>(ph);
        const Vec2 canvas{(px - static_cast<float>(c.x)) * 540.0f / static_cast<float>(std::max(1, c.w)),
                          (py - static_cast<float>(c.y)) * 960.0f / static_cast<float>(std::max(1, c.h))};
        const SDL_FingerID id = f.fingerId;
        PointerEvent e;
        e.position = canvas;
        if (ev.type == SDL_FINGERDOWN) {
            // A new primary is chosen only when no finger is down. If the primary lifts first, the
            // finger that stays does not take over the steering.
            if (m_fingers.empty()) m_primary = id;
            m_fingers[id] = canvas;
            e.phase = PointerPhase::Down;
        } else if (ev.type == SDL_FINGERUP) {
            m_fingers.erase(id);
            e.phase = PointerPhase::Up;
        } else {
            auto it = m_fingers.find(id);
            if (it == m_fingers.end()) return;  // a hovering mouse
            e.phase = PointerPhase::Drag;
            e.delta = canvas - it->second;
            it->second = canvas;
        }
        // The map is ordered by finger id, so the pinch uses the two lowest ids. A distance of 0
        // means there is nothing to compare with yet: the first event with two fingers only
        // stores, say, 100, and a later 130 pushes 30. Dropping below two fingers resets it, so
        // the next pinch starts without a jump.
        if (m_fingers.size() >= 2) {
            auto a = m_fingers.begin(), b = std::next(a);
            const float d = (a->second - b->second).Length();
            if (m_pinchDistance > 0) Engine::Get().PushPinch(d - m_pinchDistance);
            m_pinchDistance = d;
        } else {
            m_pinchDistance = 0;
        }
        // Only the first finger steers; others only pinch.
        if (id != m_primary) return;
        Engine::Get().PushPointer(e);
    }

private:
    SDL_Window* m_window;
    PointerSourceFilter m_sources;
    std::map<SDL_FingerID, Vec2> m_fingers;
    SDL_FingerID m_primary = 0;
    float m_pinchDistance = 0;
};

// Up is positive y here. Opposite keys cancel out, and the result is never longer than 1, so the
// keys for right and up give about (0.71, 0.71) instead of a faster diagonal.
Vec2 KeyboardAndPadStick(SDL_GameController* pad) {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    Vec2 v;
    if (k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_A]) v.x -= 1;
    if (k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_D]) v.x += 1;
    if (k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_W]) v.y += 1;
    if (k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_S]) v.y -= 1;
    if (pad) {
        const float ax = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
        const float ay = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
        // A pad pushed past a quarter on either axis replaces the keys; below that it counts as
        // resting. Both axes are then taken whole, so 0.3 and 0.1 give (0.3, -0.1). SDL's pad y
        // grows downwards, hence the minus.
        if (std::fabs(ax) > 0.25f || std::fabs(ay) > 0.25f) v = {ax, -ay};
    }
    if (v.Length() > 1.0f) v = v.Normalized();
    return v;
}

SdlRenderer* g_renderer = nullptr;  // owned by the window loop: set while it runs, cleared when it ends

// What the window's loop keeps between frames, and its handling of SDL's events: used by
// the loop and by frames run from inside `boot` (PresentAndYield), so that a finger or a
// key counts there too.
struct WindowLoop {
    WindowLoop(SDL_Window* w, SdlRenderer& r) : window(w), renderer(r), pointers(w) {}

    // Empties the whole queue. A quit only clears `running`, so the events behind it are still
    // handled and the loop ends at its next check.
    void HandleEvents() {
        SDL_Event ev;
        Engine& engine = Engine::Get();
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                        ev.window.event == SDL_WINDOWEVENT_SHOWN ||
                        ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        renderer.PresentWhole();
                    // While the engine is paused the loop in RunWindow neither advances nor draws.
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SetPaused(true);
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SetPaused(false);
                    break;
                case SDL_KEYDOWN:
                    if (ev.key.keysym.sym == SDLK_F11) {
                        fullscreen = !fullscreen;
                        SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    } else if (ev.key.keysym.sym == SDLK_ESCAPE) {
                        engine.PushKey(Key::Escape);
                    } else if (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER) {
                        engine.PushKey(Key::Enter);
                    } else if (ev.key.keysym.sym == SDLK_BACKSPACE) {
                        engine.PushKey(Key::Backspace);
                    }
                    break;
                case SDL_TEXTINPUT:
                    // Typed characters come from here and not from SDL_KEYDOWN, so the keyboard
                    // layout and the input method have already been applied.
                    engine.PushText(ev.text.text);
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    // For an added device `which` is a device index, as SDL_GameControllerOpen
                    // expects. While one pad is open, further ones are ignored.
                    if (!pad) pad = SDL_GameControllerOpen(ev.cdevice.which);
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    if (pad) {
                        SDL_GameControllerClose(pad);
                        pad = nullptr;
                    }
                    break;
                default:
                    pointers.Handle(ev, renderer);
                    break;
            }
        }
    }

    SDL_Window* window;
    SdlRenderer& renderer;
    PointerTranslator pointers;
    SDL_GameController* pad = nullptr;
    bool running = true;
    bool fullscreen = false;
};

WindowLoop* g_loop = nullptr;  // owned by the window loop: the running one, if any

}  // namespace

namespace SdlBackends {

std::unique_ptr<Renderer> MakeOffscreenRenderer(std::string* error) {
    // No subsystem is started, so this needs no display.
    SDL_Init(0);
    return SdlRenderer::Offscreen(error);
}

// Returns 2 if no window or renderer can be had, in which case `boot` never runs, and 0 once the
// loop has ended.
int RunWindow(const WindowOptions& options, const std::function<void()>& boot) {
    // The mouse also produces finger events, marked SDL_MOUSE_TOUCHID, while touches produce no
    // mouse events; PointerTranslator therefore handles finger events alone.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        std::fprintf(
            stderr,
            "vorlane: no display to open a window on (%s); run `vorlane --headless` to play without one\n",
            SDL_GetError());
        return 2;
    }
    // Without a display SDL falls back to its invisible drivers; a window there shows
    // nobody anything, unless someone asked for that driver on purpose.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && *asked)) {
        std::fprintf(
            stderr,
            "vorlane: no display to open a window on; run `vorlane --headless` to play without one\n");
        SDL_Quit();
        return 2;
    }
    // A portrait window that fits the screen.
    int w = 540, h = 960;
    SDL_Rect usable;
    if (options.width > 0 && options.height > 0) {
        w = options.width;
        h = options.height;
    } else if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < h + 60) {
        // A usable height of 800 gives h = 740 and w = 416, keeping the canvas's shape. A size
        // given in the options skips this fitting.
        h = usable.h - 60;
        w = h * 540 / 960;
    }
    // With high DPI allowed, the window can have more pixels than its size in window coordinates,
    // which is why the two sizes are queried separately.
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(
            stderr,
            "vorlane: no display to open a window on (%s); run `vorlane --headless` to play without one\n",
            SDL_GetError());
        SDL_Quit();
        return 2;
    }
    std::string error;
    auto renderer = SdlRenderer::ForWindow(window, &error);
    if (!renderer) {
        std::fprintf(stderr, "vorlane: cannot draw into the window: %s\n", error.c_str());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 2;
    }
    // Taken before the move below, which leaves `renderer` empty.
    SdlRenderer* rawRenderer = renderer.get();
    g_renderer = rawRenderer;
    Engine::Backends backends;
    backends.renderer = std::move(renderer);
    backends.audio = options.muted ? MakeNullAudio() : MakeMixerAudio();
    backends.physics = MakeBox2dPhysics();
    Engine::Start(std::move(backends));
    Engine& engine = Engine::Get();
    engine.SetTextInputHandler([](bool on) { SdlTextInput::SetActive(on); });
    engine.SetTextInputRectHandler([window, rawRenderer](Rect field) {
        // Canvas pixels -> window pixels (where the canvas sits) -> window coordinates.
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetWindowSizeInPixels(window, &pw, &ph);
        const SDL_Rect c = rawRenderer->CanvasInWindow();
        const float sx = static_cast<float>(c.w) / kCanvasWidth, sy = static_cast<float>(c.h) / kCanvasHeight;
        const float toPointsX = pw > 0 ? static_cast<float>(ww) / static_cast<float>(pw) : 1.0f;
        const float toPointsY = ph > 0 ? static_cast<float>(wh) / static_cast<float>(ph) : 1.0f;
        SDL_Rect r;
        r.x = static_cast<int>((static_cast<float>(c.x) + field.x * sx) * toPointsX);
        r.y = static_cast<int>((static_cast<float>(c.y) + field.y * sy) * toPointsY);
        r.w = std::max(1, static_cast<int>(field.w * sx * toPointsX));
        r.h = std::max(1, static_cast<int>(field.h * sy * toPointsY));
        SDL_SetTextInputRect(&r);
    });
    // SDL can start with text input already on; it stays off until a field asks for it.
    SDL_StopTextInput();
    Platform::SetClipboardHandler(
        [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
    WindowLoop loop(window, *rawRenderer);
    // Must be set before `boot`, or PresentAndYield would handle no events there.
    g_loop = &loop;
    boot();

    // Read after `boot`, so loading time does not count towards the first frame.
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (loop.running) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        loop.HandleEvents();
        // The keyboard drives the stick only while no text field takes the keys.
        engine.SetStick(engine.FocusedWidget() ? Vec2{} : KeyboardAndPadStick(loop.pad));
        const Uint64 now = SDL_GetPerformanceCounter();
        // After a stall of 3 seconds the game advances by only 0.1.
        const float dt = std::min(0.1f, static_cast<float>(static_cast<double>(now - last) / freq));
        last = now;
        // `last` has already been updated, so the time spent paused is not made up on resuming.
        if (engine.Paused()) {
            SDL_Delay(50);
            continue;
        }
        engine.Frame(dt);
        engine.Render();
        if (options.frameTime)
            options.frameTime(static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq);
        // At 60 frames a second with 5 ms spent, about 11.7 ms remain and the delay is cut to 11.
        // The lower bound of 1 prevents a division by zero.
        const int fps = std::max(1, engine.TargetFrameRate());
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
        const double wait = 1.0 / fps - spent;
        // A late frame still yields: in the browser the loop must give the page its turn.
        SDL_Delay(wait > 0 ? static_cast<Uint32>(wait * 1000.0) : 0);
    }
    // Both globals are cleared before the shutdown, so PresentAndYield and WindowShowsCanvas find
    // null instead of a dead object. The window goes after the engine because the renderer draws
    // into it without owning it.
    g_loop = nullptr;
    g_renderer = nullptr;
    if (loop.pad) SDL_GameControllerClose(loop.pad);
    Engine::Shutdown();
    Platform::SetClipboardHandler(nullptr);
    SDL_DestroyWindow(window);
    Quit();
    return 0;
}

// Draws without advancing the game. A quit taken here is noticed once `boot` returns, and the loop
// then runs no frame.
void PresentAndYield() {
    Engine::Get().Render();
    if (g_loop) g_loop->HandleEvents();
    SDL_Delay(0);
}

void RequestQuit() {
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
}

// The position is a fraction of the window, 0 to 1, as in SDL's own finger events. The touch id
// differs from SDL_MOUSE_TOUCHID, so the finger counts as touch.
void PushFinger(PointerPhase phase, float windowX, float windowY) {
    SDL_Event ev{};
    ev.type = phase == PointerPhase::Down ? SDL_FINGERDOWN
              : phase == PointerPhase::Up ? SDL_FINGERUP
                                          : SDL_FINGERMOTION;
    ev.tfinger.touchId = 1;
    ev.tfinger.fingerId = 1;
    ev.tfinger.x = windowX;
    ev.tfinger.y = windowY;
    ev.tfinger.pressure = 1.0f;
    SDL_PushEvent(&ev);
}

bool WindowShowsCanvas() {
    return g_renderer && g_renderer->WindowShowsCanvas();
}

// SDL itself goes last because the font and image libraries are built on it.
void Quit() {
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

}  // namespace SdlBackends

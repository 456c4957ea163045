#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"

// The platform backends on SDL2, SDL2_ttf, SDL2_image, SDL2_mixer and Box2D. This header
// includes none of them; the app and tests reach the platform only through it.
namespace SdlBackends {

// A software renderer drawing into an off-screen 540 x 960 surface: needs no display,
// gives the same pixels on every machine. For the headless driver and tests.
std::unique_ptr<Renderer> MakeOffscreenRenderer(std::string* error);

// The mixer with one music channel and six effect channels; when no sound device opens
// it logs once and returns a muted (null) device instead.
std::unique_ptr<AudioDevice> MakeMixerAudio();

// The Box2D world (zero gravity).
std::unique_ptr<PhysicsWorld> MakeBox2dPhysics();

struct WindowOptions {
    std::string title = "Vorlane";
    bool muted = false;  // skip the sound device
    // The window's size in screen pixels; 0: a portrait window that fits the screen.
    int width = 0;
    int height = 0;
    // Called after each drawn frame with the seconds it took, from reading its events to
    // the present (benchmarks).
    std::function<void(double seconds)> frameTime;
};

// Opens the portrait window (540 x 960 canvas letterboxed into a resizable window, F11
// for fullscreen), starts the engine on SDL backends, calls `boot` once, then runs frames
// until the window closes. Returns the exit code; when no display can be opened it prints
// one line saying so (pointing to --headless) and returns 2.
int RunWindow(const WindowOptions& options, const std::function<void()>& boot);

// Presents the frame the engine drew and gives the system its turn without waiting (in the
// browser: the page paints and its network answers come in). For code that runs frames of
// its own inside `boot`, such as a driver script in the window.
void PresentAndYield();

// Shuts SDL's subsystems down (after Engine::Shutdown).
void Quit();

// Asks a running window loop to end (as closing the window does).
void RequestQuit();
// Puts a finger event into SDL's queue at a point of the window (0..1 each axis), as a
// touch screen or the mouse would: for smoke tests of the window path.
void PushFinger(PointerPhase phase, float windowX, float windowY);
// True when the open window shows the canvas's last frame, pixel for pixel (the software
// renderer in a window of the canvas's size; tests of its presents).
bool WindowShowsCanvas();

}  // namespace SdlBackends

#pragma once

#include <string>

#include "engine/Math.h"

// Pointer events in canvas pixels. The mouse acts as one finger; touch fingers are
// pointers 0, 1, ... Platform code and the headless driver inject the same events.
enum class PointerPhase { Down, Drag, Up };

struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    Vec2 position;  // canvas pixels
    Vec2 delta;     // movement since the last event of this pointer (Drag)
    int pointerId = 0;
};

enum class Key { Escape, Enter, Backspace, Left, Right, Up, Down, F11 };

// The pointer and stick state of the current frame, readable by any object.
namespace Input {

// True while a pointer is down (a finger on the screen, the mouse button held).
bool TouchHeld();
// The position of the last pointer event, canvas pixels.
Vec2 PointerPosition();
// The stick direction from keyboard arrows/WASD, a gamepad stick or the driver: each
// axis -1..1, y up. Zero when nothing holds it.
Vec2 Stick();
// Change of the distance between two fingers this frame, in canvas pixels (0 without pinch).
float PinchDelta();
// True when this frame's input hit a widget (so the field should ignore it).
bool PointerOverWidget();

}  // namespace Input

/*
 * Turns raw pointer events into press, drag and pinch events for its subscribers. OnWorldPointer
 * tracks the fingers in two parallel vectors, and their count picks the gesture: one finger
 * presses and drags, a second starts a pinch. Update ends a press whose release never arrived
 * here. Both ways of ending close the open gesture first and raise onEndPress and onPress(false)
 * last.
 */
#include "game/field/TouchEventHandler.h"

#include <algorithm>

#include "engine/Camera.h"

TouchEventHandler::TouchEventHandler() : SingletonComponent<TouchEventHandler>("TouchEventHandler") {
    SetReceivesWorldPointer(true);
}

// Unlike Instance(), which logs an error and returns nullptr when no layer exists, this creates
// one under the persistent root.
TouchEventHandler* TouchEventHandler::EnsureInstance() {
    if (!_instance) _instance = Engine::FindObjectOfType<TouchEventHandler>(true);
    if (!_instance) {
        auto* layer = Engine::Get().PersistentRoot().AddChild<TouchEventHandler>();
        _instance = layer;
    }
    return _instance.get().Get();
}

void TouchEventHandler::OnWorldPointer(const PointerEvent& e) {
    auto it = std::find(_draggingPointers.begin(), _draggingPointers.end(), e.pointerId);
    const std::size_t index = static_cast<std::size_t>(it - _draggingPointers.begin());
    switch (e.phase) {
        case PointerPhase::Down:
            // A second Down of a known pointer would otherwise count as another finger and start a
            // pinch.
            if (it != _draggingPointers.end()) break;
            _draggingPointers.push_back(e.pointerId);
            _pointerPositions.push_back(e.position);
            if (_draggingPointers.size() == 1) {
                _isPressing = true;
                _tapPoint = Camera::Main().ScreenToWorld(e.position);
                onBeginPress();
                onPress(true);
            } else if (_draggingPointers.size() == 2) {
                // A second finger turns a drag into a pinch.
                if (_isDragging) EndDrag();
                _isPinching = true;
                // The starting distance is the base for the first onPinch, so the pinch begins
                // without a jump.
                _pinchDistance = (_pointerPositions[0] - _pointerPositions[1]).Length();
                onBeginPinch();
            }
            break;
        case PointerPhase::Drag:
            // Drags of pointers that did not go down on this layer are ignored.
            if (it == _draggingPointers.end()) break;
            _pointerPositions[index] = e.position;
            if (_isPinching) {
                const float d = (_pointerPositions[0] - _pointerPositions[1]).Length();
                // Reports the change since the last event, not since the start: distances 100,
                // 130, 120 raise 30 and then -10.
                onPinch(d - _pinchDistance);
                _pinchDistance = d;
            } else if (_draggingPointers.size() == 1) {
                if (!_isDragging) {
                    // A drag begins with the first movement, so a tap without one raises press
                    // events only.
                    _isDragging = true;
                    onBeginDrag();
                }
                onDrag(e.delta);
                _tapPoint = Camera::Main().ScreenToWorld(e.position);
                onDragIn3D(_tapPoint);
            }
            break;
        case PointerPhase::Up:
            if (it == _draggingPointers.end()) break;
            _draggingPointers.erase(it);
            // The same index leaves both vectors, which keeps every id paired with its position.
            _pointerPositions.erase(_pointerPositions.begin() + static_cast<std::ptrdiff_t>(index));
            // The finger that stays down after a pinch starts a new drag with its next movement,
            // without a new onBeginPress.
            if (_isPinching && _draggingPointers.size() < 2) EndPinch();
            if (_draggingPointers.empty()) {
                if (_isDragging) EndDrag();
                _isPressing = false;
                onEndPress();
                onPress(false);
            }
            break;
    }
}

void TouchEventHandler::Update() {
    if (_isPressing && !Input::TouchHeld()) {
        // With the lists emptied, a late Up for one of these pointers finds no entry and cannot
        // end the press twice.
        _draggingPointers.clear();
        _pointerPositions.clear();
        if (_isPinching) EndPinch();
        if (_isDragging) EndDrag();
        _isPressing = false;
        onEndPress();
        onPress(false);
    }
}

void TouchEventHandler::EndDrag() {
    // The flag falls before the handlers run, so a handler that asks IsDragging() already gets
    // false.
    _isDragging = false;
    onEndDrag();
}

void TouchEventHandler::EndPinch() {
    _isPinching = false;
    onEndPinch();
}

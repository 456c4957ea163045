#pragma once

#include <functional>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"
#include "game/field/SingletonComponent.h"

// A list of handlers; a new event has none (raising it does nothing).
template <typename... Args>
class FieldEvent {
public:
    using Handler = std::function<void(Args...)>;
    void Add(Handler h) { m_handlers.push_back(std::move(h)); }
    void Clear() { m_handlers.clear(); }
    void operator()(Args... args) const {
        for (const Handler& h : m_handlers) h(args...);
    }

private:
    std::vector<Handler> m_handlers;
};

// The full-screen touch layer of the field: turns the pointer events that no widget took
// into press, drag and pinch events. One persistent object; the stick subscribes to it.
class TouchEventHandler : public SingletonComponent<TouchEventHandler> {
public:
    static constexpr const char* kTypeName = "TouchEventHandler";

    TouchEventHandler();

    // The one layer, made (persistent) when the game has none yet.
    static TouchEventHandler* EnsureInstance();

    FieldEvent<bool> onPress;
    FieldEvent<> onBeginPress;
    FieldEvent<> onEndPress;
    FieldEvent<Vec2> onDrag;      // movement since the last event, canvas pixels
    FieldEvent<Vec2> onDragIn3D;  // the touched world point while dragging
    FieldEvent<> onBeginDrag;
    FieldEvent<> onEndDrag;
    FieldEvent<float> onPinch;  // change of the finger distance, canvas pixels
    FieldEvent<> onBeginPinch;
    FieldEvent<> onEndPinch;

    bool IsPressing() const { return _isPressing; }
    bool IsDragging() const { return _isDragging; }
    bool IsPinching() const { return _isPinching; }

    void OnWorldPointer(const PointerEvent& e) override;

    // The layer also sees pointers released while covered by a widget (a finger lifted
    // over a button after a drag): the engine's held flag going down ends the press.
    void Update() override;

private:
    void EndDrag();
    void EndPinch();

    bool _isPressing = false;
    bool _isDragging = false;
    bool _isPinching = false;
    std::vector<int> _draggingPointers;  // pointer ids down on the layer
    std::vector<Vec2> _pointerPositions;
    Vec2 _tapPoint;  // last touched world point
    float _pinchDistance = 0.0f;
};

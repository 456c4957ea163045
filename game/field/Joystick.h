#pragma once

#include "engine/Math.h"
#include "engine/Sprites.h"
#include "engine/Widget.h"

class UIImage;

// The floating on-screen stick of stick mode: it appears under the finger that presses
// the field and its knob follows the drag within `_radius` canvas pixels. Position is the
// knob's offset divided by the radius (each axis -1..1, y up). Hidden (scale 0) while no
// finger holds it, and never shown in tap mode or while a panel covers the field.
class Joystick : public Widget {
public:
    static constexpr float kBaseSize = 200.0f;  // canvas pixels
    static constexpr float kKnobSize = 80.0f;

    Joystick();

    Vec2 Position() const { return _position; }
    bool Shown() const { return LocalScale().x != 0.0f; }

    void OnBeginPress();
    void OnEndPress();
    void OnDrag(Vec2 delta);
    void OnEndDrag();

    void Awake() override;
    void DrawWidget(Renderer& r) override;
    std::string Describe() const override;

    float _radius = 100.0f;

private:
    void SetShown(bool shown);
    void PutKnob(Vec2 offset);  // offset from the centre, canvas pixels, y up

    UIImage* _stick = nullptr;
    Sprite _base;  // the ring under the knob
    Vec2 _position;
    Vec2 _center;  // canvas pixels
    bool _subscribed = false;
};

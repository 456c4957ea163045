/*
 * Turns touches on the field into a direction that others read through Position. Awake builds the
 * knob and subscribes to the touch layer; a press fixes the centre under the finger, drags are
 * measured from that centre, and a release returns the direction to zero. Visibility is held in
 * the local scale, so a press that was refused leaves the stick hidden and the drags that follow
 * it are ignored.
 */
#include "game/field/Joystick.h"

#include <fmt/format.h>

#include "engine/Input.h"
#include "engine/Renderer.h"
#include "engine/Sprites.h"
#include "engine/UIImage.h"
#include "game/field/FieldRules.h"
#include "game/field/FieldShell.h"
#include "game/field/TouchEventHandler.h"
#include "game/shell/SaveData.h"

Joystick::Joystick() : Widget("joyPad", {0, 0, kBaseSize, kBaseSize}) {}

void Joystick::Awake() {
    _stick = dynamic_cast<UIImage*>(FindChild("Stick"));
    if (!_stick) {
        _stick = AddChild<UIImage>(
            "Stick", Rect{(kBaseSize - kKnobSize) / 2, (kBaseSize - kKnobSize) / 2, kKnobSize, kKnobSize},
            Color{255, 255, 255, 200});
        _stick->sprite = Sprites::Load("UI/stick_knob");
    }
    // Neither the knob nor the base takes touches, so they do not get in the way of the touch
    // layer that feeds the handlers.
    _stick->raycastTarget = false;
    _base = Sprites::Load("UI/stick_base");
    raycastTarget = false;
    SetShown(false);
    // Subscribing twice would run each handler twice per event. Without a layer the flag stays
    // false, so another Awake could still subscribe.
    if (!_subscribed) {
        if (TouchEventHandler* layer = TouchEventHandler::EnsureInstance()) {
            // The handlers hold a Ref and test it, so they do nothing once the stick is gone, even
            // if the layer lives on.
            Ref<Joystick> self(this);
            layer->onBeginPress.Add([self] {
                if (self) self->OnBeginPress();
            });
            layer->onEndPress.Add([self] {
                if (self) self->OnEndPress();
            });
            layer->onEndDrag.Add([self] {
                if (self) self->OnEndDrag();
            });
            layer->onDrag.Add([self](Vec2 d) {
                if (self) self->OnDrag(d);
            });
            _subscribed = true;
        }
    }
}

void Joystick::SetShown(bool shown) {
    // The stick is scaled to zero instead of being deactivated, and Shown reads that scale back.
    SetLocalScale(shown ? Vec2{1, 1} : Vec2{0, 0});
    if (_stick) _stick->SetActive(shown);
}

// For a radius of 100, an offset of (50, -30) gives the position (0.5, -0.3). The knob's resting
// corner is (200 - 80) / 2 = 60, so it is drawn at x 110 and y 90; y is subtracted because the
// canvas grows downward.
void Joystick::PutKnob(Vec2 offset) {
    FieldRules::ClampKnob(offset.x, offset.y, _radius);
    _position = offset / _radius;
    if (_stick)
        _stick->rect = Rect{(kBaseSize - kKnobSize) / 2 + offset.x, (kBaseSize - kKnobSize) / 2 - offset.y,
                            kKnobSize, kKnobSize};
}

void Joystick::OnBeginPress() {
    if (FieldShell::IsSomeThingPanelOpen()) return;
    // Nonzero means tap mode, where the stick stays hidden.
    if (SaveData::Instance().heroMoveBoolInt != 0) return;
    SetShown(true);
    _center = Input::PointerPosition();
    // The stick's rect is relative to its parent widget; centre it under the finger.
    Vec2 origin;
    if (Widget* parent = ParentWidget()) {
        const Rect pr = parent->ScreenRect();
        origin = {pr.x, pr.y};
    }
    // With the finger at (300, 500) and the parent at (0, 100), the corner is (200, 300), half a
    // base left of and above the finger.
    rect = Rect{_center.x - origin.x - kBaseSize / 2, _center.y - origin.y - kBaseSize / 2, kBaseSize,
                kBaseSize};
    PutKnob({0, 0});
}

void Joystick::OnDrag(Vec2 /*delta*/) {
    if (!Shown()) return;
    const Vec2 p = Input::PointerPosition();
    // Canvas y grows downward; the stick's own y grows upward.
    PutKnob({p.x - _center.x, _center.y - p.y});
}

void Joystick::OnEndPress() {
    // Zeroing the position as well as hiding matters, because Position keeps returning the last
    // value while the stick is hidden. Repeating the call changes nothing, so a release and an end
    // of drag may both arrive.
    PutKnob({0, 0});
    SetShown(false);
}

void Joystick::OnEndDrag() {
    OnEndPress();
}

void Joystick::DrawWidget(Renderer& r) {
    if (!Shown()) return;
    const Rect sr = ScreenRect();
    // Without the ring picture a faint white square marks the base.
    if (_base.Valid())
        r.DrawTexture(_base.texture, _base.src, sr, Color{255, 255, 255, 200}, false);
    else
        r.FillRect(sr, Color{255, 255, 255, 60});
}

std::string Joystick::Describe() const {
    if (!Shown()) return "hidden";
    return fmt::format("({:.2f}, {:.2f})", _position.x, _position.y);
}

#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Sprites.h"

class Camera;
class Hero;
class Joystick;
class SpriteObject;

// The hero's movement controller (a child of the hero). Each physics step it moves the
// hero by the stick or toward the tapped point (sliding along walls and round corners it
// clips) and lets the camera follow; each frame it
// turns the hero toward where it walks and runs the battle-limit gauge while the hero
// moves. Nothing moves while a panel covers the field.
class TouchPoint : public GameObject {
public:
    TouchPoint();

    // Finds the picture, the camera and the marker, and stops the hero.
    void Init(Hero& hero);
    // charaImageList := the current heroine's frames.
    void SetHeroImage();
    // Stops the hero where it stands: the target is its own position, the marker hides.
    void DefaultNextPoint();
    static float GetAim(Vec2 p1, Vec2 p2);
    // One walk-cycle frame.
    void Changer();

    void FixedUpdate() override;
    void LateUpdate() override;

    // The stick direction this step: the on-screen stick, else the keys or gamepad.
    Vec2 StickPosition() const;

    Camera* mainCamera = nullptr;
    GameObject* cameraPoint = nullptr;  // follows the hero
    SpriteObject* nextPoint = nullptr;  // the tap-mode target marker (persistent)
    float speed = 9.0f;                 // tap mode: speed / 100 units per physics step
    static constexpr float SPEED = 200.0f;
    mutable Ref<Joystick> _joystick;  // the shell's stick, found on first use
    bool isMoving = false;
    Vec2 vec;                    // tap-mode target, world units
    int stateNumber = 0;         // facing: 0 down, 3 left, 6 right, 9 up
    SpriteObject* sp = nullptr;  // the hero's "CharaImage"
    int spriteNum = 0;
    std::vector<Sprite> charaImageList;

private:
    Hero* m_hero = nullptr;
    Joystick* FindJoystick() const;
    // The step the hero takes for the wanted `step`: along a wall, or sideways round a
    // corner it clips, instead of pushing into it.
    Vec2 Slide(Vec2 here, Vec2 step) const;
    // A finger is down and it went down on the field, not on a widget.
    static bool FieldTouchHeld();
    bool StickHeld() const;
};

/*
 * Steers the hero in two halves that share `isMoving` and `vec`. FixedUpdate decides whether the
 * hero moves and sets the velocity of its body; LateUpdate then reads `isMoving`, runs the gauge,
 * picks up a new tap target and sets the facing. A target chosen in LateUpdate is walked to from
 * the next physics step on. A non-zero `heroMoveBoolInt` in the save selects tap mode, zero the
 * stick. Init has to run first: without a hero both updates return at once.
 */
#include "game/field/TouchPoint.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/SpriteObject.h"
#include "engine/Time.h"
#include "game/field/FieldRules.h"
#include "game/field/FieldShell.h"
#include "game/field/Hero.h"
#include "game/field/Joystick.h"
#include "game/shell/SaveData.h"

TouchPoint::TouchPoint() : GameObject("TouchPoint") {}

void TouchPoint::Init(Hero& hero) {
    m_hero = &hero;
    sp = hero.childImage;
    mainCamera = &Camera::Main();
    cameraPoint = hero.FindChild("CameraPoint");
    if (!cameraPoint) cameraPoint = hero.AddChild<GameObject>("CameraPoint");
    // The marker hangs under the persistent root and not under the hero, so it stays on the tapped
    // spot while the hero walks. A second Init reuses it.
    if (!nextPoint) {
        nextPoint =
            Engine::Get().PersistentRoot().AddChild<SpriteObject>("NextPoint", Sprites::Load("Field/tap"));
        nextPoint->fallbackSize = {0.3f, 0.3f};
        nextPoint->color = Color{255, 230, 80, 200};
        nextPoint->sortingOrder = 5;
    }
    SetHeroImage();
    DefaultNextPoint();
}

void TouchPoint::SetHeroImage() {
    charaImageList = FieldShell::NowGirlImages();
    if (sp && !charaImageList.empty()) {
        const int frame = FieldRules::WalkFrame(stateNumber, spriteNum);
        // A picture set with too few frames keeps the current picture instead of reading past the
        // end.
        if (frame < static_cast<int>(charaImageList.size())) sp->sprite = charaImageList[frame];
    }
}

// With the target on the hero itself, the next tap-mode step has no distance left to cover.
// Without this the hero would set off for an old target.
void TouchPoint::DefaultNextPoint() {
    if (!m_hero) return;
    vec = m_hero->Position();
    if (nextPoint) {
        nextPoint->SetPosition(vec);
        nextPoint->SetActive(false);
    }
}

float TouchPoint::GetAim(Vec2 p1, Vec2 p2) {
    return FieldRules::GetAim(p1.x, p1.y, p2.x, p2.y);
}

void TouchPoint::Changer() {
    if (sp) {
        const int frame = FieldRules::WalkFrame(stateNumber, spriteNum);
        if (frame < static_cast<int>(charaImageList.size())) sp->sprite = charaImageList[frame];
    }
    // The step advances even when there is no picture to change.
    spriteNum = FieldRules::NextWalkStep(spriteNum);
}

Joystick* TouchPoint::FindJoystick() const {
    if (!_joystick) _joystick = Engine::FindObjectOfType<Joystick>(true);
    return _joystick.Get();
}

Vec2 TouchPoint::StickPosition() const {
    if (Joystick* j = FindJoystick(); j && j->Shown()) return j->Position();
    return Input::Stick();
}

bool TouchPoint::FieldTouchHeld() {
    // The touch layer sits under the interface: a finger that went down on a widget (地图,
    // 菜单, the talk box) belongs to that widget and neither walks the hero nor fills the gauge.
    return Input::TouchHeld() && !Input::PointerOverWidget();
}

// A finger resting on the field counts as held even while the stick gives no direction, so
// `isMoving` and the gauge follow the finger, not the distance walked.
bool TouchPoint::StickHeld() const {
    const Vec2 keys = Input::Stick();
    return FieldTouchHeld() || keys.x != 0.0f || keys.y != 0.0f;
}

// Without a body there is nothing to collide, and the wanted step comes back unchanged.
Vec2 TouchPoint::Slide(Vec2 here, Vec2 step) const {
    if (!m_hero || !m_hero->GetBody()) return step;
    const PhysicsWorld& world = Engine::Get().Physics();
    // A little smaller than the body: resting against a wall (the solver leaves a hair of
    // overlap) does not count as blocked.
    const float radius = Hero::kBodyRadius - 0.02f;
    return FieldRules::SlideStep(here, step, FieldRules::CORNER_WINDOW,
                                 [&](Vec2 p) { return world.SolidAt(p, radius, m_hero); });
}

void TouchPoint::FixedUpdate() {
    if (!m_hero) return;
    Body* body = m_hero->GetBody();
    if (FieldShell::IsSomeThingPanelOpen()) {
        // The velocity set in the last step would otherwise carry the hero on behind the panel.
        // `isMoving` keeps its old value here, which is why LateUpdate tests for a panel itself.
        if (body) body->SetVelocity({0, 0});
        return;
    }
    const float dt = Time::kFixedDeltaTime;
    if (cameraPoint && mainCamera) {
        const Vec2 target = cameraPoint->Position();
        // The camera closes a fixed share of its gap in each step, so it starts fast and eases in.
        // With a step of 0.02 s the share is 0.14, and about 22% of the gap is left after ten
        // steps.
        const float t = 7.0f * dt;
        mainCamera->position = mainCamera->position + (target - mainCamera->position) * t;
    }

    const Vec2 here = m_hero->Position();
    Vec2 next = here;
    if (SaveData::Instance().heroMoveBoolInt != 0) {
        isMoving = FieldTouchHeld();
        FieldRules::MoveToward(next.x, next.y, vec.x, vec.y, speed / 100.0f);
        next = here + Slide(here, next - here);
        // Dividing by the step time makes the body cover this distance in one step while
        // collisions still apply. At speed 9 a step is 0.09 units; with 0.02 s steps that is 4.5
        // units per second.
        if (body) body->SetVelocity((next - here) / dt);
        // On arrival `isMoving` stays as the finger left it, so LateUpdate can still take a new
        // target while the hero stands at the old one.
        if ((vec - next).Length() < FieldRules::TAP_ARRIVE_DISTANCE) {
            if (nextPoint) nextPoint->SetActive(false);
            return;
        }
        isMoving = true;
        // Walking to a target runs the gauge here at 10 and again in LateUpdate at 25; stick
        // movement runs it only there.
        m_hero->CalcBattleLimit(10.0f, dt);
    } else {
        isMoving = StickHeld();
        const float k = FieldRules::StickStep(static_cast<float>(FieldShell::AddMove()));
        const Vec2 stick = StickPosition();
        next = here + Slide(here, stick * k);
        if (body) body->SetVelocity((next - here) / dt);
    }
    if (!body) m_hero->SetPosition(next);
}

void TouchPoint::LateUpdate() {
    if (!m_hero || !isMoving || FieldShell::IsSomeThingPanelOpen()) return;
    m_hero->CalcBattleLimit(25.0f, Time::DeltaTime());
    if (SaveData::Instance().heroMoveBoolInt != 0) {
        if (FieldTouchHeld()) {
            // The target moves only while a field touch is held. After release the hero keeps
            // walking to the last point.
            vec = mainCamera ? mainCamera->ScreenToWorld(Input::PointerPosition()) : vec;
            if (nextPoint) {
                nextPoint->SetPosition(vec);
                nextPoint->SetActive(true);
            }
        }
        stateNumber = FieldRules::FacingFromAim(GetAim(m_hero->Position(), vec));
    } else {
        const Vec2 stick = StickPosition();
        stateNumber = FieldRules::FacingFromStick(stateNumber, stick.x, stick.y);
    }
}

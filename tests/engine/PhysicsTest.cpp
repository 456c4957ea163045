/*
 * Runs the Box2D backend through the engine's own types and checks trigger callbacks, solid
 * contacts and the camera's conversions. Area is a trigger that notes the tags of what enters and
 * leaves, and Mover is a round dynamic body driven by setting its velocity. Positions are checked
 * after a fixed number of frames, with some tolerance where bodies collide.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Camera.h"
#include "engine/Physics.h"

namespace {

class Area : public GameObject {
public:
    Area() : GameObject("area") {
        BodyDef d;
        d.trigger = true;
        d.size = {2, 2};
        body = AddBody(d);
    }
    void OnTriggerEnter(GameObject& other) override { entered.push_back(other.Tag()); }
    void OnTriggerExit(GameObject& other) override { exited.push_back(other.Tag()); }
    Body* body;
    std::vector<std::string> entered, exited;
};

class Mover : public GameObject {
public:
    Mover() : GameObject("hero") {
        SetTag("Player");
        BodyDef d;
        d.type = BodyType::Dynamic;
        d.shape = ShapeType::Circle;
        d.radius = 0.3f;
        // Box2D does not update contacts between bodies that are asleep. The hero stands still
        // inside the area and must still cause a new enter when the trigger comes back.
        d.allowSleep = false;
        body = AddBody(d);
    }
    Body* body;
};

}  // namespace

TEST_F(EngineTest, TriggersReportTheOtherBodyAndReArmWhenSwitchedOffAndOn) {
    auto* area = Engine::Spawn<Area>();
    area->SetPosition({5, 0});
    auto* hero = Engine::Spawn<Mover>();
    Frames(2);
    EXPECT_TRUE(area->entered.empty());

    hero->body->SetVelocity({3, 0});  // 3 units/s: reaches the area's edge at x = 3.7 in ~1.2 s
    // 45 frames are 1.5 s, so the hero travels 4.5 units and stops well inside the area, which
    // spans x from 4 to 6.
    Frames(45);
    hero->body->SetVelocity({});
    ASSERT_EQ(area->entered, (std::vector<std::string>{"Player"}));
    EXPECT_GT(hero->Position().x, 3.5f);

    // Standing still inside: no new enter until the trigger is switched off and on.
    Frames(30);
    EXPECT_EQ(area->entered.size(), 1u);
    area->body->wantEnabled = false;
    Frames(2);
    area->body->wantEnabled = true;
    Frames(2);
    EXPECT_EQ(area->entered.size(), 2u);

    // Deactivating the object takes its body out too.
    area->SetActive(false);
    Frames(2);
    area->SetActive(true);
    Frames(2);
    EXPECT_EQ(area->entered.size(), 3u);
}

TEST_F(EngineTest, SolidWallsStopADynamicBody) {
    auto* wall = Engine::Spawn<GameObject>("wall");
    wall->SetPosition({3, 0});
    BodyDef d;
    // The wall's near face is at x = 3 - 0.5 = 2.5, so a circle of radius 0.3 should stop around
    // 2.2. Without the wall it would travel 8 units in these 2 s.
    d.size = {1, 4};
    wall->AddBody(d);
    auto* hero = Engine::Spawn<Mover>();
    hero->body->SetVelocity({4, 0});
    Frames(60);
    EXPECT_LT(hero->Position().x, 2.5f + 0.05f);
    EXPECT_GT(hero->Position().x, 2.0f);
}

TEST_F(EngineTest, CameraConvertsBetweenCanvasAndWorld) {
    Camera& cam = Camera::Main();
    cam.position = {10, 20};
    cam.orthographicSize = 4;  // 8 units over 960 px: 120 px per unit
    EXPECT_EQ(cam.WorldToScreen({10, 20}), (Vec2{270, 480}));
    // One unit right and up is 270 + 120 = 390 and 480 - 120 = 360, because canvas y grows
    // downwards.
    EXPECT_EQ(cam.WorldToScreen({11, 21}), (Vec2{390, 360}));
    const Vec2 w = cam.ScreenToWorld({390, 360});
    EXPECT_FLOAT_EQ(w.x, 11);
    EXPECT_FLOAT_EQ(w.y, 21);
    auto* target = Engine::Spawn<GameObject>("t");
    target->SetPosition({-3, 7});
    cam.Follow(target);
    Frames(1);
    EXPECT_EQ(cam.position, (Vec2{-3, 7}));
}

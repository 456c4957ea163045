#include "tests/support/FieldGame.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "game/field/GameMaster.h"
#include "game/field/Hero.h"
#include "game/field/TouchPoint.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/SaveData.h"
#include "game/shell/TextPanel.h"

FieldGame::FieldGame(bool render) {
    GameDriver::Options options;
    options.render = render;
    options.seed = 7;
    options.firstScene = "Load";
    m_driver = std::make_unique<GameDriver>(options);
    EXPECT_TRUE(m_driver->Ok()) << m_driver->Error();
    m_driver->Frames(3);
    // Tutorials seen, so their panels do not cover the walks of a scenario.
    for (int& seen : Save().tutorialBoolInt) seen = 1;
}

SaveData& FieldGame::Save() {
    return SaveData::Instance();
}

void FieldGame::Enter(const std::string& scene, int startPoint) {
    // The scene data and start point are set first, so that they are in place when the scene
    // loads.
    CommonCanvas::SetSceneData(scene);
    GameMaster::s_StartPointNumber = startPoint;
    EXPECT_TRUE(m_driver->LoadScene(scene)) << scene;
    // Start, the lines' one-frame re-arm, and the hero entering the line it stands in.
    m_driver->Frames(3);
}

Vec2 FieldGame::HeroAt() const {
    return Hero::s_hero->Position();
}

void FieldGame::PutHero(Vec2 world) {
    Hero::s_hero->Teleport(world);
    // Put down, as a start point does: in tap mode it does not walk back to its old target.
    if (Hero::s_hero->touchPoint) Hero::s_hero->touchPoint->DefaultNextPoint();
    Camera::Main().position = world;
    PhysicsStep();
}

void FieldGame::PhysicsStep() {
    Engine::Get().Frame(Time::kFixedDeltaTime);
}

void FieldGame::CloseTalk() {
    // Ten touches at most, so a box that stays open cannot hang the test.
    for (int i = 0; i < 10 && CommonCanvas::s_CommonCanvas->textPanel->IsOpen(); ++i)
        m_driver->Tap("CommonCanvas/textPanel/boxButton");
}

float FieldGame::Gauge() const {
    return SaveData::Instance().heroSaveData.battleLimit;
}

bool FieldGame::PanelOpen() const {
    return CommonCanvas::isSomeThingPanelOpen;
}

bool FieldGame::HasObject(const std::string& name) const {
    GameObject* o = Engine::Find(name);
    return o && !o->IsDestroyed();
}

bool FieldGame::WalkUntil(Vec2 dir, int maxFrames, const std::function<bool()>& done) {
    Engine::Get().SetStick(dir);
    bool reached = false;
    // The assignment keeps the last answer of done, which is asked before each frame. With
    // maxFrames 0 it is not asked and the result is false.
    for (int i = 0; i < maxFrames && !(reached = done()); ++i) m_driver->Frames(1);
    // The stick is centred on both outcomes, and one more frame runs with it released, so the hero
    // does not walk on into the next step. The returned answer dates from before that frame.
    Engine::Get().SetStick({});
    m_driver->Frames(1);
    return reached;
}

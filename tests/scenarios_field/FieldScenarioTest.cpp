// The field played through the real game: walking, the gauge, lines, exits, pickups and
// heroines, on the shipped starter maps.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/SpriteObject.h"
#include "game/afterlife/TengokuCanvas.h"
#include "game/field/Hero.h"
#include "game/field/Joystick.h"
#include "game/field/TouchPoint.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/SaveData.h"
#include "game/shell/TextPanel.h"
#include "tests/support/FieldGame.h"

namespace {

constexpr const char* kMsgText = "CommonCanvas/textPanel/boxButton/msgText";
constexpr const char* kTalkText = "CommonCanvas/textPanel/boxButton/talkText";

TEST(FieldScenario, TapWalkTowardHalfAUnitEndsAfterFiveSteps) {
    FieldGame game;
    game.Save().heroMoveBoolInt = 1;
    game.Enter("Floor1");
    const Vec2 start = game.HeroAt();
    const Vec2 target = start + Vec2{0.5f, 0};
    GameObject* marker = Hero::s_hero->touchPoint->nextPoint;

    // One physics step per frame, so each frame is one step of the walk.
    Engine::Get().PushPointer({PointerPhase::Down, Camera::Main().WorldToScreen(target), {}, 0});
    game.PhysicsStep();
    Engine::Get().PushPointer({PointerPhase::Up, Camera::Main().WorldToScreen(target), {}, 0});

    const float remaining[] = {0.41f, 0.32f, 0.23f, 0.14f, 0.05f, 0.0f};
    for (int step = 0; step < 6; ++step) {
        const float before = game.Gauge();
        game.PhysicsStep();
        EXPECT_NEAR(target.x - game.HeroAt().x, remaining[step], 2e-3) << "step " << step + 1;
        EXPECT_NEAR(game.HeroAt().y, start.y, 1e-3);
        if (step < 4) {
            // The step's own gauge call (10 per second) and the frame's (25 per second).
            EXPECT_NEAR(before - game.Gauge(), 0.7f, 1e-3) << "step " << step + 1;
            EXPECT_TRUE(marker->ActiveSelf()) << "step " << step + 1;
        } else {
            // Closer than 0.12: the marker hides and the gauge stops.
            EXPECT_EQ(before, game.Gauge()) << "step " << step + 1;
            EXPECT_FALSE(marker->ActiveSelf()) << "step " << step + 1;
        }
    }
    EXPECT_EQ(Hero::s_hero->touchPoint->stateNumber, 6);  // faced right
}

TEST(FieldScenario, HeldStickDrainsTheGaugeOnlyOnFloorsAndNeverUnderAPanel) {
    FieldGame game;
    game.Enter("Floor1");
    const float full = game.Gauge();
    game.Driver().Stick({1, 0}, 30);  // one second
    EXPECT_NEAR(full - game.Gauge(), 25.0f, 0.05f);
    EXPECT_GT(game.HeroAt().x, 6.5f);

    // Under the talk box neither the hero nor the gauge moves.
    CommonCanvas::s_CommonCanvas->textPanel->ShowMsgText("……");
    const Vec2 at = game.HeroAt();
    const float gauge = game.Gauge();
    game.Driver().Stick({-1, 0}, 30);
    EXPECT_EQ(game.Gauge(), gauge);
    EXPECT_NEAR(game.HeroAt().x, at.x, 1e-4);
    game.CloseTalk();
    EXPECT_FALSE(game.PanelOpen());

    // The town has no encounters: the hero walks, the gauge stays.
    game.Enter("Town1");
    const Vec2 townAt = game.HeroAt();
    const float townGauge = game.Gauge();
    game.Driver().Stick({1, 0}, 30);
    EXPECT_EQ(game.Gauge(), townGauge);
    EXPECT_GT(game.HeroAt().x, townAt.x + 1.0f);
}

TEST(FieldScenario, StickFollowsTheFingerAndLettingGoStopsTheHero) {
    FieldGame game;
    game.Enter("Town1");
    auto* stick = dynamic_cast<Joystick*>(game.Driver().Find("CommonCanvas/joyPad"));
    ASSERT_TRUE(stick);
    EXPECT_FALSE(stick->Shown());

    game.Driver().Press({270, 600});
    EXPECT_TRUE(stick->Shown());
    game.Driver().Drag({270, 450});  // 150 px up: the knob stops on the 100 px circle
    EXPECT_NEAR(stick->Position().x, 0.0f, 1e-4);
    EXPECT_NEAR(stick->Position().y, 1.0f, 1e-4);
    const Vec2 before = game.HeroAt();
    game.Driver().Frames(15);  // half a second: 25 steps of 0.08
    EXPECT_NEAR(game.HeroAt().y - before.y, 0.08f * 25, 0.1f);
    EXPECT_EQ(Hero::s_hero->touchPoint->stateNumber, 0);  // straight up with x exactly 0 keeps the facing

    game.Driver().Release({270, 450});
    EXPECT_FALSE(stick->Shown());
    const Vec2 stopped = game.HeroAt();
    game.Driver().Frames(5);
    EXPECT_NEAR(game.HeroAt().y, stopped.y, 1e-4);

    // A press while a panel covers the field does not bring the stick.
    CommonCanvas::s_CommonCanvas->textPanel->ShowMsgText("……");
    Engine::Get().PushPointer({PointerPhase::Down, {270, 300}, {}, 0});
    game.Driver().Frames(1);
    EXPECT_FALSE(stick->Shown());
    Engine::Get().PushPointer({PointerPhase::Up, {270, 300}, {}, 0});
    game.Driver().Frames(1);
}

TEST(FieldScenario, CrossingALineSetsTheAreaLevelAndTheEnemyRows) {
    FieldGame game;
    game.Enter("Floor1");
    // The start point lies inside the first line.
    EXPECT_EQ(game.Save().nowEnemyLevel, 1);
    EXPECT_EQ(game.Driver().Text("CommonCanvas/header/tekiseiLevelText"), "Lv.1");

    // Walk up into the second line (level 2, rows 1 and 2).
    ASSERT_TRUE(game.WalkUntil({0, 1}, 200, [&] { return game.Save().nowEnemyLevel == 2; }));
    EXPECT_EQ(game.Save().minSelectEnemyNum, 1);
    EXPECT_EQ(game.Save().maxSelectEnemyNum, 2);
    EXPECT_EQ(game.Driver().Text("CommonCanvas/header/tekiseiLevelText"), "Lv.2");
    // A level-1 hero is warned; no battle opens.
    EXPECT_TRUE(game.Driver().IsActive("CommonCanvas/dangerPanel"));
    EXPECT_FALSE(game.PanelOpen());
}

TEST(FieldScenario, ExitLoadsTheNextFloorAtItsStartPoint) {
    FieldGame game;
    game.Enter("Floor1", 1);  // the start point below the stairs down
    ASSERT_TRUE(game.WalkUntil({0, 1}, 120, [&] { return game.Driver().SceneName() == "Floor2"; }));
    game.Driver().Frames(2);
    EXPECT_EQ(game.Save().heroSaveData.nowStageName, "Floor2");
    EXPECT_NEAR(game.HeroAt().x, 6.5f, 1e-3);  // Floor2's start point 0
    EXPECT_NEAR(game.HeroAt().y, 3.5f, 1e-3);
    EXPECT_EQ(game.Driver().Text("CommonCanvas/header/mapNameText"), "地下2层");
}

TEST(FieldScenario, ReloadedFloorResumesAtTheSavedPosition) {
    FieldGame game;
    // A stored place (where the last battle opened) is where the hero resumes.
    game.Save().heroSaveData.heroPosX = 2.0f;
    game.Save().heroSaveData.heroPosY = 5.0f;
    ASSERT_TRUE(game.Driver().LoadScene("Floor1"));
    game.Driver().Frames(3);
    EXPECT_NEAR(game.HeroAt().x, 2.0f, 1e-3);
    EXPECT_NEAR(game.HeroAt().y, 5.0f, 1e-3);

    game.Save().heroSaveData.heroPosX = 0.0f;  // (0, 0): the start point
    game.Save().heroSaveData.heroPosY = 0.0f;
    ASSERT_TRUE(game.Driver().LoadScene("Floor1"));
    game.Driver().Frames(3);
    EXPECT_NEAR(game.HeroAt().x, 6.5f, 1e-3);
    EXPECT_NEAR(game.HeroAt().y, 3.5f, 1e-3);
}

TEST(FieldScenario, GatedExitRefusesBelowTheBestLevelWithItsMessage) {
    FieldGame game;
    game.Save().playerSaveData.maxLevel = 80;
    game.Enter("Floor2", 1);
    // The gate is two tiles up and one to the left of start point 1.
    ASSERT_TRUE(game.WalkUntil({-0.6f, 0.8f}, 90, [&] { return game.PanelOpen(); }));
    EXPECT_EQ(game.Driver().Text(kMsgText), "入场等级限制「Lv.100」");
    EXPECT_EQ(game.Driver().SceneName(), "Floor2");
    game.CloseTalk();

    game.Save().playerSaveData.maxLevel = 100;
    game.Enter("Floor2", 1);
    ASSERT_TRUE(game.WalkUntil({-0.6f, 0.8f}, 90, [&] { return game.Driver().SceneName() == "Floor3"; }));
}

TEST(FieldScenario, PickupIsTakenOnceAndStaysGoneAfterReloadAndNewLife) {
    FieldGame game;
    game.Enter("Floor1");
    const std::int64_t gold = game.Save().moneyData.gold;
    ASSERT_TRUE(game.HasObject("Gold1"));
    game.PutHero({2.5f, 7.0f});  // just below the bag
    ASSERT_TRUE(game.WalkUntil({0, 1}, 60, [&] { return game.PanelOpen(); }));
    EXPECT_EQ(game.Save().moneyData.gold, gold + 300);
    EXPECT_EQ(game.Driver().Text(kMsgText), "金钱 300 G拾得了。");
    EXPECT_EQ(game.Driver().Text("CommonCanvas/header/goldText"), std::to_string(gold + 300));
    EXPECT_FALSE(game.HasObject("Gold1"));
    game.CloseTalk();

    game.Enter("Floor1");
    EXPECT_FALSE(game.HasObject("Gold1"));

    // A new life (heaven's restart) resets the hero and the wallet's gold, and keeps the
    // pickups taken.
    TengokuCanvas::DeleteSaveData();
    game.Driver().Frames(2);
    EXPECT_EQ(game.Driver().SceneName(), "Town1");
    EXPECT_EQ(game.Save().moneyData.gold, 0);
    EXPECT_EQ(game.Save().playerSaveData.roundGameCount, 2);
    game.Enter("Floor1");
    EXPECT_FALSE(game.HasObject("Gold1"));
    EXPECT_TRUE(game.HasObject("Crystal0"));  // another kind keeps its own list
}

TEST(FieldScenario, HeroineIsFoundOnceAndTheCounterShowsIt) {
    FieldGame game;
    game.Enter("Floor1");
    EXPECT_EQ(game.Driver().Text("CommonCanvas/header/newCharacterText"), "0/1");
    game.PutHero({3.5f, 20.3f});  // just below her
    ASSERT_TRUE(game.WalkUntil({0, 1}, 60, [&] { return game.PanelOpen(); }));
    EXPECT_EQ(game.Driver().Text(kTalkText), "……你是来救我的吗？");
    EXPECT_EQ(game.Driver().Text("CommonCanvas/header/newCharacterText"), "1/1");
    game.Driver().Tap("CommonCanvas/textPanel/boxButton");
    game.Driver().Tap("CommonCanvas/textPanel/boxButton");
    EXPECT_EQ(game.Driver().Text(kMsgText), "＜新勇者获得＞\n莉莉娅下次起可以选择了！");
    game.CloseTalk();
    EXPECT_EQ(game.Save().girlSaveDataList[1]->getBoolInt, 1);

    // Bumping into her again on the same visit changes nothing.
    game.WalkUntil({0, 1}, 20, [] { return false; });
    EXPECT_FALSE(game.PanelOpen());
    EXPECT_EQ(game.Driver().Text("CommonCanvas/header/newCharacterText"), "1/1");

    // On the next visit she is gone and counted as found.
    game.Enter("Floor1");
    EXPECT_EQ(game.Driver().Text("CommonCanvas/header/newCharacterText"), "1/1");
    EXPECT_FALSE(game.HasObject("Heroine1"));
}

TEST(FieldScenario, TownCharactersTalkOpenTheirPanelAndLeaveStrongPlayers) {
    FieldGame game;
    game.Enter("Town1");
    EXPECT_TRUE(game.HasObject("Traveller"));  // best level below 1000
    game.PutHero({13.5f, 13.2f});              // below the guide
    ASSERT_TRUE(game.WalkUntil({0, 1}, 60, [&] { return game.PanelOpen(); }));
    EXPECT_EQ(game.Driver().Text("CommonCanvas/tutorialNPCPanel/contentText"),
              "【移动方法】\n按住画面会出现摇杆，拖动就能移动勇者。\n在选项里可以改成点击目的地移动。");
    ASSERT_TRUE(game.Driver().Tap("CommonCanvas/tutorialNPCPanel/closeButton"));
    EXPECT_FALSE(game.PanelOpen());

    game.PutHero({4.5f, 14.2f});  // below the villager
    ASSERT_TRUE(game.WalkUntil({0, 1}, 60, [&] { return game.PanelOpen(); }));
    EXPECT_EQ(game.Driver().Text(kTalkText), "欢迎来到起始之镇。");
    game.CloseTalk();

    game.Save().playerSaveData.maxLevel = 1000;
    game.Enter("Town1");
    EXPECT_FALSE(game.HasObject("Traveller"));
}

TEST(FieldScenario, EveryShippedMapLoads) {
    FieldGame game;
    for (const auto& entry : std::filesystem::directory_iterator(VORLANE_SOURCE_ASSETS "/maps")) {
        if (entry.path().extension() != ".json") continue;
        const std::string scene = entry.path().stem().string();
        std::string error;
        EXPECT_TRUE(SceneManager::LoadNow(scene, &error)) << scene << ": " << error;
        game.Driver().Frames(2);
    }
}

}  // namespace

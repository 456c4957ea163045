// Where the field hands over to the battle: the empty gauge, a boss on contact, and the
// stairs home a beaten boss leaves behind.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/battle/BattlePanel.h"
#include "game/field/BossObject.h"
#include "game/field/HomeKaidan.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/GoHomePanel.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "tests/support/FieldGame.h"

namespace {

// Checks the moment the field gives way to another panel, for an empty gauge, a touched boss and
// the stairs left by a beaten one. Each test enters a floor, walks the hero until a panel opens,
// and then checks which panel it is and what it was given.
BattlePanel* Battle() {
    return PanelHost::Get<BattlePanel>();
}

TEST(FieldBattleHandover, EmptyGaugeOpensANormalBattle) {
    FieldGame game;
    game.Enter("Floor1");
    ASSERT_TRUE(Battle());
    // Almost empty, so a short walk is enough to open the battle.
    game.Save().heroSaveData.battleLimit = 1.0f;
    ASSERT_TRUE(game.WalkUntil({1, 0}, 30, [&] { return game.PanelOpen(); }));
    game.Driver().Frames(45);  // the transition covers the screen, then the panel opens
    EXPECT_TRUE(Battle()->IsOpen());
    EXPECT_FALSE(Battle()->isBossBool);
}

TEST(FieldBattleHandover, TouchingABossOpensABossBattle) {
    FieldGame game;
    game.Enter("Floor2");
    auto* boss = dynamic_cast<BossObject*>(Engine::Find("Boss0"));
    ASSERT_TRUE(boss);
    game.PutHero({10.0f, 26.0f});  // in the boss room, below the boss
    ASSERT_TRUE(game.WalkUntil({0, 1}, 60, [&] { return game.PanelOpen(); }));
    game.Driver().Frames(45);
    ASSERT_TRUE(Battle()->IsOpen());
    EXPECT_TRUE(Battle()->isBossBool);
    // The panel must hold this very boss object, not just know that the battle is a boss battle.
    EXPECT_EQ(Battle()->bossObject.Get(), boss);
}

TEST(FieldBattleHandover, BeatenBossLeavesStairsHomeThatOfferTheWayBack) {
    FieldGame game;
    // Set before entering the floor, since the record is applied as the scene loads: the boss is
    // switched off and the stairs take its place.
    game.Save().bossGekihaList[0] = 1;
    game.Enter("Floor2");
    auto* boss = dynamic_cast<BossObject*>(Engine::Get().SceneRoot().FindChild("Boss0"));
    ASSERT_TRUE(boss);
    EXPECT_FALSE(boss->ActiveSelf());
    auto* stairs = Engine::FindObjectOfType<HomeKaidan>();
    ASSERT_TRUE(stairs);
    EXPECT_NEAR(stairs->Position().x, boss->Position().x, 1e-4);
    EXPECT_NEAR(stairs->Position().y, boss->Position().y, 1e-4);

    game.PutHero({10.0f, 26.0f});
    ASSERT_TRUE(game.WalkUntil({0, 1}, 60, [&] { return game.PanelOpen(); }));
    EXPECT_TRUE(CommonCanvas::s_CommonCanvas->goHomePanel->IsOpen());
    ASSERT_TRUE(game.Driver().Tap("CommonCanvas/goHomePanel/box/noButton"));
    game.Driver().Frames(2);
    EXPECT_FALSE(game.PanelOpen());
    // Declining closes the question and leaves the hero on the floor.
    EXPECT_EQ(game.Driver().SceneName(), "Floor2");
}

}  // namespace

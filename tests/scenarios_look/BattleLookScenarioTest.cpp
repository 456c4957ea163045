// What a battle shows: the floor's backdrop, the enemy's plate with how it compares to the
// hero, the enemy breathing while it waits, lunges and hit flashes, and a win without loot
// that says so.
#include <gtest/gtest.h>

#include <string>

#include "game/battle/BattleEnemy.h"
#include "game/battle/BattleHero.h"
#include "game/battle/BattleLook.h"
#include "game/battle/BattlePanel.h"
#include "game/battle/BattleText.h"
#include "game/battle/BattleWin.h"
#include "game/field/CharaStatus.h"
#include "game/shell/Header.h"
#include "game/shell/SaveData.h"
#include "tests/support/FieldGame.h"

namespace {

constexpr const char* kPanel = "CommonCanvas/battlePanel";

BattlePanel& OpenBattleOn(FieldGame& game, const std::string& floor) {
    game.Enter(floor);
    SaveData::Instance().heroSaveData.battleLimit = 0.3f;
    game.Driver().Stick({1, 0}, 60);
    EXPECT_TRUE(game.Driver().IsActive(kPanel));
    return *dynamic_cast<BattlePanel*>(game.Driver().Find(kPanel));
}

TEST(BattleLook, EachFloorFightsBeforeItsOwnBackdrop) {
    const std::pair<const char*, const char*> floors[] = {
        {"Floor1", "Battle/dungeon1"}, {"Floor3", "Battle/dungeon3"}, {"Uramen1", "Battle/uramen"}};
    for (const auto& [floor, backdrop] : floors) {
        SCOPED_TRACE(floor);
        FieldGame game;
        BattlePanel& panel = OpenBattleOn(game, floor);
        EXPECT_EQ(panel.backdrop->sprite.path, backdrop);
        EXPECT_TRUE(panel.backdrop->sprite.Valid());
        const std::string plate = panel.enemyNameText->GetText();
        EXPECT_EQ(plate.rfind("Lv." + std::to_string(SaveData::Instance().nowEnemyLevel) + "  ", 0), 0u)
            << plate;
        EXPECT_FALSE(panel.threatText->GetText().empty());
    }
}

TEST(BattleLook, TheEnemyBreathesAndBothSidesLungeAndFlash) {
    FieldGame game;
    BattlePanel& panel = OpenBattleOn(game, "Floor1");
    UIImage& enemy = *panel.bEnemy->enemyImage;
    UIImage& hero = *panel.bHero->heroImage;
    const Rect enemyAt = enemy.rect;
    game.Driver().Frames(12);
    EXPECT_NE(enemy.rect.y, enemyAt.y) << "the waiting enemy stands still";

    const Rect heroHome = hero.rect;
    // A long fight: the enemy takes many blows.
    panel.bEnemy->status->statusList[0] = panel.bEnemy->status->nowHp = 1000000;
    ASSERT_TRUE(game.Driver().Tap(std::string(kPanel) + "/battleStartButton"));
    ASSERT_TRUE(panel.isBattling);
    bool heroLunged = false, enemyFlashed = false;
    for (int f = 0; f < 900 && panel.isBattling && !(heroLunged && enemyFlashed); ++f) {
        game.Driver().Frames(1);
        heroLunged |= hero.rect.y < heroHome.y - 10.0f;
        enemyFlashed |= enemy.color.g < 200;
    }
    EXPECT_TRUE(heroLunged);
    EXPECT_TRUE(enemyFlashed);
    // The fight's log shows the blows while the message box is away.
    EXPECT_TRUE(panel.fightLog->ActiveInHierarchy());
    EXPECT_FALSE(panel.battleText->ActiveSelf());
    EXPECT_NE(panel.fightLogText->GetText().find("勇者的攻击！"), std::string::npos)
        << panel.fightLogText->GetText();
}

TEST(BattleLook, AWinWithoutLootSaysSo) {
    FieldGame game;
    BattlePanel& panel = OpenBattleOn(game, "Floor1");
    panel.bEnemy->isDrop = false;
    panel.bEnemy->status->nowHp = 1;
    ASSERT_TRUE(game.Driver().Tap(std::string(kPanel) + "/battleStartButton"));
    game.Driver().Frames(150);
    ASSERT_TRUE(panel.battleWin->ActiveSelf());
    // Either the rare crystal came, or the view says that nothing did.
    EXPECT_NE(panel.battleWin->getSunatokei->ActiveSelf(), panel.battleWin->nothingText->ActiveSelf());
    EXPECT_FALSE(panel.battleWin->getObject->ActiveSelf());
}

TEST(BattleLook, TheDangerCueComparesTimesToWin) {
    BattleStatus battle;
    CharaStatus hero, enemy;
    hero.statusList[0] = 1000;
    hero.speed = 1.0f;
    enemy.speed = 1.0f;
    battle.heroAtk = 100;
    struct Case {
        std::int64_t enemyHp, enemyAtk;
        BattleLook::Threat expected;
    };
    const Case cases[] = {
        {500, 10, BattleLook::Threat::Easy},       // 5 s to win, 91 s to fall
        {500, 100, BattleLook::Threat::Even},      // 4.5 s to win, 9.1 s to fall: close
        {20000, 100, BattleLook::Threat::Danger},  // the hero falls first
        {1000, 0, BattleLook::Threat::Easy},       // a harmless enemy
    };
    for (const Case& c : cases) {
        enemy.statusList[0] = c.enemyHp;
        battle.enemyAtk = c.enemyAtk;
        EXPECT_EQ(BattleLook::Judge(battle, hero, enemy), c.expected) << c.enemyHp << " / " << c.enemyAtk;
    }
    EXPECT_EQ(BattleLook::ThemeOf("tiles/dungeon4"), "dungeon4");
    EXPECT_EQ(BattleLook::ThemeOf(""), "dungeon1");
    EXPECT_EQ(BattleLook::EnemyName(1), "蝙蝠");
    EXPECT_EQ(BattleLook::EnemyName(13), "大蝙蝠");
}

}  // namespace

namespace {

// The HUD shows the area's danger too: its enemy level is red while above the hero's.
TEST(BattleLook, TheHudsEnemyLevelTurnsRedAboveTheHero) {
    FieldGame game;
    game.Enter("Floor3");
    Header& hud = *Header::s_header;
    ASSERT_GT(SaveData::Instance().nowEnemyLevel, 1);
    EXPECT_EQ(hud.tekiseiLevelText->textColor.g, 96) << "a level-1 hero among stronger enemies";
    hud.SetLevelText(SaveData::Instance().nowEnemyLevel + 1);
    EXPECT_EQ(hud.tekiseiLevelText->textColor.g, 255);
}

}  // namespace

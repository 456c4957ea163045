// Battle rules seen in the real game: how the enemy is chosen, versus fights, drops, stuns
// and the hand-overs to the results and the stat points. Some cases set the encounter state
// or the enemy's carried item right after the opening, as the field or the dice would.
#include <gtest/gtest.h>

#include <set>

#include "engine/Engine.h"
#include "game/afterlife/TourokuHeroData.h"
#include "game/battle/BattleEnemy.h"
#include "game/battle/BattleHero.h"
#include "game/battle/BattlePanel.h"
#include "game/battle/BattleWin.h"
#include "game/battle/FadeCanvas.h"
#include "game/field/FieldEncounter.h"
#include "game/field/LineCanvas.h"
#include "game/shell/Boot.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "tests/support/BattleGame.h"

namespace {

const std::string kPanel = BattleGame::kPanel;

BattleGame::Options OnFloor(const char* name, std::function<void(SaveData&)> more = {}) {
    BattleGame::Options o;
    o.dataDir = std::filesystem::path(VORLANE_BINARY_DIR) / "scenarios_battle" / name;
    o.prepare = [more](SaveData& s) {
        s.heroSaveData.nowStageName = "BattleFloor";
        s.heroSaveData.endCount = 50;
        if (more) more(s);
    };
    return o;
}

// Opens a battle by walking, notes what was chosen, and flees.
struct Chosen {
    std::string imageString;
    bool tagShown;
    std::string tag;
};
Chosen OpenAndFlee(BattleGame& game) {
    EXPECT_TRUE(game.WalkUntilBattle());
    Chosen c{game.Panel().bEnemy->enemyMaster->ImageString, game.Shown(kPanel + "/gekirareText"),
             game.Text(kPanel + "/gekirareText")};
    game.Tap(kPanel + "/battleStartButton");
    game.Tap(kPanel + "/nigeruButton");
    game.Seconds(2.1f);
    return c;
}

TEST(BattleInPlay, EnemyChoice) {
    BattleGame game(OnFloor("enemy_choice", [](SaveData& s) {
        s.minSelectEnemyNum = 4;
        s.maxSelectEnemyNum = 5;
    }));
    // The shipped enemy rows are pictured by their own row number.
    std::set<std::string> rows;
    for (int i = 0; i < 12; ++i) {
        const Chosen c = OpenAndFlee(game);
        rows.insert(c.imageString);
        EXPECT_FALSE(c.tagShown);
    }
    EXPECT_EQ(rows, (std::set<std::string>{"4", "5"}));

    LineCanvas::s_mapRareRate = 100.0f;
    LineCanvas::s_mapRareNunber = 30;
    Chosen c = OpenAndFlee(game);
    EXPECT_EQ(c.imageString, "30");
    EXPECT_TRUE(c.tagShown);
    EXPECT_EQ(c.tag, "有点稀有!");

    // A very rare encounter wins over the floor's rare enemy, and repeats until the next line.
    FieldEncounter::s_gekirareBool = true;
    FieldEncounter::s_gekirareEnemyNumber = 35;
    for (int i = 0; i < 2; ++i) {
        c = OpenAndFlee(game);
        EXPECT_EQ(c.imageString, "35");
        EXPECT_EQ(c.tag, "超稀有!!!");
    }
}

TEST(BattleInPlay, VersusFightCostsNoDayAndIsFreeToFlee) {
    BattleGame game(OnFloor("versus"));
    TourokuHeroData d;
    d.level = 1200;
    d.heroName = "远方的勇者";
    d.statusList = {100, 10, 10, 1, 1, 1, 1};
    d.gold = 300;
    d.girlNumber = 2;
    const int days = game.Save().heroSaveData.endCount;
    FadeCanvas::s_FadeCanvas->FadeTaisenBattle(d);
    ASSERT_TRUE(game.WaitForBattlePanel());
    EXPECT_TRUE(BattlePanel::s_isTaisen);
    EXPECT_EQ(game.Text(kPanel + "/battleText/text"),
              "Lv.1200的\n「 远方的勇者 」的对战!!\n点击屏幕开始战斗。");
    EXPECT_EQ(game.Text(kPanel + "/nigeruButton/nigeruCostText"), "x 0");
    EXPECT_EQ(game.MusicNumber(), BattlePanel::kBossBgm);
    EXPECT_EQ(game.Save().heroSaveData.endCount, days);
    EXPECT_EQ(game.Save().heroSaveData.battleCount, 0);
    EXPECT_EQ(game.Save().taisenBoolInt, 1);
    EXPECT_EQ(game.Panel().bEnemy->expAmount, 0);
    EXPECT_EQ(game.Panel().bEnemy->goldAmount, 300);

    game.Tap(kPanel + "/battleStartButton");
    game.Tap(kPanel + "/nigeruButton");
    EXPECT_EQ(game.Text(kPanel + "/battleText/text"), "放弃对战！！");
    game.Seconds(2.1f);

    // A won versus fight shows only the header and the gold.
    FadeCanvas::s_FadeCanvas->FadeTaisenBattle(d);
    ASSERT_TRUE(game.WaitForBattlePanel());
    ASSERT_TRUE(game.FightUntilResult());
    EXPECT_EQ(game.Text(kPanel + "/battleText/text"),
              "战斗<color=orange>获胜</color>。\n金钱<color=orange>300</color>获得!!");
    EXPECT_EQ(game.Save().heroSaveData.endCount, days);
    EXPECT_EQ(game.Save().heroSaveData.totalExp, 0);
}

TEST(BattleInPlay, DropsRaiseTheEnhancementUpToTheCap) {
    BattleGame game(OnFloor("drops", [](SaveData& s) {
        Boot::Init(s);  // the first-game preparation, before the owned records are set
        s.bukiSaveDataList[3] = SoubiSaveData{1, 150};
        s.bouguSaveDataList[4] = SoubiSaveData{1, 7};
    }));
    struct Case {
        int syurui, number;
        bool newMark;
        int getBoolInt, plusAmount;
    };
    const Case cases[] = {
        {0, 3, false, 1, 150},  // at the cap: stays
        {1, 4, false, 1, 8},
        {2, 5, true, 1, 0},  // not owned yet: owned now, marked new
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(game.WalkUntilBattle());
        BattleEnemy& enemy = *game.Panel().bEnemy;
        enemy.isDrop = true;
        enemy.dropSyurui = c.syurui;
        enemy.dropNumber = c.number;
        ASSERT_TRUE(game.FightUntilResult());
        ASSERT_TRUE(game.Shown(kPanel + "/battleWin/getObject"));
        EXPECT_EQ(game.Shown(kPanel + "/battleWin/getObject/newImageObject"), c.newMark) << c.syurui;
        const SaveData& s = game.Save();
        const auto& entry = c.syurui == 0   ? *s.bukiSaveDataList[c.number]
                            : c.syurui == 1 ? *s.bouguSaveDataList[c.number]
                                            : SoubiSaveData{s.akuseSaveDataList[c.number]->getBoolInt,
                                                            s.akuseSaveDataList[c.number]->plusAmount};
        EXPECT_EQ(entry.getBoolInt, c.getBoolInt) << c.syurui;
        EXPECT_EQ(entry.plusAmount, c.plusAmount) << c.syurui;
        game.Tap(kPanel + "/battleWin/closeButton");
    }

    // A defeat shows what the enemy carried and grants nothing.
    game.Save().nowEnemyLevel = 5000;
    ASSERT_TRUE(game.WalkUntilBattle());
    BattleEnemy& enemy = *game.Panel().bEnemy;
    enemy.isDrop = true;
    enemy.dropSyurui = 0;
    enemy.dropNumber = 9;
    ASSERT_TRUE(game.FightUntilResult());
    ASSERT_TRUE(game.Shown(kPanel + "/battleLose/getObject"));
    EXPECT_TRUE(game.Shown(kPanel + "/battleLose/getObject/newImageObject"));
    EXPECT_EQ(game.Save().bukiSaveDataList[9]->getBoolInt, 0);
}

TEST(BattleInPlay, AStunFreezesTheAttackTimerForMoreThanASecond) {
    BattleGame game(OnFloor("stun", [](SaveData& s) { s.nowEnemyLevel = 200; }));
    ASSERT_TRUE(game.WalkUntilBattle());
    BattlePanel& panel = game.Panel();
    panel.bEnemy->status->nowHp = panel.bEnemy->status->statusList[0] = 1000000000;
    panel.battleStatus.enemyStanRate = 100.0f;
    panel.battleStatus.enemyKaihi = 0.0f;
    panel.battleStatus.heroKaihi = 100.0f;  // the hero is never hit
    game.Tap(kPanel + "/battleStartButton");
    int guard = 0;
    while (!panel.bEnemy->isStan && guard++ < 90) game.Frames(1);
    ASSERT_TRUE(panel.bEnemy->isStan);
    game.Frames(1);
    EXPECT_TRUE(game.Shown(kPanel + "/enemyStanObject"));
    const float frozen = panel.bEnemy->atkTimer;
    game.Frames(28);  // 0.97 s into the stun
    EXPECT_TRUE(panel.bEnemy->isStan);
    EXPECT_EQ(panel.bEnemy->atkTimer, frozen);
    game.Frames(3);  // past 1.0 s: the timer runs on from where it stopped
    EXPECT_FALSE(panel.bEnemy->isStan);
    EXPECT_GT(panel.bEnemy->atkTimer, frozen);
}

TEST(BattleInPlay, TheLastDayIsFoughtAndClosingOpensTheResults) {
    BattleGame game(OnFloor("last_day", [](SaveData& s) {
        s.heroSaveData.endCount = 1;
        s.statusPanelBoolInt = 1;
    }));
    ASSERT_TRUE(game.WalkUntilBattle());
    EXPECT_EQ(game.Save().heroSaveData.endCount, 0);
    ASSERT_TRUE(game.FightUntilResult());
    ASSERT_TRUE(game.Tap(kPanel + "/battleWin/closeButton"));
    EXPECT_EQ(PanelHost::Top(), PanelHost::Find("GameEndPanel"));
    EXPECT_FALSE(game.Shown("CommonCanvas/statusPanel"));  // no stat points without a day left

    BattleGame more(OnFloor("status_panel", [](SaveData& s) { s.statusPanelBoolInt = 1; }));
    ASSERT_TRUE(more.WalkUntilBattle());
    ASSERT_TRUE(more.FightUntilResult());
    ASSERT_TRUE(more.Tap(kPanel + "/battleWin/closeButton"));
    EXPECT_EQ(PanelHost::Top(), PanelHost::Find("StatusPanel"));
    EXPECT_FALSE(more.Shown("CommonCanvas/gameEndPanel"));
}

}  // namespace

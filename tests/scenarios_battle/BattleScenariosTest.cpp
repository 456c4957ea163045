// Battles played in the real game: the hero walks a fixture floor until the gauge opens a
// battle, and the player taps through it.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/battle/BattleEnemy.h"
#include "game/battle/BattleHero.h"
#include "game/battle/BattlePanel.h"
#include "game/publisher/DesktopHost.h"
#include "game/shell/SaveData.h"
#include "tests/support/BattleGame.h"

namespace {

// Plays whole battles through the interface and checks how they end, on the screen and in the
// save: victory, flight, defeat, revival and a boss win. OnFloor prepares a save on a fixture
// floor, BattleGame starts from it, WalkUntilBattle walks the hero until the panel opens, and
// FightUntilResult goes on to the win or defeat view. These steps depend on one another, so a
// failed ASSERT ends the test. Opening a battle already spends a day, so the expected day counts
// start one below the prepared number.
const std::string kPanel = BattleGame::kPanel;

// Gives a test its own folder under the build directory. Two tests with the same name would share
// one save, so names must be unique.
std::filesystem::path DataDir(const char* name) {
    return std::filesystem::path(VORLANE_BINARY_DIR) / "scenarios_battle" / name;
}

BattleGame::Options OnFloor(const char* name, std::function<void(SaveData&)> more = {}) {
    BattleGame::Options o;
    o.dataDir = DataDir(name);
    // The lambda runs after OnFloor has returned, so it holds its own copy of more.
    o.prepare = [more](SaveData& s) {
        s.heroSaveData.nowStageName = "BattleFloor";
        // Runs after the floor is set, so a test can replace it, as the boss test does with
        // BossFloor. The check is needed because calling an empty std::function throws.
        if (more) more(s);
    };
    return o;
}

TEST(BattleScenario, FreshHeroWalksIntoABattleAndWins) {
    BattleGame game(OnFloor("win"));
    ASSERT_EQ(game.SceneName(), "BattleFloor");
    ASSERT_TRUE(game.WalkUntilBattle());
    EXPECT_EQ(game.MusicNumber(), BattlePanel::kNormalBgm);
    EXPECT_EQ(game.Text(kPanel + "/battleText/text"), "Lv.1的敌人出现了！！\n点击屏幕开始战斗。");
    // The day is spent and the gauge refilled as the battle opens, and saved.
    EXPECT_EQ(game.Save().heroSaveData.endCount, 9);
    EXPECT_EQ(game.Save().heroSaveData.battleLimit, 100.0f);

    ASSERT_TRUE(game.FightUntilResult());
    ASSERT_TRUE(game.Shown(kPanel + "/battleWin"));
    EXPECT_TRUE(game.EffectPlaying(7));
    EXPECT_EQ(game.MusicNumber(), -1);  // the battle music stops for the result
    // A level-1 enemy of row 0: 124 experience (levels 1 -> 11) and 179 gold.
    game.Reboot();  // what was saved
    // Taken after the reboot, so the values below come from what was written to disk and not from
    // the finished game's memory.
    const SaveData& save = game.Save();
    EXPECT_EQ(save.heroSaveData.endCount, 9);
    EXPECT_EQ(save.heroSaveData.totalExp, 124);
    EXPECT_EQ(save.heroSaveData.saveLevel, 11);
    EXPECT_EQ(save.moneyData.gold, 179);
    EXPECT_EQ(save.playerSaveData.totalEnemyCount, 1);
    EXPECT_EQ(save.playerSaveData.maxLevel, 11);
    EXPECT_EQ(save.heroSaveData.battleCount, 1);
}

TEST(BattleScenario, VictoryMessageOfAFreshHero) {
    BattleGame game(OnFloor("victory_text", [](SaveData& s) { s.nowEnemyLevel = 10; }));
    ASSERT_TRUE(game.WalkUntilBattle());
    EXPECT_EQ(game.Panel().bEnemy->expAmount, 160);
    EXPECT_EQ(game.Panel().bEnemy->goldAmount, 208);
    ASSERT_TRUE(game.FightUntilResult());
    EXPECT_EQ(game.Text(kPanel + "/battleText/text"),
              "战斗<color=orange>获胜</color>。\n经验值160获得，<color=orange>13Lv</color>提升了！！\n"
              "金钱<color=orange>208</color>获得!!\n剩余寿命<color=red>9</color>日。");
    EXPECT_EQ(game.Save().heroSaveData.saveLevel, 14);

    // Closing gives the field back, with the floor's music.
    ASSERT_TRUE(game.Tap(kPanel + "/battleWin/closeButton"));
    EXPECT_FALSE(game.Shown(kPanel));
    EXPECT_EQ(game.MusicNumber(), 1);
}

TEST(BattleScenario, EscLeavesNoBattleBeforeItsResult) {
    BattleGame game(OnFloor("escape", [](SaveData& s) { s.nowEnemyLevel = 10; }));
    ASSERT_TRUE(game.WalkUntilBattle());
    game.PressEscape();  // waiting for the tap
    EXPECT_TRUE(game.Shown(kPanel + "/battleStartButton"));
    // Started by hand rather than with FightUntilResult, to leave room for an Esc between the
    // start and the result.
    ASSERT_TRUE(game.Tap(kPanel + "/battleStartButton"));
    game.PressEscape();  // fighting
    EXPECT_TRUE(game.Shown(kPanel));
    ASSERT_TRUE(game.WaitForResult());
    ASSERT_TRUE(game.Shown(kPanel + "/battleWin"));
    game.PressEscape();  // the victory view: Esc closes like its control
    EXPECT_FALSE(game.Shown(kPanel));
}

TEST(BattleScenario, FleeingCostsATenthOfTheGold) {
    BattleGame game(OnFloor("flee", [](SaveData& s) { s.moneyData.gold = 999; }));
    ASSERT_TRUE(game.WalkUntilBattle());
    // A tenth of 999 is 99.9, cut to 99, which leaves 999 - 99 = 900 once the hero has fled.
    EXPECT_EQ(game.Text(kPanel + "/nigeruButton/nigeruCostText"), "x 99");
    ASSERT_TRUE(game.Tap(kPanel + "/battleStartButton"));
    ASSERT_TRUE(game.Tap(kPanel + "/nigeruButton"));
    EXPECT_TRUE(game.EffectPlaying(2));
    EXPECT_EQ(game.Text(kPanel + "/battleText/text"),
              "99G被敌人收走，得到了原谅。\n战斗次数减少1次。\n结束战斗。");
    EXPECT_EQ(game.Save().moneyData.gold, 900);
    // No tap is made here: the panel closes by itself within 2.1 seconds of the escape.
    game.Seconds(2.1f);
    EXPECT_FALSE(game.Shown(kPanel));
    EXPECT_EQ(game.Save().heroSaveData.endCount, 9);  // the day stays spent
}

// A hero of this fixture falls to the first hit of a level-5000 enemy.
void LastDays(SaveData& s) {
    s.nowEnemyLevel = 5000;
    // Three days: opening the battle leaves 2 and the defeat brings the count to 0, which sends
    // the hero to Tengoku. A revive must then restore 2.
    s.heroSaveData.endCount = 3;
}

TEST(BattleScenario, DefeatOnTheLastDaysGoesToHeavenAndAReviveUndoesIt) {
    BattleGame game(OnFloor("last_days", LastDays));
    ASSERT_TRUE(game.WalkUntilBattle());
    ASSERT_TRUE(game.FightUntilResult());
    ASSERT_TRUE(game.Shown(kPanel + "/battleLose"));
    EXPECT_TRUE(game.EffectPlaying(8));
    EXPECT_EQ(game.Text(kPanel + "/battleText/text"), "战败了。\n剩余寿命<color=red>0</color>日。");
    EXPECT_EQ(game.Save().heroSaveData.endCount, 0);
    // The move is in the save while the defeat view is still open, so the revive has to put the
    // old floor back as well as the days.
    EXPECT_EQ(game.Save().heroSaveData.nowStageName, "Tengoku");
    EXPECT_EQ(game.Save().heroSaveData.loseCount, 1);
    // The beaten hero stays in sight, greyed, and is itself again once revived.
    ASSERT_TRUE(game.Shown(kPanel + "/bHero/heroImage"));
    EXPECT_NE(game.Panel().bHero->heroImage->color, Color::White());

    const int crystals = game.Save().moneyData.crystal;
    EXPECT_EQ(game.Text(kPanel + "/battleLose/haveCrystalText"), ": " + std::to_string(crystals));
    ASSERT_TRUE(game.Tap(kPanel + "/battleLose/hukkatuButton"));
    EXPECT_EQ(game.Save().moneyData.crystal, crystals - 1);
    // Back to the 2 days left after the battle opened, not the 3 before it: the revive undoes the
    // defeat, not the day spent.
    EXPECT_EQ(game.Save().heroSaveData.endCount, 2);
    EXPECT_EQ(game.Save().heroSaveData.nowStageName, "BattleFloor");
    EXPECT_TRUE(game.Panel().isBattling);
    EXPECT_FALSE(game.Shown(kPanel + "/battleLose"));
    EXPECT_EQ(game.Panel().bHero->heroImage->color, Color::White());
    EXPECT_EQ(game.Save().heroSaveData.loseCount, 1);  // the defeat still counts
}

TEST(BattleScenario, AVideoReviveCostsNoCrystal) {
    BattleGame game(OnFloor("video_revive", LastDays));
    ASSERT_TRUE(game.WalkUntilBattle());
    ASSERT_TRUE(game.FightUntilResult());
    const int crystals = game.Save().moneyData.crystal;
    ASSERT_TRUE(game.Tap(kPanel + "/battleLose/movieButton"));
    EXPECT_EQ(game.Host().ShownOverlay(), DesktopHost::Overlay::RewardVideo);
    EXPECT_TRUE(game.Shown("HostOverlay/box/closeButton"));
    // Closed early: nothing is granted and the defeat view stays.
    game.Seconds(2.0f);
    ASSERT_TRUE(game.Tap("HostOverlay/box/closeButton"));
    // Waits on after the early close, so a reward granted late would show up too.
    game.Seconds(6.0f);
    EXPECT_TRUE(game.Shown(kPanel + "/battleLose"));
    EXPECT_EQ(game.Save().heroSaveData.endCount, 0);

    // Watched to the end: revived, with the crystal count unchanged.
    ASSERT_TRUE(game.Tap(kPanel + "/battleLose/movieButton"));
    // 4.5 seconds in, the hero is not yet revived; the loop below then runs single frames until
    // the overlay goes.
    game.Seconds(4.5f);
    EXPECT_TRUE(game.Shown(kPanel + "/battleLose"));
    while (game.Host().ShownOverlay() == DesktopHost::Overlay::RewardVideo) game.Frames(1);
    game.Frames(1);
    EXPECT_FALSE(game.Shown(kPanel + "/battleLose"));
    EXPECT_EQ(game.Save().moneyData.crystal, crystals);
    EXPECT_EQ(game.Save().heroSaveData.endCount, 2);
    EXPECT_EQ(game.Save().heroSaveData.nowStageName, "BattleFloor");
}

TEST(BattleScenario, EveryFourthDefeatRequestsAnInterstitial) {
    BattleGame game(OnFloor("interstitial", [](SaveData& s) {
        s.nowEnemyLevel = 5000;
        // Enough days for five defeats, so the hero can go on fighting on the same floor.
        s.heroSaveData.endCount = 100;
    }));
    std::vector<int> requests;
    for (int defeat = 1; defeat <= 5; ++defeat) {
        ASSERT_TRUE(game.WalkUntilBattle()) << "defeat " << defeat;
        ASSERT_TRUE(game.FightUntilResult());
        // CountCalls gives the running total, and it is read before the defeat view is closed, so
        // the request belongs to the defeat itself and not to the closing.
        requests.push_back(game.Host().CountCalls("intersAdShow", "true"));
        if (game.Host().ShownOverlay() == DesktopHost::Overlay::Interstitial) {
            ASSERT_TRUE(game.Tap("HostOverlay/box/closeButton"));
        }
        ASSERT_TRUE(game.Tap(kPanel + "/battleLose/closeButton"));
    }
    // The fourth defeat raises the total to 1 and the fifth leaves it there.
    EXPECT_EQ(requests, (std::vector<int>{0, 0, 0, 1, 1}));
}

TEST(BattleScenario, ABeatenBossLeavesStairsHomeThatStay) {
    BattleGame game(OnFloor("boss", [](SaveData& s) { s.heroSaveData.nowStageName = "BossFloor"; }));
    ASSERT_EQ(game.SceneName(), "BossFloor");
    ASSERT_TRUE(game.WalkUntilBattle({0, 1}, 5.0f));
    EXPECT_TRUE(game.Panel().isBossBool);
    EXPECT_EQ(game.MusicNumber(), BattlePanel::kBossBgm);
    EXPECT_EQ(game.Text(kPanel + "/battleText/text"), "强敌出现！！！\n点击屏幕开始战斗。");
    ASSERT_TRUE(game.FightUntilResult());
    ASSERT_TRUE(game.Shown(kPanel + "/battleWin"));
    EXPECT_EQ(game.Save().bossGekihaList[0], 1);
    EXPECT_EQ(game.Save().bossGekihaNumber, 1);
    EXPECT_EQ(game.Save().heroSaveData.endCount, 9 + 1);  // the boss row gives one day
    // The stairs appear in the running scene at once; the check after the reboot shows that they
    // are also built from the save.
    EXPECT_NE(Engine::Find("HomeKaidan"), nullptr);
    // The win has the boss's own look and says what it added.
    EXPECT_EQ(game.Text(kPanel + "/battleWin/title"), "<color=#ffd75a>首领讨伐成功！</color>");
    ASSERT_TRUE(game.Shown(kPanel + "/battleWin/bossDaysText"));
    EXPECT_EQ(game.Text(kPanel + "/battleWin/bossDaysText"), "寿命 <color=#7ad8ff>+1</color> 日");

    game.Reboot();
    ASSERT_EQ(game.SceneName(), "BossFloor");
    EXPECT_NE(Engine::Find("HomeKaidan"), nullptr);
}

}  // namespace

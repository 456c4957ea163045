// The end of a life played in the real game: the last day's battle closes into the
// results, the results lead to heaven, and heaven's new-life stone starts the next life.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameDriver.h"
#include "engine/Engine.h"
#include "engine/UIButton.h"
#include "game/afterlife/GameEndPanel.h"
#include "game/afterlife/MbaasManager.h"
#include "game/afterlife/TengokuCanvas.h"
#include "game/field/DougaNPC.h"
#include "game/field/FieldHandover.h"
#include "game/field/Hero.h"
#include "game/publisher/DesktopHost.h"
#include "game/publisher/PublisherInstall.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "game/shell/SoundManager.h"
#include "game/shell/TextPanel.h"
#include "tests/support/ScenarioGame.h"
#include "tests/support/ScriptedBackend.h"

namespace {

// Slash-separated node paths that the driver uses to find, read and tap UI. kResultTexts is built
// from kResults, so the order of these definitions matters: constants in one file are initialised
// from top to bottom.
const std::string kBattle = "CommonCanvas/battlePanel";
const std::string kResults = "CommonCanvas/gameEndPanel/box";
const std::string kResultTexts = kResults + "/gameResultPanel";

// What heaven's backend does: never answers, fails, or answers with no record.
enum class Backend { Silent, Fail, Empty };

// Adds the steps these tests share to ScenarioGame: win one battle, enter heaven, set the hero's
// level. The driver pointer is taken from the base object, which is constructed first, and it must
// not be used after the game object is gone.
class AfterlifeGame : public ScenarioGame {
public:
    // Boots into the save's scene on the shared battle floor and tables.
    explicit AfterlifeGame(const std::string& name, const std::function<void(SaveData&)>& prepare = {})
        : ScenarioGame({.name = "afterlife/" + name, .prepare = prepare, .fixtures = "battle"}),
          driver(&Driver()) {}

    // The battle of a floor: walk until the gauge opens it, start it, wait for its result.
    bool PlayBattle() {
        // The loop makes at most 20 * 30 = 600 stick pushes. It stops on the flag that any open
        // panel raises, so the flag alone does not prove that a battle began; the wait for the
        // start button below does.
        bool opened = false;
        for (int i = 0; i < 20 * 30 && !opened; ++i) {
            driver->Stick({0, 1}, 1);
            opened = CommonCanvas::isSomeThingPanelOpen;
        }
        // The steps short-circuit in order, so a failed one skips the rest and returns false. Only
        // battleWin counts as the result: a lost fight waits out the limit of 60 and then fails
        // too.
        return opened && WaitUntil([&] { return driver->IsActive(kBattle + "/battleStartButton"); }, 5) &&
               driver->Tap(kBattle + "/battleStartButton") &&
               WaitUntil([&] { return driver->IsActive(kBattle + "/battleWin"); }, 60);
    }
    // Heaven as the results' button would open it, with this backend.
    ScriptedBackend& EnterHeaven(Backend mode) {
        // The backend must be installed and scripted before the scene loads, because heaven sends
        // its first query on arrival. Each call installs a fresh backend, so its counts cover this
        // visit alone.
        ScriptedBackend& b = *ScriptedBackend::Install();
        // Empty matches neither branch and relies on the unscripted backend, which answers queries
        // with no record. Silent and Fail apply to both the hero and the ranking class, so neither
        // kind of query gets through.
        for (const char* cls : {MbaasManager::kHeroClass, MbaasManager::kRankingClass}) {
            if (mode == Backend::Silent) b.HangQueries(cls);
            if (mode == Backend::Fail) b.FailQueries(cls, "unreachable");
        }
        if (mode == Backend::Fail) b.FailSaves("unreachable");
        driver->LoadScene("Tengoku");
        driver->Frames(2);
        return b;
    }
    // Changes the live hero only; the level in the save record stays as it was. It needs a scene
    // in which Hero::s_hero exists.
    void SetHeroLevel(int level) { Hero::s_hero->status.level = level; }
    // Gives -1 when there is no SoundManager, so a music check fails with a readable value instead
    // of dereferencing null.
    int Music() const { return SoundManager::Instance() ? SoundManager::Instance()->MusicNumber() : -1; }
    GameDriver* driver;
};

// One continuous run in which each stage uses the state the last one left: battle, results,
// heaven, restart panel, heroine choice, town. The fatal ASSERT checks guard the transitions,
// since later checks mean nothing in the wrong scene.
TEST(AfterlifeScenario, ALifeEndsInHeavenAndTheNextLifeStartsInTown) {
    AfterlifeGame game("whole_life", [](SaveData& s) {
        s.heroSaveData.nowStageName = "BattleFloor";
        // With the two days characters gave, the next battle is the life's last.
        s.heroSaveData.endCount = -1;
        s.heroSaveData.battleLimit = 5.0f;
        // Non-zero starting values let the final checks tell kept from cleared: the 25 crystals
        // must still be there, while the two flags set to 1 below must be back at 0.
        s.moneyData.crystal = 25;
        // CalcEndCount adds these days to endCount, so without an accessory bonus the life has -1
        // + 2 = 1 day left, and the battle uses it up.
        s.plusEndCount = 2;
        s.plusEndCountList[3] = 1;
        s.playerSaveData.maxLevel = 11;  // the battle below reaches exactly this: a tie
        s.playerSaveData.heroName = "阿尔";
        s.dougaGetBoolInt = 1;  // this life's video bonus was taken
        s.tourokuBoolInt = 1;
    });
    GameDriver& d = *game.driver;
    ASSERT_EQ(d.SceneName(), "BattleFloor");
    // Owned after the first-game preparation: weapon, armour and heroine 0.
    SaveData& save = game.Save();
    // Together with the weapon from the first-game preparation this makes two owned, which is the
    // 2 expected in the results' weapon line. Its enhancement of 7 and its place as the equipped
    // weapon must outlast the life.
    save.bukiSaveDataList[2]->getBoolInt = 1;
    save.bukiSaveDataList[2]->plusAmount = 7;
    save.heroSaveData.buki_number = 2;
    save.heroSaveData.pointList = {1, 2, 0, 0, 0, 0, 0};

    ASSERT_TRUE(game.PlayBattle());
    // Copied now because save refers to the live record, whose gold the new life sets to 0. The
    // check that it is above 0 gives that later reset something to clear.
    const long long gold = save.moneyData.gold;
    ASSERT_GT(gold, 0);
    ASSERT_TRUE(d.Tap(kBattle + "/battleWin/closeButton"));
    d.Frames(2);

    // The results of the life.
    ASSERT_TRUE(d.IsActive(kResults));
    EXPECT_TRUE(CommonCanvas::isSomeThingPanelOpen);
    EXPECT_EQ(game.Music(), 7);
    EXPECT_EQ(d.Text(kResultTexts + "/heroNameText"), "故: 阿尔");
    EXPECT_EQ(d.Text(kResultTexts + "/levelText"), "到达等级: 11");
    EXPECT_EQ(d.Text(kResultTexts + "/battleCountText"), "战斗次数: 1");
    EXPECT_EQ(d.Text(kResultTexts + "/loseCountText"), "战败次数: 0");
    EXPECT_EQ(d.Text(kResultTexts + "/bossText"), "强敌讨伐数: 0");
    EXPECT_EQ(d.Text(kResultTexts + "/moneyText"), "所持金: " + std::to_string(gold));
    EXPECT_EQ(d.Text(kResultTexts + "/playText"), "累计游戏次数: 1次");
    EXPECT_EQ(d.Text(kResultTexts + "/nissuuText"),
              "累计日数: " + std::to_string(save.playerSaveData.totalBattleCount) + "日");
    EXPECT_EQ(d.Text(kResultTexts + "/monsterText"), "累计討伐数: 1体");
    EXPECT_EQ(d.Text(kResultTexts + "/maxLevelText"), "最高Lv: 11等级");
    // The totals come from the loaded tables rather than fixed numbers, so adding rows does not
    // break the test. A table with 40 rows, for example, gives "/40".
    const auto rows = [](std::size_t n) { return "/" + std::to_string(n); };
    CommonCanvas& canvas = *CommonCanvas::s_CommonCanvas;
    EXPECT_EQ(d.Text(kResultTexts + "/bukiText"),
              "获得武器数: 2" + rows(canvas.bukiMasterTable.masters.size()));
    EXPECT_EQ(d.Text(kResultTexts + "/getCharaText"),
              "发现角色数: 1" + rows(canvas.girlMasterTable.masters.size()));
    EXPECT_TRUE(d.IsActive(kResultTexts + "/newRecordText"));
    // This flag is static, so it outlives the results panel and the scene change. Heaven reads it
    // later to decide whether the new best goes to the ranking.
    EXPECT_TRUE(TengokuCanvas::isNewLecord);
    EXPECT_FALSE(d.Text(kResultTexts + "/discText").empty());

    // To heaven.
    ASSERT_TRUE(d.Tap(kResults + "/moveTengokuButton"));
    d.Frames(3);
    ASSERT_EQ(d.SceneName(), "Tengoku");
    EXPECT_FALSE(d.IsActive("CommonCanvas/gameEndPanel"));
    EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);
    EXPECT_TRUE(CommonCanvas::isNotField);
    EXPECT_EQ(game.Music(), 8);
    EXPECT_EQ(d.Text("CommonCanvas/header/newCharacterText"), "-/-");
    EXPECT_EQ(d.Text("CommonCanvas/header/endCountText"), "---");
    // Entering heaven adds one to the advert counter. The new life neither resets nor raises it,
    // so it is still 1 at the end.
    EXPECT_EQ(save.koukokuAmount, 1);

    // The stone above the start point offers the new life.
    for (int i = 0; i < 150 && !d.IsActive("TengokuCanvas/restartPanel"); ++i) d.Stick({0, 1}, 1);
    // The walk above also ends after 150 pushes without reaching the stone, so this check decides
    // whether the panel really opened.
    ASSERT_TRUE(d.IsActive("TengokuCanvas/restartPanel"));
    EXPECT_TRUE(CommonCanvas::isSomeThingPanelOpen);
    ASSERT_TRUE(d.Tap("TengokuCanvas/restartPanel/box/yesButton"));
    // The heroine list opens; keeping the first heroine starts the life after the time leap.
    ASSERT_TRUE(d.Tap("CommonCanvas/girlPanel/contentParent/Content/girlContent0/thisButton"));
    ASSERT_TRUE(d.Tap("CommonCanvas/girlPanel/kakuninPanel/yesButton"));
    // The scene changes only after the time leap, so the wait must outlast it; the extra frames
    // let the town finish loading before its state is read.
    game.Seconds(2.6f);
    d.Frames(5);

    ASSERT_EQ(d.SceneName(), "Town1");
    EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);
    const HeroSaveData& hero = save.heroSaveData;
    EXPECT_EQ(hero.nowStageName, "Town1");
    EXPECT_EQ(hero.endCount, 10);
    // The characters' two days carry over into the new life: 10 + 2 = 12 before any accessory
    // bonus. akuseAbility may be null, which counts as no bonus.
    EXPECT_EQ(canvas.CalcEndCount(), 10 + 2 + (canvas.akuseAbility ? canvas.akuseAbility->addPlayCount : 0));
    EXPECT_EQ(save.moneyData.gold, 0);
    EXPECT_EQ(hero.saveLevel, 1);
    // The level is held twice, in the record and in the live hero. Both must return to 1, or the
    // two would disagree in the new life.
    EXPECT_EQ(Hero::s_hero->status.level, 1);
    EXPECT_EQ(hero.totalExp, 0);
    EXPECT_EQ(hero.furiwakePoint, 0);
    EXPECT_EQ(hero.pointList, std::vector<int>(7, 0));
    EXPECT_EQ(hero.battleCount, 0);
    EXPECT_EQ(save.dougaGetBoolInt, 0);
    EXPECT_EQ(save.tourokuBoolInt, 0);
    // Comparing whole vectors checks the length as well as the values: the list must still have
    // 100 entries, all zero.
    EXPECT_EQ(save.bossGekihaList, std::vector<int>(100, 0));
    EXPECT_EQ(d.Text("CommonCanvas/header/levelText"), "Lv.1");
    // Kept across lives.
    EXPECT_EQ(save.moneyData.crystal, 25);
    EXPECT_EQ(hero.buki_number, 2);
    EXPECT_EQ(save.bukiSaveDataList[2]->plusAmount, 7);
    EXPECT_EQ(save.girlSaveDataList[0]->getBoolInt, 1);
    EXPECT_EQ(save.plusEndCountList[3], 1);
    EXPECT_EQ(save.playerSaveData.roundGameCount, 2);
    EXPECT_EQ(save.playerSaveData.maxLevel, 11);
    EXPECT_EQ(save.playerSaveData.heroName, "阿尔");
    EXPECT_EQ(save.koukokuAmount, 1);

    // What was written survives a restart of the game.
    const std::string stored = d.SaveRecord();
    EXPECT_NE(stored.find("\"gold\":0"), std::string::npos);
    EXPECT_NE(stored.find("\"nowStageName\":\"Town1\""), std::string::npos);
}

TEST(AfterlifeScenario, ResultsMarkANewRecordAtATieAndOfferRegistrationFromLevel1000) {
    struct Case {
        int level, maxLevel;
        bool newRecord, canRegister;
    };
    // The two results are independent. A record needs level >= best, so 11 against 11 counts and
    // 11 against 12 does not. Registration needs level >= 1000 whatever the best is, so 1000
    // against 1001 may register without a record.
    const Case cases[] = {
        {11, 11, true, false},   {11, 12, false, false},   {12, 11, true, false},
        {999, 999, true, false}, {1000, 1000, true, true}, {1000, 1001, false, true},
    };
    AfterlifeGame game("results");
    GameDriver& d = *game.driver;
    auto* panel = PanelHost::Get<GameEndPanel>();
    ASSERT_TRUE(panel);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", best " << c.maxLevel);
        // All cases share one game, so the flag, best and level are set again each time; a true
        // left from the case before would hide a missing update.
        TengokuCanvas::isNewLecord = false;
        game.Save().playerSaveData.maxLevel = c.maxLevel;
        game.SetHeroLevel(c.level);
        CommonCanvas::s_CommonCanvas->OpenGameEndPanel();
        d.Frames(1);
        EXPECT_EQ(d.IsActive(kResultTexts + "/newRecordText"), c.newRecord);
        EXPECT_EQ(TengokuCanvas::isNewLecord, c.newRecord);
        // A record stores the hero's level, so 12 against 11 leaves 12. Otherwise the old best
        // stays, so 11 against 12 also leaves 12.
        EXPECT_EQ(game.Save().playerSaveData.maxLevel, c.newRecord ? c.level : c.maxLevel);
        EXPECT_EQ(panel->tekitourokuButton->interactable, c.canRegister);
        // No hero name stored: the name line is empty.
        EXPECT_EQ(d.Text(kResultTexts + "/heroNameText"), "");
        // Esc does not leave the results for a field without days.
        d.PressEscape();
        d.Frames(1);
        EXPECT_TRUE(panel->IsOpen());
        // Esc has just been shown not to close the panel, so it is closed directly. The open flag
        // must drop before the next case opens it again.
        panel->SelfClose();
        EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);
    }
}

TEST(AfterlifeScenario, TheReviewPromptShowsOnceFromLevel2000) {
    AfterlifeGame game("review");
    GameDriver& d = *game.driver;
    game.SetHeroLevel(1999);
    game.EnterHeaven(Backend::Empty);
    EXPECT_FALSE(d.IsActive("TengokuCanvas/reviewPanel"));
    EXPECT_EQ(game.Save().playerSaveData.revireBoolInt, 0);

    game.SetHeroLevel(2000);
    game.EnterHeaven(Backend::Empty);
    ASSERT_TRUE(d.IsActive("TengokuCanvas/reviewPanel"));
    EXPECT_TRUE(CommonCanvas::isSomeThingPanelOpen);
    // The flag is stored when the prompt appears, before the close button is tapped. The visit at
    // level 1999 left it at 0, so the prompt was still to come.
    EXPECT_EQ(game.Save().playerSaveData.revireBoolInt, 1);
    ASSERT_TRUE(d.Tap("TengokuCanvas/reviewPanel/box/closeButton"));
    EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);

    game.EnterHeaven(Backend::Empty);
    EXPECT_FALSE(d.IsActive("TengokuCanvas/reviewPanel"));
}

TEST(AfterlifeScenario, AnUnansweredOrFailingBackendGetsExactlyThreeOpponentQueries) {
    for (auto mode : {Backend::Silent, Backend::Fail}) {
        SCOPED_TRACE(mode == Backend::Silent ? "silent" : "failing");
        AfterlifeGame game("no_answer");
        ScriptedBackend& backend = game.EnterHeaven(mode);
        // Long enough to show that the queries stop: with tries at 0, 3 and 6 seconds, a further
        // one at the same pace would fall at about 9.
        game.Seconds(15.0f);
        EXPECT_EQ(backend.Finds(MbaasManager::kHeroClass), 3);
        EXPECT_EQ(TengokuCanvas::isGotDataBoolInt, 0);
        EXPECT_FALSE(TengokuCanvas::dList.get().has_value());
    }
}

TEST(AfterlifeScenario, ASilentBackendIsAskedAgainAtThreeAndSixSeconds) {
    AfterlifeGame game("retry_times");
    ScriptedBackend& backend = game.EnterHeaven(Backend::Silent);
    // The checks sit on both sides of each retry: 2.8 s gives one query, 3.3 s two, 5.9 s still
    // two and 6.4 s three. EnterHeaven's two frames also run on this clock, so the margins before
    // 3 and 6 seconds must stay larger than that.
    game.Seconds(2.8f);
    EXPECT_EQ(backend.Finds(MbaasManager::kHeroClass), 1);
    game.Seconds(0.5f);
    EXPECT_EQ(backend.Finds(MbaasManager::kHeroClass), 2);
    game.Seconds(2.6f);
    EXPECT_EQ(backend.Finds(MbaasManager::kHeroClass), 2);
    game.Seconds(0.5f);
    EXPECT_EQ(backend.Finds(MbaasManager::kHeroClass), 3);
}

TEST(AfterlifeScenario, APauseDropsTheWaitAndAResumeWithNothingReceivedAsksAgain) {
    AfterlifeGame game("pause");
    ScriptedBackend& backend = game.EnterHeaven(Backend::Silent);
    game.Seconds(1.0f);
    Engine::Get().SetPaused(true);
    Engine::Get().SetPaused(false);
    // No frame runs between the resume and this check, so the new query must be sent within the
    // resume call itself.
    EXPECT_EQ(backend.Finds(MbaasManager::kHeroClass), 2);
    // The dropped wait never gives up; the new one retries twice, as in any visit.
    game.Seconds(15.0f);
    // One query on arrival, one on resume and two retries make 4. If the first wait were still
    // alive, its own retries would push the count higher.
    EXPECT_EQ(backend.Finds(MbaasManager::kHeroClass), 4);

    // Once opponents arrived, a resume asks nothing.
    ScriptedBackend& answered = game.EnterHeaven(Backend::Empty);
    Engine::Get().SetPaused(true);
    Engine::Get().SetPaused(false);
    game.Seconds(1.0f);
    EXPECT_EQ(answered.Finds(MbaasManager::kHeroClass), 1);
}

TEST(AfterlifeScenario, ANewBestIsSentToTheRankingOnlyAfterOpponentsArrive) {
    AfterlifeGame game("ranking_send");
    game.Save().playerSaveData.userId = "abcdefabcdef";
    TengokuCanvas::isNewLecord = true;
    ScriptedBackend& backend = game.EnterHeaven(Backend::Empty);
    // An answer with no record still counts as received, so the visit stops asking and may go on
    // to the ranking.
    EXPECT_EQ(TengokuCanvas::isGotDataBoolInt, 1);
    game.Seconds(0.5f);
    EXPECT_TRUE(TengokuCanvas::isNewLecord);  // a second after the answer
    game.Seconds(1.0f);
    EXPECT_FALSE(TengokuCanvas::isNewLecord);
    // The ranking is queried once and then saved once, and the exact list shows that no other
    // class was written.
    EXPECT_EQ(backend.Finds(MbaasManager::kRankingClass), 1);
    EXPECT_EQ(backend.SavedClasses(), std::vector<std::string>{MbaasManager::kRankingClass});

    // Without a user id nothing is sent, and the mark is still cleared.
    game.Save().playerSaveData.userId.clear();
    TengokuCanvas::isNewLecord = true;
    ScriptedBackend& second = game.EnterHeaven(Backend::Empty);
    game.Seconds(1.5f);
    EXPECT_FALSE(TengokuCanvas::isNewLecord);
    EXPECT_EQ(second.Finds(MbaasManager::kRankingClass), 0);

    // A failing backend keeps the mark for a later visit.
    TengokuCanvas::isNewLecord = true;
    game.Save().playerSaveData.userId = "abcdefabcdef";
    ScriptedBackend& failing = game.EnterHeaven(Backend::Fail);
    game.Seconds(8.0f);
    EXPECT_TRUE(TengokuCanvas::isNewLecord);
    EXPECT_TRUE(failing.saved.empty());
}

TEST(AfterlifeScenario, TheVideoOfferPaysThreeCrystalsOnlyForAVideoWatchedToTheEnd) {
    AfterlifeGame game("video");
    GameDriver& d = *game.driver;
    game.EnterHeaven(Backend::Empty);
    DesktopHost& host = *InstalledDesktopHost();
    HeavenGate* gate = HeavenGate::Installed();
    ASSERT_TRUE(gate);
    ASSERT_TRUE(gate->DougaKakunin());
    // The reward is checked against this baseline, so the test does not depend on how many
    // crystals a new save holds.
    const int crystals = game.Save().moneyData.crystal;
    DougaNPC* angel = Engine::FindObjectOfType<DougaNPC>();
    ASSERT_NE(angel, nullptr);
    const std::string talk = "CommonCanvas/textPanel/boxButton/talkText";

    // No video ready: the angel says so (her blessing was not given yet).
    DesktopHostConfig noVideo = host.Config();
    noVideo.videoAvailable = false;
    host.Configure(noVideo);
    // The meeting is triggered directly instead of walking the hero to her, which keeps the talk
    // independent of the map.
    angel->HitedHero();
    d.Frames(1);
    EXPECT_EQ(d.Text(talk), DougaNPC::kNoVideoTalk[0]);  // the talk box shows one line at a time
    EXPECT_FALSE(d.IsActive("TengokuCanvas/dougaPanel"));
    while (CommonCanvas::s_CommonCanvas->textPanel->IsOpen())
        ASSERT_TRUE(d.Tap("CommonCanvas/textPanel/boxButton"));
    // The same copy is changed back and applied again, so only video availability differs between
    // the two configurations.
    noVideo.videoAvailable = true;
    host.Configure(noVideo);

    // Closed early: nothing.
    gate->OpenDougaPanel();
    EXPECT_TRUE(CommonCanvas::isSomeThingPanelOpen);
    ASSERT_TRUE(d.Tap("TengokuCanvas/dougaPanel/box/playButton"));
    EXPECT_FALSE(d.IsActive("TengokuCanvas/dougaPanel"));
    EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);
    ASSERT_EQ(host.ShownOverlay(), DesktopHost::Overlay::RewardVideo);
    game.Seconds(1.0f);
    ASSERT_TRUE(d.Tap("HostOverlay/box/closeButton"));
    // The wait after closing early would expose a reward that arrives late. dougaGetBoolInt
    // staying 0 also keeps the offer open for the second viewing below.
    game.Seconds(6.0f);
    EXPECT_EQ(game.Save().moneyData.crystal, crystals);
    EXPECT_EQ(game.Save().dougaGetBoolInt, 0);

    // Watched to the end: three crystals, once for this life, shown in the HUD.
    gate->OpenDougaPanel();
    ASSERT_TRUE(d.Tap("TengokuCanvas/dougaPanel/box/playButton"));
    while (host.ShownOverlay() == DesktopHost::Overlay::RewardVideo) d.Frames(1);
    d.Frames(1);
    EXPECT_EQ(game.Save().moneyData.crystal, crystals + 3);
    EXPECT_EQ(game.Save().dougaGetBoolInt, 1);
    EXPECT_NE(d.Text("CommonCanvas/header/crystalText").find(std::to_string(crystals + 3)),
              std::string::npos);
    // The video says what it gave; then the angel says her blessing was given.
    EXPECT_EQ(d.Text("CommonCanvas/textPanel/boxButton/msgText"), "视频看完了，获得了3个水晶！");
    while (CommonCanvas::s_CommonCanvas->textPanel->IsOpen())
        ASSERT_TRUE(d.Tap("CommonCanvas/textPanel/boxButton"));
    angel->HitedHero();
    d.Frames(1);
    EXPECT_EQ(d.Text(talk), angel->normalTalkList.front());
}

TEST(AfterlifeScenario, TheBestLevelNeverDecreasesWithANewLife) {
    struct Case {
        int level, maxLevel, expected;
    };
    // The expected value is the larger of the two: 5 against 50 keeps 50, 80 against 50 gives 80,
    // and a tie changes nothing. The results panel never opens here, so DeleteSaveData itself has
    // to keep the best.
    for (const Case c : {Case{5, 50, 50}, Case{80, 50, 80}, Case{50, 50, 50}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", best " << c.maxLevel);
        AfterlifeGame game("max_level");
        game.Save().playerSaveData.maxLevel = c.maxLevel;
        game.SetHeroLevel(c.level);
        TengokuCanvas::DeleteSaveData();
        game.driver->Frames(3);
        EXPECT_EQ(game.Save().playerSaveData.maxLevel, c.expected);
        EXPECT_EQ(game.driver->SceneName(), "Town1");
    }
}

TEST(AfterlifeScenario, AnInterstitialIsAskedForWhenTheAdvertCounterReachesNineModuloTen) {
    AfterlifeGame game("interstitial");
    DesktopHost& host = *InstalledDesktopHost();
    // The counter goes up first and is tested afterwards: 8 becomes 9 and 18 becomes 19, so both
    // show an advert, while 9 becomes 10 and does not.
    for (const auto& [before, shown] : std::vector<std::pair<int, bool>>{
             {7, false}, {8, true}, {9, false}, {17, false}, {18, true}, {28, true}}) {
        SCOPED_TRACE(before);
        game.Save().koukokuAmount = before;
        // The host's call record carries on from one case to the next, so it is emptied before
        // each visit to count that visit's calls alone.
        host.ClearCalls();
        game.EnterHeaven(Backend::Empty);
        EXPECT_EQ(game.Save().koukokuAmount, before + 1);
        EXPECT_EQ(host.CountCalls("intersAdShow"), shown ? 1 : 0);
    }
}

}  // namespace

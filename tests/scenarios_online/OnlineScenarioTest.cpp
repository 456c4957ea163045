// Online play from the game: a hero registered at the end of a life, met and fought in
// another installation's heaven, and the ranking of both; on a real vorlane-server on
// 127.0.0.1 and on the embedded default.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/Storage.h"
#include "engine/Engine.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/afterlife/EmbeddedBackendClient.h"
#include "game/afterlife/EnemyHeroContent.h"
#include "game/afterlife/EnemyHeroPanel.h"
#include "game/afterlife/MbaasManager.h"
#include "game/afterlife/OfflineNote.h"
#include "game/afterlife/RankingContent.h"
#include "game/afterlife/RankingNPC.h"
#include "game/afterlife/RankingPanel.h"
#include "game/afterlife/TaisenNPC.h"
#include "game/afterlife/TekiTouroku.h"
#include "game/afterlife/TengokuCanvas.h"
#include "game/field/FieldRules.h"
#include "game/field/Hero.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "tests/backend/StorageFixture.h"
#include "tests/scenarios_online/OnlineSteps.h"
#include "tests/server/ServerProcess.h"
#include "tests/support/ScenarioGame.h"

namespace {

using namespace online_steps;  // the shared steps and widget paths

bool IsPreset(const std::string& line) {
    for (const char* p : TekiTouroku::kPresetLines)
        if (line == p) return true;
    return false;
}

// The results of a life, the registration panel from its button, the name typed (the
// field takes text as an input method delivers it), a preset line, the send; then the
// way to heaven. Returns whether the service acknowledged the registration in time.
bool RegisterAndGoToHeaven(ScenarioGame& g, const std::string& name) {
    CommonCanvas::s_CommonCanvas->OpenGameEndPanel();
    g.Frames(2);
    EXPECT_TRUE(g.Enabled(kResults + "/tekitourokuButton"));
    EXPECT_TRUE(g.Tap(kResults + "/tekitourokuButton"));
    EXPECT_TRUE(g.Shown(kTouroku));
    EXPECT_FALSE(g.Enabled(kTouroku + "/tourokuButton"));  // no name yet
    EXPECT_TRUE(g.Tap(kTouroku + "/nameFieldObject/inputNameF"));
    g.Driver().Type(name);
    EXPECT_TRUE(g.Tap(kTouroku + "/omakaseButton"));
    const std::string line = g.Text(kTouroku + "/inputF");
    EXPECT_TRUE(IsPreset(line));
    EXPECT_TRUE(g.Enabled(kTouroku + "/tourokuButton"));
    EXPECT_TRUE(g.Tap(kTouroku + "/tourokuButton"));
    const bool stored = WaitOnline(g, [&] { return g.Save().tourokuBoolInt == 1; });
    EXPECT_EQ(g.Text(kTouroku + "/messageText"), "登录完成！");
    EXPECT_EQ(g.Text(kTouroku + "/inputF"), line);  // the stored line stays on screen
    EXPECT_TRUE(g.Shown(kTouroku + "/decideBG"));
    EXPECT_EQ(g.Text(kTouroku + "/decideBG/decideNameText"), name);
    EXPECT_FALSE(g.Enabled(kTouroku + "/tourokuButton"));
    g.Escape();  // back to the results
    EXPECT_TRUE(g.Tap(kResults + "/moveTengokuButton"));
    g.Frames(3);
    EXPECT_EQ(g.Driver().SceneName(), "Tengoku");
    return stored;
}

TEST(OnlineScenario, AHeroRegisteredInOneInstallationIsFoughtFromAnotherAndBothStandInTheRanking) {
    OnlineService service;
    std::string userA;
    {
        // A: ends a life at level 1000 with plenty of gold, registers a Chinese name.
        ScenarioGame a(Game(
            "online_a", [](SaveData& s) { EndLifeAt(s, 1000, 500000); }, service.Url()));
        ASSERT_EQ(Hero::s_hero->status.level, 1000);
        ASSERT_TRUE(RegisterAndGoToHeaven(a, "天空的勇者"));
        userA = a.Save().playerSaveData.userId;
        ASSERT_EQ(userA.size(), 12u);
        EXPECT_EQ(userA.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"), std::string::npos);
        EXPECT_EQ(a.Save().playerSaveData.heroName, "天空的勇者");
        // The new best goes to the ranking once the opponents came.
        ASSERT_TRUE(WaitOnline(a, [&] { return service.RankingLevel(userA) == 1000; }));
        EXPECT_EQ(service.Heroes(), 1);
    }

    // B, another installation: level 1400 (window 934 < Level < 1540), stat points spent,
    // registers too.
    ScenarioGame b(Game(
        "online_b",
        [](SaveData& s) {
            EndLifeAt(s, 1400, 100);
            s.heroSaveData.pointList = {400, 400, 200, 200, 0, 0, 0};
        },
        service.Url()));
    ASSERT_TRUE(RegisterAndGoToHeaven(b, "大地之子"));
    const std::string userB = b.Save().playerSaveData.userId;
    ASSERT_NE(userB, userA);
    ASSERT_TRUE(WaitOnline(b, [] { return TengokuCanvas::isGotDataBoolInt == 1; }));
    ASSERT_TRUE(WaitOnline(b, [&] { return service.RankingLevel(userB) == 1400; }));
    EXPECT_EQ(b.Text("CommonCanvas/header/goldText"), "100");

    // The versus character opens the list: strongest first, B's own hero and A's.
    ASSERT_TRUE(online_steps::WalkTo<TaisenNPC>(b));
    ASSERT_TRUE(b.Shown(kVersus));
    const auto* versus = PanelHost::Get<EnemyHeroPanel>();
    ASSERT_EQ(versus->count, 2);
    EXPECT_EQ(b.Text(kVersus + "/goldText"), "GOLD: 100G");
    EXPECT_EQ(b.Text(kVersus + "/offlineText"), "");
    const EnemyHeroContent* top = versus->Row(0);
    const EnemyHeroContent* rowA = versus->Row(1);
    ASSERT_TRUE(top && rowA);
    EXPECT_EQ(top->heroNameText->PlainText(), "大地之子");
    EXPECT_EQ(top->levelText->PlainText(), "Lv.1400");
    EXPECT_EQ(rowA->heroNameText->PlainText(), "天空的勇者");
    EXPECT_EQ(rowA->levelText->PlainText(), "Lv.1000");
    EXPECT_TRUE(IsPreset(rowA->serihuText->PlainText()));
    // A fifth of A's gold, capped at 3 x 9999 for a best level of 1400.
    EXPECT_EQ(rowA->costText->PlainText(), "29997G");

    // B fights A once and is paid.
    const long long goldBefore = b.Save().moneyData.gold;
    ASSERT_TRUE(b.Tap(kVersus + "/list/Content/EnemyHeroContent1/thisButton"));
    EXPECT_FALSE(b.Shown(kVersus));
    ASSERT_TRUE(b.WaitFor(kBattle + "/battleStartButton", 4));
    EXPECT_NE(b.Text(kBattle + "/battleText/text").find("「 天空的勇者 」"), std::string::npos);
    EXPECT_EQ(b.Save().taisenBoolInt, 1);
    ASSERT_TRUE(b.Tap(kBattle + "/battleStartButton"));
    ASSERT_TRUE(b.WaitFor(kBattle + "/battleWin", 60));
    EXPECT_EQ(b.Save().moneyData.gold, goldBefore + 29997);
    ASSERT_TRUE(b.Tap(kBattle + "/battleWin/closeButton"));
    b.Seconds(1.5f);

    // Once per life: the character only talks now.
    ASSERT_TRUE(online_steps::WalkTo<TaisenNPC>(b));
    EXPECT_FALSE(b.Shown(kVersus));
    EXPECT_EQ(b.Text(kTalk), "这一生的对战已经结束了。");
    online_steps::CloseTalk(b);

    // The ranking: both, highest first, B's own row tinted.
    const int adverts = b.Save().koukokuAmount;
    ASSERT_TRUE(online_steps::WalkTo<RankingNPC>(b));
    ASSERT_TRUE(b.Shown(kRanking));
    ASSERT_TRUE(WaitOnline(b, [] { return PanelHost::Get<RankingPanel>()->isShowRanking; }));
    const auto* ranking = PanelHost::Get<RankingPanel>();
    const RankingContent* first = ranking->Row(0);
    const RankingContent* second = ranking->Row(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(ranking->Row(2), nullptr);
    EXPECT_EQ(first->noText->PlainText(), "1位");
    EXPECT_EQ(first->nameText->PlainText(), "大地之子");
    EXPECT_EQ(first->levelText->PlainText(), "Lv.1400");
    EXPECT_EQ(first->thisImage->color, RankingContent::kOwnTint);
    EXPECT_EQ(second->noText->PlainText(), "2位");
    EXPECT_EQ(second->nameText->PlainText(), "天空的勇者");
    EXPECT_EQ(second->levelText->PlainText(), "Lv.1000");
    EXPECT_EQ(second->thisImage->color, RankingContent::kTint);
    b.Escape();
    EXPECT_FALSE(b.Shown(kRanking));
    EXPECT_EQ(b.Save().koukokuAmount, adverts + 1);
}

TEST(OnlineScenario, OnTheEmbeddedDefaultTheListsHoldThisInstallationsHeroesAndSaySo) {
    std::string userId;
    {
        // An earlier life of this installation registered a hero at level 1000.
        ScenarioGame first(Game("online_embedded", [](SaveData& s) { EndLifeAt(s, 1000, 500000); }));
        ASSERT_NE(dynamic_cast<EmbeddedBackendClient*>(&MbaasManager::Client()), nullptr);
        ASSERT_TRUE(RegisterAndGoToHeaven(first, "往日的我"));
        userId = first.Save().playerSaveData.userId;
        ASSERT_TRUE(WaitOnline(first, [] { return !TengokuCanvas::isNewLecord; }));
    }
    // A later life of the same installation (same folder, same name and id) at 1400.
    ScenarioGame g(Game(
        "online_embedded",
        [&](SaveData& s) {
            // The save of the first life, then a new life that ends higher and stronger.
            ASSERT_EQ(s.playerSaveData.userId, userId);
            s.tourokuBoolInt = 0;
            s.taisenBoolInt = 0;
            EndLifeAt(s, 1400, 100);
            s.heroSaveData.pointList = {400, 400, 200, 200, 0, 0, 0};
        },
        "", false));
    CommonCanvas::s_CommonCanvas->OpenGameEndPanel();
    g.Frames(2);
    ASSERT_TRUE(g.Tap(kResults + "/tekitourokuButton"));
    // The name is fixed since the first registration; only the line can be written.
    EXPECT_FALSE(g.Shown(kTouroku + "/nameFieldObject"));
    EXPECT_EQ(g.Text(kTouroku + "/decideBG/decideNameText"), "往日的我");
    ASSERT_TRUE(g.Tap(kTouroku + "/inputF"));
    g.Driver().Type("再来一次！");
    ASSERT_TRUE(g.Enabled(kTouroku + "/tourokuButton"));
    ASSERT_TRUE(g.Tap(kTouroku + "/tourokuButton"));
    ASSERT_TRUE(WaitOnline(g, [&] { return g.Save().tourokuBoolInt == 1; }));
    EXPECT_EQ(g.Save().playerSaveData.userId, userId);
    g.Escape();
    ASSERT_TRUE(g.Tap(kResults + "/moveTengokuButton"));
    g.Frames(3);
    ASSERT_TRUE(
        WaitOnline(g, [] { return TengokuCanvas::isGotDataBoolInt == 1 && !TengokuCanvas::isNewLecord; }));

    ASSERT_TRUE(online_steps::WalkTo<TaisenNPC>(g));
    ASSERT_TRUE(g.Shown(kVersus));
    const auto* versus = PanelHost::Get<EnemyHeroPanel>();
    ASSERT_EQ(versus->count, 2);
    EXPECT_EQ(g.Text(kVersus + "/offlineText"), OfflineNote::kText);
    EXPECT_EQ(versus->Row(0)->serihuText->PlainText(), "再来一次！");
    EXPECT_EQ(versus->Row(1)->levelText->PlainText(), "Lv.1000");
    const long long goldBefore = g.Save().moneyData.gold;
    ASSERT_TRUE(g.Tap(kVersus + "/list/Content/EnemyHeroContent1/thisButton"));
    ASSERT_TRUE(g.WaitFor(kBattle + "/battleStartButton", 4));
    ASSERT_TRUE(g.Tap(kBattle + "/battleStartButton"));
    ASSERT_TRUE(g.WaitFor(kBattle + "/battleWin", 60));
    EXPECT_EQ(g.Save().moneyData.gold, goldBefore + 29997);
    ASSERT_TRUE(g.Tap(kBattle + "/battleWin/closeButton"));
    g.Seconds(1.5f);

    // One ranking entry per player: the new best replaced the old one, and it is ours.
    ASSERT_TRUE(online_steps::WalkTo<RankingNPC>(g));
    ASSERT_TRUE(WaitOnline(g, [] { return PanelHost::Get<RankingPanel>()->isShowRanking; }));
    const auto* ranking = PanelHost::Get<RankingPanel>();
    EXPECT_EQ(g.Text(kRanking + "/offlineText"), OfflineNote::kText);
    ASSERT_NE(ranking->Row(0), nullptr);
    EXPECT_EQ(ranking->Row(1), nullptr);
    EXPECT_EQ(ranking->Row(0)->levelText->PlainText(), "Lv.1400");
    EXPECT_EQ(ranking->Row(0)->thisImage->color, RankingContent::kOwnTint);
}

}  // namespace

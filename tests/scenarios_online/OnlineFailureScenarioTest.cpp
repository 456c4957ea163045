// What the online screens do when things are not as hoped: a player not strong enough, a
// service that cannot be reached, a registration the service refused, a ranking that does
// not come, a new best whose sends all failed, and other players' text carrying markup.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <boost/asio.hpp>
#include <nlohmann/json.hpp>

#include "app/Composition.h"
#include "engine/Random.h"
#include "engine/RichText.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIInputField.h"
#include "engine/UIText.h"
#include "game/afterlife/EnemyHeroContent.h"
#include "game/afterlife/EnemyHeroPanel.h"
#include "game/afterlife/MbaasManager.h"
#include "game/afterlife/NameCharacters.h"
#include "game/afterlife/PasswordGenerator.h"
#include "game/afterlife/RankingContent.h"
#include "game/afterlife/RankingPanel.h"
#include "game/afterlife/TaisenNPC.h"
#include "game/afterlife/TekiTouroku.h"
#include "game/afterlife/TengokuCanvas.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/GameStatic.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "tests/online/ScriptedServer.h"
#include "tests/scenarios_online/OnlineSteps.h"
#include "tests/support/HeroJson.h"
#include "tests/support/ScriptedBackend.h"

namespace {

using namespace online_steps;  // the shared steps and widget paths

// A loopback address where nothing listens (a port just given up by the system).
std::string ClosedLoopbackUrl() {
    // Binding to port 0 lets the system choose a free port. Its number must be read while the
    // acceptor is open, because a closed one has no local endpoint to ask.
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    const unsigned short port = a.local_endpoint().port();
    a.close();
    return "http://127.0.0.1:" + std::to_string(port);
}

// A registered hero as the backend sends it.
BackendObject Stored(const char* cls, const std::string& id, nlohmann::json fields) {
    // The id is added to the fields before they are parsed, as if the server had sent it. The
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    fields["objectId"] = id;
    BackendObject o(cls);
    EXPECT_TRUE(BackendObject::FromJson(cls, std::move(fields), &o));
    return o;
}

nlohmann::json Hero(const std::string& name, const std::string& serihu, int level, int gold) {
    nlohmann::json hero = testsupport::FullHero("other0000001", name, serihu, level, gold);
    hero["StatusList"] = {10, 5, 5, 1, 1, 1, 1};
    return hero;
}

TEST(OnlineTexts, TheVersusCharacterSaysWhyThereIsNoList) {
    // Each case breaks one condition only: best level one below the limit, no service, or the
    // fight of this life already used. The talk is written without markup, as the player reads it.
    struct Case {
        const char* name;
        int maxLevel;
        int taisenBoolInt;
        bool reachable;
        std::string talk;
    } cases[] = {
        {"online_weak", 999, 0, true,
         "唔，你还不够成熟！\n你需要至少1次到达等级1000超过后，就可以\n和其他玩家对战！"},
        {"online_unreachable", 1000, 0, false,
         "唔……无法对战。\n好像与冥界的通信不太顺利。\n过一会儿再来吧。"},
        {"online_fought", 1000, 1, true, "这一生的对战已经结束了。"},
    };
    // One service is shared by the cases, while each case boots a game of its own.
    OnlineService service;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioGame g(Game(
            c.name,
            [&](SaveData& s) {
                // The case's own values are written last, so they hold whatever EndLifeAt has put
                // into the save.
                EndLifeAt(s, 1000, 0);
                s.playerSaveData.maxLevel = c.maxLevel;
                s.taisenBoolInt = c.taisenBoolInt;
            },
            c.reachable ? service.Url() : ClosedLoopbackUrl()));
        ASSERT_TRUE(g.Driver().LoadScene("Tengoku"));
        g.Frames(2);
        TengokuCanvas* heaven = TengokuCanvas::Current();
        ASSERT_NE(heaven, nullptr);
        // Every attempt of the visit ends (an answer, or three failed waits).
        ASSERT_TRUE(
            WaitOnline(g, [&] { return TengokuCanvas::isGotDataBoolInt == 1 || heaven->mbaasCount >= 3; }));
        ASSERT_TRUE(online_steps::WalkTo<TaisenNPC>(g));
        EXPECT_FALSE(g.Shown(kVersus));
        EXPECT_EQ(g.Text(kTalk), c.talk);
        // g.Text returned the line without its tags, so the colour has to be looked up in the
        // widget's raw text.
        if (c.maxLevel < TaisenNPC::TAISEN_LEVEL) {
            // The level is coloured in the talk box.
            EXPECT_NE(g.Get<UIText>(kTalk)->GetText().find("<color=orange>等级1000</color>"),
                      std::string::npos);
        }
        if (!c.reachable) {
            // After three failures the list has no value at all, which is different from an answer
            // that contained no opponents.
            EXPECT_EQ(heaven->mbaasCount, 3);
            EXPECT_FALSE(TengokuCanvas::dList.get().has_value());
        }
    }
}

TEST(OnlineRegistration, AFailedSendSaysWhyKeepsTheLifeUnregisteredAndCanBeRepeated) {
    ScenarioGame g(Game("online_refused", [](SaveData& s) { EndLifeAt(s, 1000, 0); }));
    ScriptedBackend* backend = ScriptedBackend::Install();
    backend->FailSaves("HTTP 503");
    CommonCanvas::s_CommonCanvas->OpenGameEndPanel();
    g.Frames(2);
    ASSERT_TRUE(g.Tap(kResults + "/tekitourokuButton"));
    ASSERT_TRUE(g.Tap(kTouroku + "/nameFieldObject/inputNameF"));
    g.Driver().Type("\u3000 ");
    g.Frames(1);
    EXPECT_FALSE(g.Enabled(kTouroku + "/tourokuButton"));  // a blank name
    g.Driver().Type("勇者\t");
    ASSERT_TRUE(g.Tap(kTouroku + "/tourokuButton"));
    EXPECT_EQ(g.Text(kTouroku + "/messageText"), "名字不能含有控制字符。");
    g.Get<UIInputField>(kTouroku + "/nameFieldObject/inputNameF")->SetText("勇者\U0001F600");
    ASSERT_TRUE(g.Tap(kTouroku + "/tourokuButton"));
    EXPECT_EQ(g.Text(kTouroku + "/messageText"), "名字含有游戏无法显示的文字（U+1F600）。");
    EXPECT_TRUE(backend->saved.empty());

    g.Get<UIInputField>(kTouroku + "/nameFieldObject/inputNameF")->SetText("  勇者  ");
    ASSERT_TRUE(g.Tap(kTouroku + "/tourokuButton"));
    g.Frames(2);
    EXPECT_EQ(g.Text(kTouroku + "/messageText"), "登录失败：无法保存到服务器（HTTP 503）。\n请稍后再试。");
    SaveData& save = g.Save();
    EXPECT_EQ(save.tourokuBoolInt, 0);
    EXPECT_EQ(save.playerSaveData.heroName, "");
    EXPECT_EQ(save.playerSaveData.userId, "");
    EXPECT_TRUE(g.Shown(kTouroku + "/nameFieldObject"));
    ASSERT_TRUE(g.Enabled(kTouroku + "/tourokuButton"));

    // The service is back: the same press registers, under the same new id.
    backend->FailSaves(std::nullopt);
    ASSERT_TRUE(g.Tap(kTouroku + "/tourokuButton"));
    g.Frames(2);
    EXPECT_EQ(save.tourokuBoolInt, 1);
    EXPECT_EQ(save.playerSaveData.heroName, "勇者");
    ASSERT_EQ(backend->saved.size(), 2u);
    EXPECT_EQ(backend->saved[0].GetString("UserId"), backend->saved[1].GetString("UserId"));
    EXPECT_EQ(backend->saved[1].GetString("UserId"), save.playerSaveData.userId);
    EXPECT_EQ(backend->saved[1].GetString("HeroName"), "勇者");
    EXPECT_EQ(backend->saved[1].GetString("HeroSerihu"), "");
    // Reopened later in the same life: the name is fixed and the button stays off.
    g.Escape();
    ASSERT_TRUE(g.Tap(kResults + "/tekitourokuButton"));
    EXPECT_FALSE(g.Enabled(kTouroku + "/tourokuButton"));
    EXPECT_EQ(g.Text(kTouroku + "/decideBG/decideNameText"), "勇者");
    EXPECT_EQ(g.Text(kTouroku + "/messageText"), "这一生的英雄已经登录了。");
}

TEST(OnlineRanking, ANewBestWhoseSendsAllFailedIsNotLoweredByAWeakerLife) {
    OnlineService service;
    ScenarioGame g(Game(
        "online_stale",
        [](SaveData& s) {
            EndLifeAt(s, 1000, 0);
            s.playerSaveData.userId = "stale0000001";
            s.playerSaveData.heroName = "不倒";
            s.playerSaveData.maxLevel = 950;
        },
        service.Url()));
    // The entry of an earlier life at 950.
    TourokuHeroData earlier = TekiTouroku::MakeTourokuData();
    // Built from the present hero, who is at 1000, and then lowered, so the service first holds
    // 950 for this player.
    earlier.level = 950;
    MbaasManager::SendRankingData(earlier);
    // The entry must have arrived before life A begins, because the last check reads the same
    // entry and expects it to have grown.
    ASSERT_TRUE(WaitOnline(g, [&] { return service.RankingLevel("stale0000001") == 950; }));

    // Life A reaches 1000, a new best, but heaven cannot reach the service.
    CommonCanvas::s_CommonCanvas->OpenGameEndPanel();
    g.Frames(2);
    // 1000 beats the stored best of 950, and the results panel notes this in a static flag that
    // waits for a ranking send.
    ASSERT_TRUE(TengokuCanvas::isNewLecord);
    // Replaces the client, not the service. The queries of heaven now fail while the 950 entry
    // stays where it is.
    ScriptedBackend::Install()->FailQueries(MbaasManager::kHeroClass, "unreachable");
    ASSERT_TRUE(g.Tap(kResults + "/moveTengokuButton"));
    g.Frames(3);
    // Three failed attempts end the visit. The flag must still be up afterwards, since it is what
    // makes a later visit send the record.
    ASSERT_TRUE(g.WaitUntil([] { return TengokuCanvas::Current()->mbaasCount >= 3; }, 15));
    EXPECT_TRUE(TengokuCanvas::isNewLecord);

    // Life B ends at level 1; its heaven reaches the service again.
    TengokuCanvas::DeleteSaveData();
    g.Frames(3);
    // The helper function Hero above does not hide the class here, because a name in front of ::
    // is looked up among types and namespaces only.
    ASSERT_EQ(Hero::s_hero->status.level, 1);
    CommonCanvas::s_CommonCanvas->OpenGameEndPanel();
    g.Frames(2);
    // Puts a client for the real service back before entering heaven, whose queries start on
    // arrival.
    MbaasManager::Install(service.Url());
    ASSERT_TRUE(g.Tap(kResults + "/moveTengokuButton"));
    // Waits for both the list and the lowered flag. The flag going down means that the pending
    // record was handed over, not merely that the service answered.
    ASSERT_TRUE(
        WaitOnline(g, [] { return TengokuCanvas::isGotDataBoolInt == 1 && !TengokuCanvas::isNewLecord; }));
    // The record of the best goes out, never the weaker hero of this life.
    ASSERT_TRUE(WaitOnline(g, [&] { return service.RankingLevel("stale0000001") == 1000; }));
    EXPECT_EQ(g.Save().playerSaveData.maxLevel, 1000);
}

TEST(OnlineRanking, AFailedOrSilentFetchSaysSoAndCanBeRetried) {
    ScenarioGame g(Game("online_ranking_retry", [](SaveData& s) { EndLifeAt(s, 1000, 0); }));
    ScriptedBackend* backend = ScriptedBackend::Install();
    backend->FailQueries(MbaasManager::kRankingClass, "HTTP 500");
    ASSERT_TRUE(PanelHost::Open<RankingPanel>());
    g.Frames(2);
    EXPECT_EQ(g.Text(kRanking + "/messageText"), "无法读取排行榜。\n请稍后再试。");
    ASSERT_TRUE(g.Shown(kRanking + "/retryButton"));

    // No answer at all: the panel stops waiting after a while.
    backend->HangQueries(MbaasManager::kRankingClass);
    ASSERT_TRUE(g.Tap(kRanking + "/retryButton"));
    EXPECT_EQ(g.Text(kRanking + "/messageText"), "读取中……");
    EXPECT_FALSE(g.Shown(kRanking + "/retryButton"));
    // Half a second past the limit, so that the timeout has surely been noticed by a frame.
    g.Seconds(RankingPanel::kWaitSeconds + 0.5f);
    ASSERT_TRUE(g.Shown(kRanking + "/retryButton"));

    // The first answer that succeeds. The list has to appear in the same panel after two failed
    // rounds, with the message and the retry button gone.
    backend->SetRecords(MbaasManager::kRankingClass,
                        {Stored(MbaasManager::kRankingClass, "r1", Hero("第一", "", 3000, 0)),
                         Stored(MbaasManager::kRankingClass, "r2", Hero("第二", "", 2000, 0))});
    ASSERT_TRUE(g.Tap(kRanking + "/retryButton"));
    g.Frames(2);
    auto* panel = PanelHost::Get<RankingPanel>();
    ASSERT_TRUE(panel->isShowRanking);
    ASSERT_NE(panel->Row(1), nullptr);
    EXPECT_EQ(panel->Row(1)->nameText->PlainText(), "第二");
    EXPECT_EQ(g.Text(kRanking + "/messageText"), "");
    EXPECT_FALSE(g.Shown(kRanking + "/retryButton"));
    // A player who never registered owns no entry.
    EXPECT_EQ(panel->Row(0)->thisImage->color, RankingContent::kTint);

    // Fetched once per run: the next opening shows the same list without asking.
    const std::size_t asked = backend->queries.size();
    g.Escape();
    ASSERT_TRUE(PanelHost::Open<RankingPanel>());
    g.Frames(1);
    EXPECT_EQ(backend->queries.size(), asked);
    EXPECT_NE(panel->Row(1), nullptr);
}

TEST(OnlineText, OtherPlayersNamesAndLinesAreShownAsTypedEverywhere) {
    // The literal holds a backslash followed by the letter n, two characters and not a line break.
    // Tags and this pair must both reach the screen exactly as written.
    const std::string name = "<color=red>假</color>\\n名";
    // Ends in a single backslash, which must not join up with anything the game appends after it.
    const std::string serihu = "<b>粗</b>\\";
    ScenarioGame g(Game("online_markup", [](SaveData& s) {
        EndLifeAt(s, 1400, 0);
        s.playerSaveData.maxLevel = 1400;
        // A hero strong enough to beat the level 1000 opponent, because the test has to get as far
        // as the win panel.
        s.heroSaveData.pointList = {400, 400, 200, 200, 0, 0, 0};
    }));
    ScriptedBackend* backend = ScriptedBackend::Install();
    // Both answers are prepared before heaven is loaded, since the opponents are asked for on
    // arrival.
    backend->SetRecords(MbaasManager::kHeroClass,
                        {Stored(MbaasManager::kHeroClass, "h1", Hero(name, serihu, 1000, 0))});
    backend->SetRecords(MbaasManager::kRankingClass,
                        {Stored(MbaasManager::kRankingClass, "r1", Hero(name, "", 1000, 0))});
    ASSERT_TRUE(g.Driver().LoadScene("Tengoku"));
    ASSERT_TRUE(g.WaitUntil([] { return TengokuCanvas::isGotDataBoolInt == 1; }));

    ASSERT_TRUE(online_steps::WalkTo<TaisenNPC>(g));
    EnemyHeroContent* row = PanelHost::Get<EnemyHeroPanel>()->Row(0);
    ASSERT_NE(row, nullptr);
    // Parsed the way the text is drawn, the result must be one line with one run equal to the raw
    // text. An obeyed tag would split the run or swallow characters, and an obeyed \n would add a
    // line.
    for (auto [text, raw] : {std::pair{row->heroNameText, name}, std::pair{row->serihuText, serihu}}) {
        const auto lines = RichText::Parse(text->GetText(), text->textColor);
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(lines[0].runs.size(), 1u);
        EXPECT_EQ(lines[0].runs[0].text, raw);
    }

    // The row fights its own opponent even when a late answer replaced the list.
    TengokuCanvas::dList = std::vector<TourokuHeroData>{};
    ASSERT_TRUE(g.Tap(kVersus + "/list/Content/EnemyHeroContent0/thisButton"));
    ASSERT_TRUE(g.WaitFor(kBattle + "/battleStartButton", 4));
    EXPECT_NE(g.Text(kBattle + "/battleText/text").find("「 " + name + " 」"), std::string::npos);
    ASSERT_TRUE(g.Tap(kBattle + "/battleStartButton"));
    ASSERT_TRUE(g.WaitFor(kBattle + "/battleWin", 60));
    ASSERT_TRUE(g.Tap(kBattle + "/battleWin/closeButton"));
    g.Seconds(1.5f);

    ASSERT_TRUE(PanelHost::Open<RankingPanel>());
    g.Frames(2);
    RankingContent* entry = PanelHost::Get<RankingPanel>()->Row(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->nameText->PlainText(), name);
    // One line only: the \n inside the name has not become a break in the ranking either.
    EXPECT_EQ(RichText::Parse(entry->nameText->GetText(), Color::White()).size(), 1u);
}

// A server (hostile, or storing what an old service let through) answers the opponent query
// with numbers no game can produce. Beating such a hero never costs the player gold, and its
// row shows what a win really brings.
TEST(OnlineHostile, AnOpponentWithNegativeGoldTakesNothingFromThePlayerWhoBeatsIt) {
    online::FakeService fake;
    nlohmann::json hostile = Hero("负数", "", 1000, -2147483647 - 1);
    hostile["objectId"] = "h1";
    hostile["Level"] = -5;
    hostile["BukiPlusAmount"] = -100;
    online::ScriptedServer server([&](const online::ScriptedRequest& r) {
        if (r.method == "GET" &&
            r.target.rfind(std::string("/v1/classes/") + MbaasManager::kHeroClass, 0) == 0)
            return online::ScriptedReply{200, nlohmann::json({{"results", {hostile}}}).dump()};
        return fake.Answer(r);
    });
    ScenarioGame g(Game(
        "online_negative_gold",
        [](SaveData& s) {
            EndLifeAt(s, 1400, 50000);
            s.playerSaveData.maxLevel = 8399;  // a win may bring up to one fifth of the registered gold
            s.heroSaveData.pointList = {400, 400, 200, 200, 0, 0, 0};
        },
        server.Url()));
    ASSERT_TRUE(g.Driver().LoadScene("Tengoku"));
    ASSERT_TRUE(WaitOnline(g, [] { return TengokuCanvas::isGotDataBoolInt == 1; }));
    ASSERT_TRUE(online_steps::WalkTo<TaisenNPC>(g));
    EnemyHeroContent* row = PanelHost::Get<EnemyHeroPanel>()->Row(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->costText->PlainText(), "0G");
    EXPECT_EQ(row->levelText->PlainText(), "Lv.1");
    EXPECT_EQ(row->bukiPlusAmountText->PlainText(), "");
    const long long before = g.Save().moneyData.gold;
    ASSERT_EQ(before, 50000);
    ASSERT_TRUE(g.Tap(kVersus + "/list/Content/EnemyHeroContent0/thisButton"));
    ASSERT_TRUE(g.WaitFor(kBattle + "/battleStartButton", 4));
    ASSERT_TRUE(g.Tap(kBattle + "/battleStartButton"));
    ASSERT_TRUE(g.WaitFor(kBattle + "/battleWin", 60));
    EXPECT_EQ(g.Save().moneyData.gold, before);
    const std::string tree = g.Driver().WidgetTree();
    EXPECT_EQ(tree.find("金钱-"), std::string::npos) << tree;
}

TEST(OnlineRanking, TheListSaysThePlayersOwnPlaceAndTheVersusOpponentStandsFullSize) {
    ScenarioGame g(Game("online_own_place", [](SaveData& s) {
        EndLifeAt(s, 1400, 0);
        s.playerSaveData.maxLevel = 1400;
        s.heroSaveData.pointList = {400, 400, 200, 200, 0, 0, 0};
        s.playerSaveData.userId = "mine00000001";
    }));
    ScriptedBackend* backend = ScriptedBackend::Install();
    std::vector<BackendObject> ranking;
    for (int i = 0; i < 5; ++i) {
        // The first has a name of twenty full-width characters.
        nlohmann::json h = Hero(i == 0 ? std::string("一二三四五六七八九十一二三四五六七八九十")
                                       : "第" + std::to_string(i + 1) + "名",
                                "", 2000 - i * 100, 0);
        if (i == 2) h["UserId"] = "mine00000001";
        ranking.push_back(Stored(MbaasManager::kRankingClass, "r" + std::to_string(i), h));
    }
    backend->SetRecords(MbaasManager::kRankingClass, ranking);
    backend->SetRecords(MbaasManager::kHeroClass,
                        {Stored(MbaasManager::kHeroClass, "h1", Hero("对手", "来吧", 1000, 0))});
    ASSERT_TRUE(g.Driver().LoadScene("Tengoku"));
    ASSERT_TRUE(g.WaitUntil([] { return TengokuCanvas::isGotDataBoolInt == 1; }));

    // Listed: its row marked and its place said under the list; else why it has none.
    const struct {
        const char* userId;
        const char* line;
    } cases[] = {{"mine00000001", "你的名次：第3位"},
                 {"gone00000001", "你的英雄不在排行榜的前5名之中。"},
                 {"", "你还没有登录排行榜。"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userId);
        g.Save().playerSaveData.userId = c.userId;
        ASSERT_TRUE(PanelHost::Open<RankingPanel>());
        ASSERT_TRUE(g.WaitUntil([] { return PanelHost::Get<RankingPanel>()->isShowRanking; }));
        EXPECT_EQ(g.Text(kRanking + "/ownPlaceText"), c.line);
        const bool listed = std::string(c.userId) == "mine00000001";
        EXPECT_EQ(PanelHost::Get<RankingPanel>()->Row(2)->thisImage->color == RankingContent::kOwnTint,
                  listed);
        // The long name ends in "…" inside its place, clear of the level beside it.
        UIText* longName = PanelHost::Get<RankingPanel>()->Row(0)->nameText;
        const auto& shown = longName->Lines(Engine::Get().GetRenderer());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_LE(shown[0].width, longName->rect.w);
        const std::string& tail = shown[0].runs.back().text;
        EXPECT_EQ(tail.substr(tail.size() - 3), "…");
        g.Escape();
        g.Frames(10);
        ASSERT_FALSE(CommonCanvas::isSomeThingPanelOpen);
    }

    g.Save().playerSaveData.userId = "mine00000001";
    if (g.Shown("HostOverlay/box/closeButton")) g.Tap("HostOverlay/box/closeButton");  // an advert in between
    // The versus opponent stands on the ground at a monster's size, not a small floating figure.
    ASSERT_TRUE(online_steps::WalkTo<TaisenNPC>(g));
    ASSERT_TRUE(g.Tap(kVersus + "/list/Content/EnemyHeroContent0/thisButton"));
    ASSERT_TRUE(g.WaitFor(kBattle + "/battleStartButton", 4));
    const Rect opponent = g.Driver().Find(kBattle + "/bEnemy/enemyImage")->rect;
    const Rect place = g.Driver().Find(kBattle + "/bEnemy")->rect;
    EXPECT_GE(opponent.h, 150.0f);
    EXPECT_GT(opponent.y + opponent.h, place.h * 0.5f);  // its feet in the lower half of the place
}

TEST(OnlineText, VersusRowsShowTheOpponentsGearAsThePlayerKnowsIt) {
    ScenarioGame g(Game("online_rows", [](SaveData& s) {
        EndLifeAt(s, 1400, 0);
        s.playerSaveData.maxLevel = 1400;
    }));
    // Ten opponents; the first wears weapon 5 (never owned here, two stars) at +0 and the
    // armour every player starts with at +7.
    std::vector<BackendObject> ten;
    for (int i = 0; i < 10; ++i) {
        // Levels run down from 1500 to 1491, so the order is unambiguous and the specially
        // equipped first hero stays in row 0.
        nlohmann::json h = Hero("对手" + std::to_string(i), "", 1500 - i, 0);
        h["BukiNumber"] = i == 0 ? 5 : 0;
        h["BouguPlusAmount"] = i == 0 ? 7 : 250;  // a received enhancement is capped at 100
        ten.push_back(Stored(MbaasManager::kHeroClass, "h" + std::to_string(i), h));
    }
    ScriptedBackend* backend = ScriptedBackend::Install();
    backend->SetRecords(MbaasManager::kHeroClass, ten);
    ASSERT_TRUE(g.Driver().LoadScene("Tengoku"));
    ASSERT_TRUE(g.WaitUntil([] { return TengokuCanvas::isGotDataBoolInt == 1; }));
    ASSERT_TRUE(online_steps::WalkTo<TaisenNPC>(g));
    auto* panel = PanelHost::Get<EnemyHeroPanel>();
    EXPECT_EQ(panel->count, 10);
    // Ten rows of 92 plus 40 make a content height of 960.
    EXPECT_FLOAT_EQ(panel->Content()->rect.h, 10 * 92 + 40);
    const CommonCanvas& canvas = *CommonCanvas::s_CommonCanvas;
    const EnemyHeroContent* first = panel->Row(0);
    ASSERT_NE(first, nullptr);
    // A weapon this player has never owned shows the hatena sprite instead of its picture, yet its
    // frame still tells the rarity: two stars, index 1.
    EXPECT_EQ(first->bukiImage->sprite.path, canvas.hatenaSprite.path);
    EXPECT_EQ(first->bukiFrame->sprite.path, canvas.starRateFrameList[1].path);
    // An enhancement of 0 is shown as nothing, not as "+0".
    EXPECT_EQ(first->bukiPlusAmountText->PlainText(), "");
    EXPECT_EQ(first->bouguImage->sprite.path, canvas.bouguImageList[0].path);
    EXPECT_EQ(first->bouguPlusAmountText->PlainText(), "+7");
    EXPECT_EQ(panel->Row(1)->bukiImage->sprite.path, canvas.bukiImageList[0].path);
    EXPECT_EQ(panel->Row(1)->bouguPlusAmountText->PlainText(), "+100");
    g.Escape();

    // Six fit without scrolling: the list keeps its own height.
    ten.erase(ten.begin() + 6, ten.end());
    backend->SetRecords(MbaasManager::kHeroClass, ten);
    // Still 1 from the first fetch. Without clearing it the wait below would end at once and the
    // panel would open on the old ten.
    TengokuCanvas::isGotDataBoolInt = 0;
    MbaasManager::GetHeroDataList();
    ASSERT_TRUE(g.WaitUntil([] { return TengokuCanvas::isGotDataBoolInt == 1; }));
    ASSERT_TRUE(PanelHost::Open<EnemyHeroPanel>());
    // The panel pointer from before is used again: closing and reopening keeps the same object and
    // only refills its rows.
    EXPECT_EQ(panel->count, 6);
    // Six rows would come to 6 * 92 + 40 = 592 by the sum above; the content takes the height of
    // the visible list instead.
    EXPECT_FLOAT_EQ(panel->Content()->rect.h, panel->GetLayout().list.h);
}

TEST(OnlineTestButtons, OnlyADebugBuildHasThem) {
    ScenarioGame g(Game("online_test_buttons", [](SaveData& s) { EndLifeAt(s, 1000, 0); }));
#ifdef NDEBUG
    // In a release build the buttons must not exist at all. Looking them up in the scene shows
    // more than checking that they are hidden.
    for (const char* b : {"testRankingButton", "testTekiTourokuButton", "testAddGoldButton"})
        EXPECT_EQ(g.Driver().Find(std::string("CommonCanvas/") + b), nullptr) << b;
#else
    ScriptedBackend* backend = ScriptedBackend::Install();
    // A test registration under a new id of its own; the save keeps none.
    ASSERT_TRUE(g.Tap("CommonCanvas/testTekiTourokuButton"));
    ASSERT_EQ(backend->saved.size(), 1u);
    // GetString returns an optional, so an absent id becomes an empty string and fails the length
    // check instead of throwing.
    EXPECT_EQ(backend->saved[0].GetString("UserId").value_or("").size(), 12u);
    EXPECT_EQ(backend->saved[0].GetString("HeroSerihu"), " ");
    EXPECT_EQ(g.Save().playerSaveData.userId, "");
    EXPECT_EQ(g.Save().tourokuBoolInt, 0);
    // The test ranking entry needs a registered player.
    ASSERT_TRUE(g.Tap("CommonCanvas/testRankingButton"));
    // Without a user id the button must stop before it even asks for an entry.
    EXPECT_TRUE(backend->queries.empty());
    g.Save().playerSaveData.userId = "debug0000001";
    ASSERT_TRUE(g.Tap("CommonCanvas/testRankingButton"));
    g.Frames(1);
    // One save from the hero button and one from the ranking button, which now has an id to send
    // under.
    ASSERT_EQ(backend->saved.size(), 2u);
    EXPECT_EQ(backend->saved[1].ClassName(), MbaasManager::kRankingClass);
    ASSERT_TRUE(g.Tap("CommonCanvas/testAddGoldButton"));
    EXPECT_EQ(g.Save().moneyData.gold, 1000000);
#endif
}

// Answers a test gives by hand, in the order it chooses.
class HeldBackend : public BackendClient {
public:
    // Keeps the callback without calling it, so a query stays open until the test calls finds[i]
    // itself. Saves succeed at once, with nullopt meaning no error.
    void Find(const BackendQuery&, FindCallback done) override { finds.push_back(std::move(done)); }
    void Save(const BackendObject&, SaveCallback done) override { done(std::nullopt); }
    // In the order of the calls: index 0 belongs to the older query.
    std::vector<FindCallback> finds;

    // A clean run whose manager talks to a new HeldBackend, over tables of 10 rows.
    static HeldBackend* Install() {
        ResetAllGameStatics();
        MasterRowCounts::s_override = MasterRowCounts{10, 10, 10, 10};
        auto held = std::make_unique<HeldBackend>();
        HeldBackend* backend = held.get();
        MbaasManager::SetClient(std::move(held));
        return backend;
    }
};

TEST(OnlineQueries, TheAnswerToAReplacedOpponentQueryIsIgnored) {
    HeldBackend* backend = HeldBackend::Install();
    MbaasManager::GetHeroDataList(1000);  // given up on by heaven's wait
    MbaasManager::GetHeroDataList(1000);
    ASSERT_EQ(backend->finds.size(), 2u);
    backend->finds[1]({Stored(MbaasManager::kHeroClass, "new", Hero("新", "", 1000, 0))}, std::nullopt);
    backend->finds[0]({}, std::string("late failure"));
    EXPECT_EQ(TengokuCanvas::isGotDataBoolInt, 1);
    ASSERT_TRUE(TengokuCanvas::dList.get().has_value());
    ASSERT_EQ(TengokuCanvas::dList->size(), 1u);
    EXPECT_EQ(TengokuCanvas::dList->front().heroName, "新");
    ResetAllGameStatics();
}

TEST(OnlineQueries, TheAnswerToAnAbandonedOpponentQueryFillsTheListUntilANewerAnswerComes) {
    HeldBackend* backend = HeldBackend::Install();
    for (int i = 0; i < 3; ++i) MbaasManager::GetHeroDataList(1000);  // heaven's three attempts
    ASSERT_EQ(backend->finds.size(), 3u);
    auto names = [] {
        std::vector<std::string> v;
        if (TengokuCanvas::dList.get())
            for (const auto& d : *TengokuCanvas::dList) v.push_back(d.heroName.value_or(""));
        return v;
    };
    backend->finds[1]({}, std::string("timed out"));  // an earlier attempt's failure ends no wait
    EXPECT_EQ(TengokuCanvas::isGotDataBoolInt, 0);
    backend->finds[0]({Stored(MbaasManager::kHeroClass, "a", Hero("一", "", 1000, 0))}, std::nullopt);
    EXPECT_EQ(TengokuCanvas::isGotDataBoolInt, 1);
    EXPECT_EQ(names(), std::vector<std::string>{"一"});
    // The latest attempt's failure does not take back a list received.
    backend->finds[2]({}, std::string("timed out"));
    EXPECT_EQ(TengokuCanvas::isGotDataBoolInt, 1);
    EXPECT_EQ(names(), std::vector<std::string>{"一"});
    ResetAllGameStatics();
}

TEST(OnlineQueries, TheAnswerToAReplacedRankingFetchIsIgnored) {
    HeldBackend* backend = HeldBackend::Install();
    std::vector<std::string> outcomes;
    MbaasManager::GetRankingData([&](BackendError e) { outcomes.push_back(e ? *e : "first"); });
    MbaasManager::GetRankingData([&](BackendError e) { outcomes.push_back(e ? *e : "second"); });
    ASSERT_EQ(backend->finds.size(), 2u);
    backend->finds[1]({Stored(MbaasManager::kRankingClass, "new", Hero("新", "", 5, 0))}, std::nullopt);
    backend->finds[0]({Stored(MbaasManager::kRankingClass, "old", Hero("旧", "", 9, 0))}, std::nullopt);
    ASSERT_TRUE(MbaasManager::s_rankingList.get().has_value());
    ASSERT_EQ(MbaasManager::s_rankingList->size(), 1u);
    EXPECT_EQ(MbaasManager::s_rankingList->front().heroName, "新");
    EXPECT_EQ(outcomes, std::vector<std::string>{"second"});
    ResetAllGameStatics();
}

TEST(OnlineRegistration, NamesAndLinesAreTrimmedAndChecked) {
    const std::string twenty = "一二三四五六七八九十一二三四五六七八九十";
    struct Case {
        std::string typed;
        bool isName;
        std::string text;
        std::string error;
    } cases[] = {
        {"  勇者\u3000", true, "勇者", ""},
        {"\u3000 ", true, "", "请输入名字。"},
        {"", false, "", ""},  // a line may stay empty
        {" " + twenty + " ", true, twenty, ""},
        {twenty + "一", true, "", "名字最多20个字。"},
        {std::string(61, 'a'), false, "", "台词最多60个字。"},
        {"a\nb", false, "", "台词不能含有控制字符。"},
        {"a\x7f", true, "", "名字不能含有控制字符。"},
        {"\xe5\x8b", true, "", "名字含有无法识别的文字。"},  // cut in the middle of a character
        {"<color=red>红</color>", true, "<color=red>红</color>", ""},
        // What other players could not read: invisible controls, and what no font draws.
        {"勇\u200b者", true, "", "名字不能含有看不见的格式字符。"},  // zero-width space
        {"\u202e者勇", true, "", "名字不能含有看不见的格式字符。"},  // right-to-left override
        {"勇\u2066者", true, "", "名字不能含有看不见的格式字符。"},  // isolate
        {"\ufeff勇者", true, "", "名字不能含有看不见的格式字符。"},  // byte order mark
        {"a\u2028b", false, "", "台词不能含有控制字符。"},           // line separator
        {"勇者\U0001F600", true, "", "名字含有游戏无法显示的文字（U+1F600）。"},
        {"e\u0301", true, "", "名字含有游戏无法显示的文字（U+0301）。"},   // a combining accent
        {"a\u00a0b", true, "", "名字含有游戏无法显示的文字（U+00A0）。"},  // no-break space
        {"\ue000", true, "", "名字含有游戏无法显示的文字（U+E000）。"},    // private use
        {"\u3400", true, "", "名字含有游戏无法显示的文字（U+3400）。"},    // a rare extension ideograph
        {"勇者Ａｂｃ★♪·…ひカ　α", true, "勇者Ａｂｃ★♪·…ひカ　α", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const TekiTouroku::Checked r =
            c.isName ? TekiTouroku::CheckName(c.typed) : TekiTouroku::CheckSerihu(c.typed);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(OnlineRegistration, EveryPresetLineCanBeRegisteredAndTheRangesAreInOrder) {
    for (const char* line : TekiTouroku::kPresetLines)
        EXPECT_EQ(TekiTouroku::CheckSerihu(line).error, "") << line;
    // The ranges are in order (the lookup stops at the first range past a code point).
    const auto ranges = NameCharacterRanges();
    for (std::size_t i = 1; i < ranges.size(); ++i) EXPECT_GT(ranges[i].first, ranges[i - 1].last) << i;
}

TEST(OnlineRegistration, UserIdsComeFromTheSystemNotTheGamesSeededGenerator) {
    // The same seed before both calls would make a generator built on Random repeat itself. Two
    // different ids therefore show that the seed has no influence.
    Random::Seed(7);
    const std::string a = PasswordGenerator::GeneratePassword(12);
    Random::Seed(7);
    const std::string b = PasswordGenerator::GeneratePassword(12);
    ASSERT_EQ(a.size(), 12u);
    // npos means that no character lies outside the allowed set.
    EXPECT_EQ(a.find_first_not_of(PasswordGenerator::passwordChars), std::string::npos);
    EXPECT_NE(a, b);
}

}  // namespace

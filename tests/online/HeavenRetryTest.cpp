// Heaven in the real game against a scripted server whose first opponent queries hang or
// answer late: the retries still leave on time, the new best reaches the ranking, and an
// answer that comes after heaven gave up on it still fills the versus list.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/GameDriver.h"
#include "engine/Log.h"
#include "game/afterlife/MbaasManager.h"
#include "game/afterlife/TekiTouroku.h"
#include "game/afterlife/TengokuCanvas.h"
#include "tests/online/OnlineFixture.h"
#include "tests/online/ScriptedServer.h"
#include "tests/support/ScenarioGame.h"

namespace {

using online::FakeService;
using online::ScriptedReply;
using online::ScriptedRequest;
using online::ScriptedServer;
using Clock = std::chrono::steady_clock;

// A save with no day left opens in heaven, which asks for opponents at once.
std::unique_ptr<GameDriver> HeavenGame(const std::filesystem::path& dir, const std::string& server) {
    std::filesystem::remove_all(dir);
    GameDriver::StoreSave(dir.string(), [](SaveData& s) {
        s.heroSaveData.endCount = 0;
        s.heroSaveData.saveLevel = 1000;
        s.playerSaveData.maxLevel = 1000;
        s.playerSaveData.userId = "heaven000001";
        s.playerSaveData.heroName = "勇者";
    });
    GameDriver::Options o;
    o.dataDir = dir.string();
    o.assetsDir = ScenarioGame::Fixtures("battle").string();
    o.seed = 1;
    o.firstScene = "Load";
    o.server = server;
    return std::make_unique<GameDriver>(o);
}

TEST(HeavenRetry, QuittingWithAServerThatNeverAnswersTakesUnderASecond) {
    FakeService fake;
    ScriptedServer server([&](const ScriptedRequest& r) {
        if (r.method == "GET") return ScriptedReply{200, "{}", -1};
        return fake.Answer(r);
    });
    const auto dir = std::filesystem::temp_directory_path() / ("vorlane_quit_" + std::to_string(getpid()));
    auto driver = HeavenGame(dir, server.Url());
    ASSERT_TRUE(driver->Ok()) << driver->Error();
    for (int i = 0; i < 100 && server.Requests("GET", "/v1/classes/").empty(); ++i) {
        driver->Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(server.Requests("GET", "/v1/classes/").size(), 1u);
    const auto start = Clock::now();
    driver.reset();  // the game quits
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    std::filesystem::remove_all(dir);
}

TEST(HeavenRetry, TwoHungQueriesStillGiveAttemptsAtZeroThreeAndSixSecondsAndTheBestIsSent) {
    FakeService fake;
    std::atomic<int> opponentQueries{0};
    ScriptedServer server([&](const ScriptedRequest& r) {
        if (r.method == "GET" &&
            r.target.rfind(std::string("/v1/classes/") + MbaasManager::kHeroClass, 0) == 0 &&
            ++opponentQueries <= 2) {
            return ScriptedReply{200, R"({"results":[]})", 30000};
        }
        return fake.Answer(r);
    });
    const auto dir = std::filesystem::temp_directory_path() / ("vorlane_heaven_" + std::to_string(getpid()));
    auto driver = HeavenGame(dir, server.Url());
    ASSERT_TRUE(driver->Ok()) << driver->Error();
    // This life reached a new best; its record was made at the end of the life.
    TengokuCanvas::isNewLecord = true;
    TourokuHeroData best = TekiTouroku::MakeTourokuData();
    best.level = 1000;
    TengokuCanvas::newLecordData = best;

    // The game's clock kept on the wall clock, frame by frame, as a window runs it.
    const auto start = Clock::now();
    int frames = 0;
    auto ranked = [&] {
        return !server.Requests("POST", std::string("/v1/classes/") + MbaasManager::kRankingClass).empty();
    };
    while (!ranked() && Clock::now() - start < std::chrono::seconds(12)) {
        const int due = static_cast<int>(std::chrono::duration<double>(Clock::now() - start).count() * 30.0);
        if (due > frames) {
            driver->Frames(due - frames);
            frames = due;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(driver->SceneName(), "Tengoku");
    const auto queries = server.Requests("GET", std::string("/v1/classes/") + MbaasManager::kHeroClass);
    ASSERT_EQ(queries.size(), 3u);
    for (int i = 1; i < 3; ++i) EXPECT_NEAR(queries[i].atSec - queries[0].atSec, 3.0 * i, 0.6) << i;
    EXPECT_TRUE(ranked());
    driver.reset();
    std::filesystem::remove_all(dir);
}

// A server that takes 4 s for every opponent answer, longer than heaven's 3 s wait: the
// three attempts go out and give up as before, and the answers, arriving afterwards, fill
// the list. The game runs on its own clock, far ahead of the server's; the server also
// holds its answers until every wait has given up, however slowly the frames run.
TEST(HeavenRetry, AnswersThatComeAfterEveryWaitGaveUpStillFillTheList) {
    FakeService fake;
    std::atomic<int> opponentQueries{0};
    std::mutex gate;
    std::condition_variable opened;
    bool gaveUp = false;
    auto release = [&] {
        std::lock_guard lock(gate);
        gaveUp = true;
        opened.notify_all();
    };
    ScriptedServer server([&](const ScriptedRequest& r) {
        if (r.method == "GET" &&
            r.target.rfind(std::string("/v1/classes/") + MbaasManager::kHeroClass, 0) == 0) {
            const int n = ++opponentQueries;
            const auto arrived = Clock::now();
            {
                std::unique_lock lock(gate);
                opened.wait_for(lock, std::chrono::seconds(8), [&] { return gaveUp; });
            }
            const int waited = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - arrived).count());
            const std::string hero =
                R"({"objectId":"h)" + std::to_string(n) + R"(","HeroName":"第)" + std::to_string(n) +
                R"(","HeroSerihu":"","Level":1000,"StatusList":[1,1,1,1,1,1,1],"BukiNumber":0,)"
                R"("BouguNumber":0,"BukiPlusAmount":0,"BouguPlusAmount":0,"AkuseList":[-1,-1,-1,-1,-1,-1],)"
                R"("AkusePlusAmountList":[0,0,0,0,0,0],"GirlNumber":0,"Gold":0})";
            return ScriptedReply{200, R"({"results":[)" + hero + "]}", std::max(1, 4000 - waited)};
        }
        return fake.Answer(r);
    });
    const auto dir = std::filesystem::temp_directory_path() / ("vorlane_late_" + std::to_string(getpid()));
    auto driver = HeavenGame(dir, server.Url());
    ASSERT_TRUE(driver->Ok()) << driver->Error();
    TengokuCanvas* heaven = nullptr;
    for (int i = 0; i < 30 && !(heaven = TengokuCanvas::Current()); ++i) driver->Frames(1);
    ASSERT_NE(heaven, nullptr);
    // Three waits of 3 s on the game's clock, in a fraction of a second on the wall's.
    for (int i = 0; i < 400 && heaven->mbaasCount < 3; ++i) driver->Frames(1);
    EXPECT_EQ(heaven->mbaasCount, 3);
    EXPECT_NE(TengokuCanvas::isGotDataBoolInt, 1);
    EXPECT_FALSE(TengokuCanvas::dList.get().has_value());

    // The answers arrive on the wall clock.
    release();
    const auto deadline = Clock::now() + std::chrono::seconds(12);
    while (Clock::now() < deadline && !TengokuCanvas::dList.get().has_value()) {
        driver->Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    driver->Frames(1);
    EXPECT_EQ(server.Requests("GET", std::string("/v1/classes/") + MbaasManager::kHeroClass).size(), 3u);
    EXPECT_EQ(heaven->mbaasCount, 3);  // no attempt more
    EXPECT_EQ(TengokuCanvas::isGotDataBoolInt, 1);
    ASSERT_TRUE(TengokuCanvas::dList.get().has_value());
    ASSERT_EQ(TengokuCanvas::dList->size(), 1u);
    // Which query reached the server first is the workers' race; which answer wins among
    // answers that cross is the manager's rule, checked with answers held by hand.
    const std::string name = TengokuCanvas::dList->front().heroName.value_or("");
    EXPECT_TRUE(name == "第1" || name == "第2" || name == "第3") << name;
    driver.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace

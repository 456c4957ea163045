// Heaven in the real game against a scripted server whose first opponent queries hang:
// the retries still leave on time and the new best reaches the ranking.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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

}  // namespace

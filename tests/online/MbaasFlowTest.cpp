/*
 * Runs the client's manager from sending heroes to reading opponents and rankings, and expects the
 * same results from each backend. MbaasFlow takes the backend as its parameter: SetUp installs
 * either the embedded client or a freshly started server process, and the tests then use only
 * MbaasManager. Answers arrive through the main thread's queue, so a test has to pump it, with
 * Settle after sending and PumpUntil after asking. HttpCredentials starts from the same clean
 * state but sets up its own server, to follow one installation across runs.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "backend/Storage.h"
#include "engine/SettingsStore.h"
#include "game/afterlife/EmbeddedBackendClient.h"
#include "game/afterlife/HttpBackendClient.h"
#include "game/afterlife/MbaasManager.h"
#include "game/afterlife/TengokuCanvas.h"
#include "tests/backend/StorageFixture.h"
#include "tests/online/OnlineFixture.h"
#include "tests/server/ServerProcess.h"

namespace {

using online::PumpUntil;
using online::Settle;

// The level goes into the name as well, so a hero that comes back can be matched to the one sent:
// level 10 is "h10".
TourokuHeroData Registered(const std::string& userId, int level) {
    TourokuHeroData d;
    d.userId = userId;
    d.level = level;
    d.heroName = "h" + std::to_string(level);
    d.serihu = "决一胜负！";
    d.bukiNumber = 1;
    d.bouguNumber = 1;
    d.girlNumber = 1;
    d.gold = 50000;
    d.akuseList = {2, -1, -10, -10, -10, -10};
    return d;
}

// The game's client against each backend: the embedded default, and vorlane-server on
// SQLite and on PostgreSQL over HTTP.
class MbaasFlow : public online::CleanRun, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        online::CleanRun::SetUp();
        MasterRowCounts::s_override = online::Rows();
        if (GetParam() == "embedded") {
            // Returns early, so db_ and server_ stay null in embedded runs and Url() must not be
            // called there.
            MbaasManager::SetClient(std::make_unique<EmbeddedBackendClient>(dir_ / "backend.sqlite3"));
            return;
        }
        db_ = std::make_unique<testdb::Scratch>(GetParam());
        VORLANE_REQUIRE_DB(*db_);
        // The short session lifetime belongs to this process only; it listens on a port that is
        // asked for afterwards through Port().
        server_ = std::make_unique<testsrv::ServerProcess>(
            db_->Url(), std::vector<std::string>{"--rate-installation", "0", "--session-ttl", "2"});
        MbaasManager::Install(Url());
    }
    void TearDown() override {
        // The base class resets the statics first, and only then is the folder with the embedded
        // database deleted. The error code keeps a failed deletion from throwing out of TearDown.
        online::CleanRun::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(server_->Port()); }

    std::filesystem::path dir_ =
        std::filesystem::temp_directory_path() / testdb::UniqueName("vorlane_online_");
    // Declared before server_, so it is destroyed after it: the server goes before the database it
    // has open.
    std::unique_ptr<testdb::Scratch> db_;
    std::unique_ptr<testsrv::ServerProcess> server_;
};

std::vector<int> Levels(const std::vector<TourokuHeroData>& list) {
    std::vector<int> out;
    for (const auto& d : list) out.push_back(d.level);
    return out;
}

TEST_P(MbaasFlow, OpponentWindowOfRegisteredHeroes) {
    // The levels sit on both sides of the window's edges: 7 and 11 are the bounds themselves and
    // must be left out, 8 and 10 are the outermost that belong to it.
    for (int level : {1, 7, 8, 9, 10, 11, 12, 1000})
        MbaasManager::SendHeroData(Registered("u" + std::to_string(level), level));
    Settle();

    SaveData::Instance().playerSaveData.maxLevel = 8399;
    MbaasManager::GetHeroDataList(10);  // 10 - 10/3 = 7 < Level < 10 + 10/10 = 11
    ASSERT_TRUE(PumpUntil([] { return TengokuCanvas::isGotDataBoolInt != 0; }));
    ASSERT_EQ(TengokuCanvas::isGotDataBoolInt, 1);
    ASSERT_TRUE(TengokuCanvas::dList.get().has_value());
    // The heroes were sent in rising order and come back highest first, so the order is that of
    // the query and not of insertion.
    EXPECT_EQ(Levels(*TengokuCanvas::dList), (std::vector<int>{10, 9, 8}));
    const TourokuHeroData& top = TengokuCanvas::dList->front();
    EXPECT_EQ(top.heroName, "h10");
    EXPECT_EQ(top.serihu, "决一胜负！");
    EXPECT_EQ(top.gold, 10000);  // a fifth of 50000, under the cap of 20 * 9999
    EXPECT_EQ(top.akuseList[0], 2);

    TengokuCanvas::isGotDataBoolInt = 0;
    MbaasManager::GetHeroDataList(1);  // 1 < Level < 1: nobody
    ASSERT_TRUE(PumpUntil([] { return TengokuCanvas::isGotDataBoolInt != 0; }));
    // Finding nobody is a success with an empty list, not the error state.
    EXPECT_EQ(TengokuCanvas::isGotDataBoolInt, 1);
    EXPECT_TRUE(TengokuCanvas::dList->empty());
}

TEST_P(MbaasFlow, RankingUpdateKeepsTheFirstNameAndOneEntryPerUser) {
    TourokuHeroData first = Registered("player000001", 1000);
    first.heroName = "最初の名";
    MbaasManager::SendRankingData(first);
    // The first entry has to be stored before the second is sent, or it would not be certain which
    // name came first.
    Settle();
    TourokuHeroData later = Registered("player000001", 1500);
    later.heroName = "別の名";
    MbaasManager::SendRankingData(later);
    MbaasManager::SendRankingData(Registered(std::string(21, 'x'), 1200));  // stored as "banuser"
    Settle();

    MbaasManager::GetRankingData();
    EXPECT_FALSE(MbaasManager::s_rankingList.get().has_value());  // pending
    ASSERT_TRUE(PumpUntil([] { return MbaasManager::s_rankingList.get().has_value(); }));
    const auto& list = *MbaasManager::s_rankingList;
    // Three entries were sent but two carry the same user, so the later one updated the earlier.
    // The level moved from 1000 to 1500 while the name stayed, and the higher level is listed
    // first.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].userId, "player000001");
    EXPECT_EQ(list[0].level, 1500);
    EXPECT_EQ(list[0].heroName, "最初の名");
    EXPECT_EQ(list[1].userId, "banuser");
    EXPECT_EQ(list[1].girlNumber, 1);
}

// Runs each MbaasFlow test three times, once for each backend; the string is what SetUp reads
// through GetParam.
INSTANTIATE_TEST_SUITE_P(Backends, MbaasFlow, ::testing::Values("embedded", "sqlite", "postgresql"),
                         testdb::KindName);

class HttpCredentials : public online::CleanRun {};

TEST_F(HttpCredentials, RegisteredOnceStoredAndRenewedWhenTheSessionExpires) {
    testdb::Scratch db("sqlite");
    testsrv::ServerProcess server(db.Url(), {"--session-ttl", "1"});
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port());
    MasterRowCounts::s_override = online::Rows();
    MbaasManager::Install(url);
    MbaasManager::SendHeroData(Registered("me", 50));
    Settle();
    const InstallationCredentials stored = MbaasManager::StoredCredentials(url);
    EXPECT_FALSE(stored.installationId.empty());
    EXPECT_EQ(stored.secret.size(), 43u);

    // A new run uses the stored credentials; a session that has expired is renewed.
    MbaasManager::SetClient(nullptr);
    MbaasManager::Install(url);
    // A tenth of a second more than the session lifetime of one second, so the session opened for
    // the first hero has run out by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    MbaasManager::SendHeroData(Registered("me", 51));
    Settle();
    // Reads the server's database directly. One installation shows that the second run did not
    // register again; two heroes show that both sends arrived and that the same user id does not
    // overwrite the earlier hero.
    auto conn = backend::Storage::Open(db.Url())->Connect();
    EXPECT_EQ(conn->Stats().installations, 1);
    EXPECT_EQ(conn->Stats().heroes, 2);
}

TEST_F(HttpCredentials, AnUnreachableServerIsTheErrorState) {
    MbaasManager::Install("http://127.0.0.1:9");  // discard port: nothing listens
    MbaasManager::GetHeroDataList(1000);
    ASSERT_TRUE(PumpUntil([] { return TengokuCanvas::isGotDataBoolInt != 0; }));
    EXPECT_EQ(TengokuCanvas::isGotDataBoolInt, -1);
    // No list is left behind, so the caller can tell an unreachable server from one that has no
    // opponents to offer.
    EXPECT_FALSE(TengokuCanvas::dList.get().has_value());
}

}  // namespace

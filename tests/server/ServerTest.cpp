/*
 * Runs the built server binary against a scratch database and checks its HTTP answers, once for
 * each storage kind. A test starts a ServerProcess on the fixture's database URL, connects a
 * Client to the port it printed, and registers installations whose tokens go with the later calls.
 * Identity travels in the token, not the connection, so one Client can act for several
 * installations in turn. Where an answer alone would not prove enough, the test also looks past
 * the server, with Heroes() on the database URL or the admin command run as a second process.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "backend/Credentials.h"
#include "backend/Storage.h"
#include "tests/backend/StorageFixture.h"
#include "tests/server/ApiFixtures.h"
#include "tests/server/ServerProcess.h"

using nlohmann::json;
using namespace testsrv;

namespace {

// The parameter names the storage kind. Since db_ belongs to the fixture and each server is a
// local of the test body, the server is killed before its database goes away.
class ServerTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { VORLANE_REQUIRE_DB(db_); }
    // GetParam() already works in a member initializer, because googletest sets the parameter
    // before it constructs the fixture.
    testdb::Scratch db_{GetParam()};
};

TEST_P(ServerTest, OpponentWindowRankingAndOwnershipOverHttp) {
    ServerProcess server(db_.Url());
    Client c(server.Port());
    EXPECT_EQ(c.Call("GET", "/health").status, 200);
    Installation me = Register(c), other = Register(c);

    // Four heroes, u8 to u11, one per level; the level 11 one is there to fall just outside the
    // window.
    for (int level : {8, 9, 10, 11})
        ASSERT_EQ(c.Call("POST", kHeroes, Hero("u" + std::to_string(level), level).dump(), me.token).status,
                  201);
    // The window of a level-10 hero: 10 - 10/3 = 7 < Level < 10 + 10/10 = 11.
    Response q =
        c.Call("GET", kHeroes + Where({{"Level", {{"$lt", 11}, {"$gt", 7}}}}) + "&order=-Level&limit=10", "",
               other.token);
    ASSERT_EQ(q.status, 200) << q.body;
    json res = json::parse(q.body)["results"];
    // Levels 8, 9 and 10 pass and 11 fails the strict $lt, so descending order puts 10 first and 8
    // last. The reader is the installation that wrote none of them.
    ASSERT_EQ(res.size(), 3u);
    EXPECT_EQ(res[0]["Level"], 10);
    EXPECT_EQ(res[2]["Level"], 8);

    Response created = c.Call("POST", kRanking, Rank("p1", 1000).dump(), me.token);
    ASSERT_EQ(created.status, 201) << created.body;
    std::string objectId = json::parse(created.body)["objectId"];
    const std::string entry = kRanking + "/" + objectId;
    EXPECT_EQ(c.Call("PUT", entry, R"({"Level":1200})", me.token).status, 200);
    // Another installation's credentials cannot change it, whatever user id they claim.
    Response stolen = c.Call("PUT", entry, R"({"Level":999999})", other.token);
    EXPECT_EQ(stolen.status, 403) << stolen.body;
    // The user id is the first writer's: another installation cannot take it over.
    Response taken = c.Call("POST", kRanking, Rank("p1", 5).dump(), other.token);
    EXPECT_EQ(taken.status, 403);
    EXPECT_EQ(json::parse(taken.body)["code"], "user_id_taken");
    // The owner repeating its own user id gets 409, a conflict, where the stranger above got 403.
    EXPECT_EQ(c.Call("POST", kRanking, Rank("p1", 5).dump(), me.token).status, 409);
    json top = json::parse(c.Call("GET", kRanking + "?order=-Level&limit=100", "", me.token).body)["results"];
    ASSERT_EQ(top.size(), 1u);
    // 1200 shows that the owner's update held and that neither the refused 999999 nor the two
    // refused posts of 5 left a trace. HeroName is still there although the PUT sent Level alone,
    // so an update keeps the fields it does not name.
    EXPECT_EQ(top[0]["Level"], 1200);
    EXPECT_EQ(top[0]["HeroName"], "name");
}

TEST_P(ServerTest, RefusesMissingForgedAndExpiredCredentials) {
    ServerProcess server(db_.Url());
    Client c(server.Port());
    Installation me = Register(c);
    // Reads the signing key straight from the database the server is using, so the expired token
    // below carries a good signature and can fail on its time alone.
    std::string key = backend::Storage::Open(db_.Url())->Connect()->SessionKey();
    std::string expired = backend::MakeSessionToken(key, std::stoll(me.id), backend::NowSec() - 1);
    // The opposite case: an hour still to run, but signed with another key.
    std::string forged =
        backend::MakeSessionToken("not the key", std::stoll(me.id), backend::NowSec() + 3600);
    std::string body = Hero("x", 5).dump();
    // For the empty token Client::Call sends no Authorization header at all, which covers the
    // missing credentials.
    for (const std::string& token : {std::string(), forged, expired, std::string("v1.1.99999999999.00")}) {
        Response r = c.Call("POST", kHeroes, body, token);
        EXPECT_EQ(r.status, 401) << token << " " << r.body;
        EXPECT_TRUE(json::parse(r.body).contains("error"));
    }
    // A wrong secret and an unknown installation get the one answer the game registers
    // again on; a refused token never says so.
    Response wrong =
        c.Call("POST", "/v1/sessions", json({{"installationId", me.id}, {"secret", "guess"}}).dump());
    Response unknown =
        c.Call("POST", "/v1/sessions", json({{"installationId", "999"}, {"secret", me.secret}}).dump());
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(json::parse(wrong.body)["code"], "unknown_installation");
    EXPECT_EQ(unknown.status, 401);
    // The bodies must be identical, so the answer does not reveal whether an installation id
    // exists.
    EXPECT_EQ(unknown.body, wrong.body);
    EXPECT_EQ(json::parse(c.Call("POST", kHeroes, body, expired).body)["code"], "session_expired");
    EXPECT_EQ(Heroes(db_.Url()), 0);
}

TEST_P(ServerTest, RefusedRequestsGetA4xxJsonErrorAndChangeNothing) {
    ServerProcess server(db_.Url());
    Client c(server.Port());
    Installation me = Register(c);
    // One stored hero is the baseline: the count at the end must still be 1.
    ASSERT_EQ(c.Call("POST", kHeroes, Hero("keep", 50).dump(), me.token).status, 201);
    struct Case {
        const char* what;
        std::string method, target, body;
        int status;
    };
    std::vector<Case> cases = {
        {"non-JSON body", "POST", kHeroes, "HeroName=x", 400},
        {"unknown class", "POST", "/v1/classes/Installations", "{}", 404},
        {"where naming an unknown field", "GET", kHeroes + Where({{"secret_hash", "x"}}), "", 400},
        {"negative limit", "GET", kHeroes + "?limit=-5", "", 400},
        {"more than 100 results", "GET", kHeroes + "?limit=1000", "", 400},
        {"unknown query parameter", "GET", kHeroes + "?skip=5", "", 400},
        {"broken escape", "GET", kHeroes + "?where=%7", "", 400},
        {"wrong type", "POST", kHeroes, R"({"Level":"high"})", 400},
        {"update of an insert-only class", "PUT", kHeroes + "/abc", R"({"Level":1})", 405},
        {"delete", "DELETE", kHeroes, "", 405},
        {"unknown path", "GET", "/admin/ban", "", 404},
        // Only the indexed fields the game uses: nothing can make storage scan or sort.
        {"where on an unindexed field", "GET", kHeroes + Where({{"HeroName", "x"}}), "", 400},
        {"order by an unindexed field", "GET", kHeroes + "?order=-Gold", "", 400},
        {"hero without UserId", "POST", kHeroes,
         [] {
             json h = Hero("x", 5);
             h.erase("UserId");
             return h.dump();
         }(),
         400},
    };
    // Every case carries a valid token, so the refusal comes from the request itself. They share
    // one connection, so a server that hung up after a refusal would break the next call.
    for (const Case& k : cases) {
        Response r = c.Call(k.method, k.target, k.body, me.token);
        EXPECT_EQ(r.status, k.status) << k.what << ": " << r.body;
        // With exceptions off, a body that is not JSON parses to a discarded value, for which
        // contains() is false; the check then fails under the case's name instead of throwing.
        EXPECT_TRUE(json::parse(r.body, nullptr, false).contains("error")) << k.what;
    }
    // A SQL fragment in a string is a value like any other.
    Response inj = c.Call("GET", kHeroes + Where({{"UserId", "x' OR '1'='1"}}), "", me.token);
    ASSERT_EQ(inj.status, 200);
    // Had the quote ended the string, the OR would have matched the stored hero.
    EXPECT_TRUE(json::parse(inj.body)["results"].empty());
    // 1 MiB is refused before it is read; the connection answers, then closes.
    Response big = c.Call("POST", kHeroes, std::string(1 << 20, 'x'), me.token);
    EXPECT_EQ(big.status, 413);
    // A fresh connection, since the 413 ended the previous one.
    Client raw(server.Port());
    EXPECT_EQ(raw.Raw("GARBAGE / HTTP/9\r\n\r\n").status, 400);
    EXPECT_EQ(Heroes(db_.Url()), 1);
}

TEST_P(ServerTest, RateLimitsAnswer429WithRetryAfter) {
    ServerProcess server(db_.Url(),
                         {"--rate-installation", "1", "--burst-installation", "3", "--rate-register", "2"});
    Client c(server.Port());
    Installation me = Register(c);
    int ok = 0;
    Response last;
    // With a burst of 3, requests one to three pass and four and five are refused, as long as the
    // loop outruns the refill.
    for (int i = 0; i < 5; ++i) {
        last = c.Call("GET", kHeroes + "?limit=1", "", me.token);
        if (last.status == 200) ++ok;
    }
    EXPECT_EQ(ok, 3);
    EXPECT_EQ(last.status, 429);
    // std::stoi throws on an empty string, so a missing Retry-After fails the test too.
    EXPECT_GE(std::stoi(last.retryAfter), 1);
    // New installations per address: the burst is 2 (one used above).
    EXPECT_EQ(c.Call("POST", "/v1/installations").status, 201);
    EXPECT_EQ(c.Call("POST", "/v1/installations").status, 429);
}

TEST_P(ServerTest, AdminBanHidesAndRefusesUntilUnban) {
    ServerProcess server(db_.Url());
    Client c(server.Port());
    Installation cheat = Register(c), fair = Register(c);
    ASSERT_EQ(c.Call("POST", kHeroes, Hero("cheater", 10).dump(), cheat.token).status, 201);
    ASSERT_EQ(c.Call("POST", kRanking, Rank("cheater", 10).dump(), cheat.token).status, 201);
    ASSERT_EQ(c.Call("POST", kHeroes, Hero("fairone", 10).dump(), fair.token).status, 201);

    int code = 0;
    // The ban is made by another process while the server runs, so it can reach the server only
    // through the database.
    std::string out = testsrv::RunTool({"admin", "--db", db_.Url(), "ban", "cheater"}, &code);
    EXPECT_EQ(code, 0) << out;
    json heroes = json::parse(c.Call("GET", kHeroes, "", fair.token).body)["results"];
    ASSERT_EQ(heroes.size(), 1u);
    EXPECT_EQ(heroes[0]["UserId"], "fairone");
    EXPECT_TRUE(json::parse(c.Call("GET", kRanking, "", fair.token).body)["results"].empty());
    // The ban named the user id "cheater", yet a hero under a different id is refused: it covers
    // the installation behind that id.
    EXPECT_EQ(c.Call("POST", kHeroes, Hero("other", 10).dump(), cheat.token).status, 403);

    out = testsrv::RunTool({"admin", "--db", db_.Url(), "stats"}, &code);
    EXPECT_EQ(code, 0);
    // Hidden rows are kept and counted: cheater's and fairone's make 2, and the refused "other"
    // was not stored.
    EXPECT_NE(out.find("heroes: 2 (hidden 1)"), std::string::npos) << out;
    EXPECT_NE(out.find("banned user ids: 1"), std::string::npos) << out;

    testsrv::RunTool({"admin", "--db", db_.Url(), "unban", "cheater"}, &code);
    EXPECT_EQ(code, 0);
    // Must come before the next insert, which would make it three.
    EXPECT_EQ(json::parse(c.Call("GET", kHeroes, "", fair.token).body)["results"].size(), 2u);
    EXPECT_EQ(c.Call("POST", kHeroes, Hero("other", 10).dump(), cheat.token).status, 201);
}

TEST_P(ServerTest, SigtermFinishesTheAnswerAndAKilledServerKeepsAcknowledgedWrites) {
    auto server =
        std::make_unique<ServerProcess>(db_.Url(), std::vector<std::string>{"--heroes-per-day", "0"});
    // Counts across both runs of the server; atomic because the writer thread below adds to it.
    std::atomic<int> acknowledged{0};
    {
        Client c(server->Port());
        Installation me = Register(c);
        for (int i = 0; i < 20; ++i) {
            if (c.Call("POST", kHeroes, Hero("w", i + 1).dump(), me.token).status == 201) ++acknowledged;
        }
        // A keep-alive connection that is idle does not hold the shutdown up.
        EXPECT_EQ(server->Kill(SIGTERM), 0);
    }
    // Same database, but listening on port 0 again may give another port, so a new Client has to
    // ask Port().
    server->Start();
    {
        Client c(server->Port());
        Installation me = Register(c);
        // Writes racing a hard kill: every one that was answered 201 is there afterwards.
        std::thread writer([&] {
            // The kill makes a call throw, which is how the loop normally ends; an exception
            // leaving the thread would terminate the test program.
            try {
                for (int i = 0; i < 100000; ++i) {
                    if (c.Call("POST", kHeroes, Hero("w2", 5).dump(), me.token).status == 201) ++acknowledged;
                }
            } catch (...) {
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        server->Kill(SIGKILL);
        // Joined before the block ends, because the thread uses c and me by reference, and before
        // the total is read.
        writer.join();
    }
    // At least, not equal: a write can be stored and its 201 lost in the kill. With 300
    // acknowledged, 301 rows pass and 299 fail.
    EXPECT_GE(Heroes(db_.Url()), acknowledged.load());
    // More than the first run's 20, so at least one write was acknowledged before the kill.
    EXPECT_GT(acknowledged.load(), 20);
}

TEST_P(ServerTest, AWriteRetriedWithItsKeyThroughAnotherProcessAnswersTheFirstResult) {
    // Two servers on one database, so the second can know the first's result only from storage.
    // Its metrics option matters only for the last check.
    ServerProcess one(db_.Url()), two(db_.Url(), {"--metrics-allow", "10.0.0.0/8"});
    Client c1(one.Port()), c2(two.Port());
    Installation me = Register(c1);
    const std::vector<std::pair<std::string, std::string>> key = {{"Idempotency-Key", "send-7f3a"}};
    Response first = c1.Call("POST", kHeroes, Hero("k", 10).dump(), me.token, key);
    Response again = c2.Call("POST", kHeroes, Hero("k", 10).dump(), me.token, key);
    ASSERT_EQ(first.status, 201) << first.body;
    EXPECT_EQ(again.status, 201) << again.body;
    // Compared as parsed JSON, so the order of the fields does not count.
    EXPECT_EQ(json::parse(again.body), json::parse(first.body));
    EXPECT_EQ(Heroes(db_.Url()), 1);
    // The key with another body, and a key that is no key.
    EXPECT_EQ(c2.Call("POST", kHeroes, Hero("k", 11).dump(), me.token, key).status, 422);
    EXPECT_EQ(c2.Call("POST", kHeroes, Hero("k", 11).dump(), me.token, {{"Idempotency-Key", "a b"}}).status,
              400);

    // /metrics: Prometheus text on loopback, nothing where the operator allows other addresses only.
    Response m = c1.Call("GET", "/metrics");
    ASSERT_EQ(m.status, 200);
    // The counters belong to one process: the retry went to the other server, so this one shows a
    // single insert, and a single session from the one Register.
    for (const char* line :
         {"vorlane_requests_total{route=\"insert\",status=\"201\"} 1",
          "vorlane_request_duration_seconds_count{route=\"session\"} 1",
          "vorlane_refusals_total{limit=\"installation\"} 0", "vorlane_storage_queue_depth 0",
          "vorlane_storage_threads{state=\"all\"} 24", "vorlane_ranking_cache_total{result=\"hit\"} 0"})
        EXPECT_NE(m.body.find(line), std::string::npos) << line << "\n" << m.body;
    EXPECT_EQ(c2.Call("GET", "/metrics").status, 404);
}

INSTANTIATE_TEST_SUITE_P(Storages, ServerTest, ::testing::Values("sqlite", "postgresql"), testdb::KindName);

}  // namespace

// The server under hostile load, through the real process: stalled storage, a full
// descriptor table, a log nobody reads, smuggled and oversized requests, moderation and
// limits that must hold across processes.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/socket.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include "server/TrustedProxies.h"
#include "tests/backend/StorageFixture.h"
#include "tests/server/ApiFixtures.h"
#include "tests/server/ServerProcess.h"

using namespace testsrv;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Runs on the steady clock, so a change of the system time during a test does not distort the
// result.
double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// CPU seconds the process has used (user and system).
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second field is the program name in parentheses, which may itself hold spaces and
    // parentheses. Splitting therefore starts behind the last ')' and its space, at field 3.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    // Fields 14 and 15 are the user and system time in clock ticks. At 100 ticks a second, 20 and
    // 5 ticks give 0.25 s.
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A file that cannot be opened reads as an empty text, in which CountOf then finds nothing.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The search goes on one character after each hit, so overlapping hits count as well: "aa" is
// found twice in "aaa".
int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Holds the database so that writes to heroes wait: a write transaction on the SQLite
// file, an exclusive table lock on PostgreSQL.
class Stall {
public:
    // The lock is held from construction to destruction, so the block around the object decides
    // how long writes wait.
    explicit Stall(const testdb::Scratch& db) {
        if (db.Kind() == "sqlite") {
            sqlite3* raw = nullptr;
            sqlite3_open(db.Url().substr(7).c_str(), &raw);
            // sqlite3_open usually hands out a handle even when opening fails, and that one has to
            // be closed too, so it is owned before anything else happens.
            lite_.reset(raw);
            // IMMEDIATE takes SQLite's write lock at once; a plain BEGIN would take no lock until
            // its first statement and hold nobody up.
            sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        } else {
            pg_ = std::make_unique<pqxx::connection>(db.Url().substr(11));
            tx_ = std::make_unique<pqxx::work>(*pg_);
            // ACCESS EXCLUSIVE conflicts with every other lock on the table, even that of a plain
            // SELECT, and lasts until the transaction ends.
            tx_->exec("LOCK TABLE hero_data IN ACCESS EXCLUSIVE MODE");
        }
    }
    // Only the branch that ran in the constructor left a pointer behind, so one of the two
    // statements applies. Either way the lock goes without a change to the data.
    ~Stall() {
        if (lite_) sqlite3_exec(lite_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        if (tx_) tx_->abort();
    }

private:
    struct Closer {
        void operator()(sqlite3* d) const { sqlite3_close(d); }
    };
    std::unique_ptr<sqlite3, Closer> lite_;
    // Declared before tx_ because members are destroyed in reverse order: the transaction has to
    // go before the connection it runs on.
    std::unique_ptr<pqxx::connection> pg_;
    std::unique_ptr<pqxx::work> tx_;
};

// The parameter is the storage kind. GoogleTest builds a new fixture for every test and kind, so
// each starts with a Scratch of its own.
class HardeningTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { VORLANE_REQUIRE_DB(db_); }
    testdb::Scratch db_{GetParam()};
};

TEST_P(HardeningTest, AStalledStorageAnswers503SoonAndHealthStaysFast) {
    // Four writers meet two storage threads, so two of them first wait for a thread and then run
    // into the statement timeout themselves. The daily quota and the address rate are switched off
    // with 0, so that neither can answer in place of the timeout.
    ServerProcess server(db_.Url(), {"--statement-timeout", "300", "--storage-threads", "2",
                                     "--heroes-per-day", "0", "--rate-address", "0"});
    Client setup(server.Port());
    Installation me = Register(setup);
    {
        Stall stall(db_);
        std::atomic<int> timedOut{0};
        std::atomic<double> slowest{0};
        std::vector<std::thread> writers;
        for (int i = 0; i < 4; ++i) {
            writers.emplace_back([&, i] {
                Client c(server.Port());
                auto t = Clock::now();
                Response r = c.Call("POST", kHeroes, Hero("w" + std::to_string(i), 5).dump(), me.token);
                double ms = MsSince(t);
                if (ms > slowest) slowest = ms;
                if (r.status == 503 && !r.retryAfter.empty() &&
                    json::parse(r.body)["code"] == "storage_timeout")
                    ++timedOut;
            });
        }
        // While every storage thread waits on the database, /health is answered at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Connects while the writers are already stuck, so a new connection is part of what has to
        // work during the stall.
        Client health(server.Port());
        // An answer that queued for a storage thread would have to sit out the statement timeouts
        // of the writers and miss the 150 ms.
        for (int i = 0; i < 5; ++i) {
            auto t = Clock::now();
            EXPECT_EQ(health.Call("GET", "/health").status, 200);
            EXPECT_LT(MsSince(t), 150.0);
        }
        // The writers are joined inside the block, while the lock is still held: all four must get
        // their 503 from the timeout, not a late success after the release.
        for (auto& w : writers) w.join();
        EXPECT_EQ(timedOut.load(), 4);
        EXPECT_LT(slowest.load(), 3000.0);
    }
    // The lock went with the block. The same session can write again, so the timeouts left the
    // storage threads usable.
    EXPECT_EQ(setup.Call("POST", kHeroes, Hero("after", 5).dump(), me.token).status, 201);
}

TEST_P(HardeningTest, OwnershipQuotaHidingAndARankingThatNeverDrops) {
    ServerProcess server(db_.Url(), {"--heroes-per-day", "2"});
    Client c(server.Port());
    Installation a = Register(c), b = Register(c);

    // Each hero in this test gets a level of its own, by which the later lists tell which heroes
    // are there.
    Response first = c.Call("POST", kHeroes, Hero("owner1", 1000).dump(), a.token);
    ASSERT_EQ(first.status, 201);
    // The user id is A's from its first use: B can take neither its ranking entry nor
    // register heroes under it.
    for (const auto& [target, body] :
         {std::pair{kRanking, Rank("owner1", 5).dump()}, std::pair{kHeroes, Hero("owner1", 5).dump()}}) {
        // B's session is valid and so are both bodies, which leaves the owner of the user id as
        // the reason for the refusal.
        Response r = c.Call("POST", target, body, b.token);
        EXPECT_EQ(r.status, 403) << target;
        EXPECT_EQ(json::parse(r.body)["code"], "user_id_taken");
    }
    // Two heroes a day per installation.
    EXPECT_EQ(c.Call("POST", kHeroes, Hero("owner1", 1001).dump(), a.token).status, 201);
    Response over = c.Call("POST", kHeroes, Hero("owner1", 1002).dump(), a.token);
    EXPECT_EQ(over.status, 429);
    EXPECT_EQ(json::parse(over.body)["code"], "quota_exceeded");
    // B still gets a hero in right after A was refused, so the quota counts by installation and
    // not for the whole server.
    EXPECT_EQ(c.Call("POST", kHeroes, Hero("bsown", 1003).dump(), b.token).status, 201);

    // A moderator hides one hero; the other heroes of the player stay.
    std::string id = json::parse(first.body)["objectId"];
    // Reads as B, who does not own the hidden hero, from the highest level down. Level 1002 never
    // appears because the quota refused it.
    auto levels = [&] {
        std::vector<int> v;
        Response r = c.Call("GET", kHeroes + "?order=-Level", "", b.token);
        EXPECT_EQ(r.status, 200) << r.body;
        json all = json::parse(r.body);
        for (auto& h : all["results"]) v.push_back(h["Level"]);
        return v;
    };
    int code = 0;
    // The admin tool is a process of its own that works on the same database while the server
    // runs; the next read has to show its change without a restart.
    RunTool({"admin", "--db", db_.Url(), "hide", id}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(levels(), (std::vector<int>{1003, 1001}));
    RunTool({"admin", "--db", db_.Url(), "hide", id}, &code);
    EXPECT_EQ(code, 1);  // already hidden
    RunTool({"admin", "--db", db_.Url(), "unhide", id}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(levels(), (std::vector<int>{1003, 1001, 1000}));

    // A ranking entry never goes down; a rise shows in the top 100 at once.
    Response entry = c.Call("POST", kRanking, Rank("owner1", 950).dump(), a.token);
    ASSERT_EQ(entry.status, 201);
    const std::string url = kRanking + "/" + json::parse(entry.body)["objectId"].get<std::string>();
    // Uses the query for the top 100, which the server answers from memory. A copy left stale by
    // one of the updates below would show here.
    auto top = [&] {
        return json::parse(c.Call("GET", kRanking + "?order=-Level&limit=100", "", b.token).body)["results"];
    };
    EXPECT_EQ(top()[0]["Level"], 950);
    // The lower level is answered with 200 yet changes nothing, and the Gold sent along with it is
    // dropped too: it stays at the 10 that Hero fills in.
    EXPECT_EQ(c.Call("PUT", url, R"({"Level":1,"Gold":5})", a.token).status, 200);
    EXPECT_EQ(top()[0]["Level"], 950);
    EXPECT_EQ(top()[0]["Gold"], 10);
    // A rise takes effect in the very next read, so the update has to reach the ranking held in
    // memory as well as the database.
    EXPECT_EQ(c.Call("PUT", url, R"({"Level":1200})", a.token).status, 200);
    EXPECT_EQ(top()[0]["Level"], 1200);
}

// Every whole number has the range the game can produce; a hero posted with negative gold
// would take gold from everyone who beats it. The refusal names the field, and nothing
// outside the ranges is stored, by insert or by update.
TEST_P(HardeningTest, NumbersOutsideTheGamesRangesAndUnreadableTextsAreRefusedNamingTheField) {
    // Both limits are off because the loop sends dozens of requests from one installation; a 429
    // in between would hide the 400 under test.
    ServerProcess server(db_.Url(), {"--heroes-per-day", "0", "--rate-installation", "0"});
    Client c(server.Port());
    Installation me = Register(c);
    // The entry serves as the target of the updates. It also ties the user id "ranged" to this
    // installation, so the posts below are not refused over ownership.
    Response entry = c.Call("POST", kRanking, Rank("ranged", 1000).dump(), me.token);
    ASSERT_EQ(entry.status, 201) << entry.body;
    const std::string entryUrl = kRanking + "/" + json::parse(entry.body)["objectId"].get<std::string>();
    // The lowest 32-bit number still fits an int, so reading it succeeds and the range check is
    // what has to refuse it.
    const std::int64_t kMin32 = -2147483648LL;
    struct Case {
        const char* field;
        json value;
    };
    // Most numbers lie one step outside a range whose ends are accepted further down: Gold runs
    // from 0 to 999999999, Level from 1 to 999999, item numbers end at 99 and plus amounts at 100.
    const std::vector<Case> refused = {
        {"Gold", kMin32},
        {"Gold", -1},
        {"Gold", 1000000000},
        {"Level", 0},
        {"Level", -5},
        {"Level", 1000000},
        {"StatusList", {1, 2, 3, -1, 5, 6, 7}},
        {"StatusList", {1, 2, 3, 4, 5, 6, 1000000000}},
        {"BukiNumber", -1},
        {"BukiNumber", 100},
        {"BouguNumber", kMin32},
        {"GirlNumber", -1},
        {"GirlNumber", 100},
        {"BukiPlusAmount", -1},
        {"BouguPlusAmount", 101},
        {"AkuseList", {-2, -1, -1, -1, -1, -1}},
        {"AkuseList", {100, -1, -1, -1, -1, -1}},
        {"AkusePlusAmountList", {0, 0, 0, 0, 0, -1}},
        {"AkusePlusAmountList", {0, 0, 0, 0, 0, 101}},
        {"HeroName", "a\u200bb"},    // zero-width space
        {"HeroName", "\u202eevil"},  // right-to-left override
        {"HeroName", "a\u2028b"},    // line separator
        {"HeroName", "\ufeffname"},  // byte order mark
        {"HeroSerihu", "x\u2066y"},  // left-to-right isolate
    };
    // Checks a refusal in three parts: the status, the machine-readable code and the field's name
    // within the error text. The parameter `what` only labels a failure with the case it came
    // from.
    auto refusedWith = [&](const Response& r, const std::string& field, const std::string& what) {
        EXPECT_EQ(r.status, 400) << what << ": " << r.body;
        json j = json::parse(r.body, nullptr, false);
        EXPECT_EQ(j.value("code", ""), "bad_request") << what;
        EXPECT_NE(j.value("error", "").find(field), std::string::npos) << what << ": " << r.body;
    };
    for (const Case& k : refused) {
        // Texts carry JSON escapes, so that the body itself is what a client would send.
        json hero = Hero("ranged", 1000);
        const std::string what = std::string(k.field) + " = " + k.value.dump();
        std::string body;
        if (k.value.is_string()) {
            // The field's regular entry goes first, so that the body holds the key once. The text
            // is then put in right behind the opening brace as it stands, without passing through
            // dump().
            hero.erase(k.field);
            body = hero.dump();
            body.insert(1, "\"" + std::string(k.field) + "\":\"" + k.value.get<std::string>() + "\",");
        } else {
            hero[k.field] = k.value;
            body = hero.dump();
        }
        refusedWith(c.Call("POST", kHeroes, body, me.token), k.field, "insert " + what);
        // An update sends the one field alone, so nothing else in the request could be refused.
        // The two text fields are tried by insert only.
        if (std::string(k.field) != "HeroSerihu" && std::string(k.field) != "HeroName")
            refusedWith(c.Call("PUT", entryUrl, json({{k.field, k.value}}).dump(), me.token), k.field,
                        "update " + what);
    }
    // Bytes that are not UTF-8 name their field too.
    const std::string cut = R"({"UserId":"ranged","HeroName":"\xe5\x8b","Level":5})";
    refusedWith(c.Call("POST", kHeroes, cut, me.token), "HeroName", "a name cut inside a character");
    // Rank sends Tanmatu as 0 and is accepted, so it is the value 1 that is refused here, not the
    // field.
    refusedWith(c.Call("PUT", entryUrl, R"({"Tanmatu":1})", me.token), "Tanmatu", "Tanmatu 1");
    // Counts in the database instead of trusting the answers: none of the refused inserts left a
    // hero. The ranking entry is not counted among them.
    EXPECT_EQ(Heroes(db_.Url()), 0);

    // Both ends of every range are the game's own values.
    json low = Hero("ranged", 1);
    low["Gold"] = 0;
    low["StatusList"] = {0, 0, 0, 0, 0, 0, 0};
    // -10 passes in the second place although -2 in the first was refused above, so the rule for
    // this list is more than one lower bound.
    low["AkuseList"] = {-1, -10, 0, 0, 0, 0};
    json high = Hero("ranged", 999999);
    high["Gold"] = 999999999;
    high["StatusList"] = {999999999, 999999999, 999999999, 999999999, 999999999, 999999999, 999999999};
    high["BukiNumber"] = high["BouguNumber"] = high["GirlNumber"] = 99;
    high["BukiPlusAmount"] = high["BouguPlusAmount"] = 100;
    high["AkuseList"] = {99, 99, 99, 99, 99, 99};
    high["AkusePlusAmountList"] = {100, 100, 100, 100, 100, 100};
    high["HeroName"] = "勇者 Ａｂｃ★♪·…";
    for (const json& h : {low, high}) EXPECT_EQ(c.Call("POST", kHeroes, h.dump(), me.token).status, 201) << h;
    EXPECT_EQ(Heroes(db_.Url()), 2);
}

// JSON from outside nests no deeper than the game's flat records: a body or a condition
// nested thousands deep is refused, not built; one too large to be a record is refused by
// its size before it is read.
TEST_P(HardeningTest, DeeplyNestedBodiesAndConditionsAreRefused) {
    ServerProcess server(db_.Url());
    Client c(server.Port());
    Installation me = Register(c);
    // nested(3) is [[[]]], well-formed at any depth, so a refusal cannot be put down to broken
    // syntax.
    auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') +
               std::string(static_cast<std::size_t>(depth), ']');
    };
    // 8000 levels make 16000 bytes, small enough to get past the size limit and reach the parser.
    // The refusal still has to name the field that holds them.
    const std::string deepField = R"({"UserId":"deep","StatusList":)" + nested(8000) + "}";
    Response r = c.Call("POST", kHeroes, deepField, me.token);
    EXPECT_EQ(r.status, 400) << r.body;
    EXPECT_NE(r.body.find("StatusList"), std::string::npos) << r.body;
    EXPECT_EQ(c.Call("POST", kHeroes, nested(8000), me.token).status, 400);
    // This call needs no token, so the depth limit has to hold for callers who have not signed in
    // as well.
    EXPECT_EQ(c.Call("POST", "/v1/sessions", nested(8000)).status, 400);
    // Where turns each bracket into three characters, so 500 levels already add 3000 to the
    // request line; that is why this depth is smaller than the others.
    EXPECT_EQ(
        c.Call("GET", kHeroes + Where(json::parse(R"({"Level":)" + nested(500) + "}")), "", me.token).status,
        400);
    Client big(server.Port());
    // 200000 bytes are refused by size with 413, where the shorter nested bodies above got 400.
    EXPECT_EQ(big.Call("POST", kHeroes, nested(100000), me.token).status, 413);
    // A new connection keeps this check independent of what became of the one that was refused.
    Client after(server.Port());
    EXPECT_EQ(after.Call("GET", "/health").status, 200);
    EXPECT_EQ(Heroes(db_.Url()), 0);
}

TEST_P(HardeningTest, TwoProcessesShareOneInstallationsLimit) {
    // Half a token a second means one new token every two seconds, on top of a burst of 4.
    const std::vector<std::string> limits = {"--rate-installation", "0.5", "--burst-installation", "4",
                                             "--shared-limits",     "on"};
    ServerProcess one(db_.Url(), limits), two(db_.Url(), limits);
    Client c1(one.Port()), c2(two.Port());
    Installation me = Register(c1);
    int ok = 0;
    // The top 100 answered from memory counts like any other read.
    for (int i = 0; i < 12; ++i) {
        // Odd turns go to the second process. Turns 0, 3, 6 and 9 read heroes and the other eight
        // ask for the top 100, so both kinds of read reach both processes.
        Response r = (i % 2 ? c2 : c1)
                         .Call("GET", i % 3 ? kRanking + "?order=-Level&limit=100" : kHeroes + "?limit=1", "",
                               me.token);
        if (r.status == 200) ++ok;
        if (r.status == 429) {
            EXPECT_FALSE(r.retryAfter.empty());
        }
    }
    // The burst of 4 once, not once per process (and at most one token refilled).
    EXPECT_GE(ok, 4);
    // Two separate buckets would let up to 8 of the 12 through.
    EXPECT_LE(ok, 5);
    // Writes take from the same bucket.
    int refused = 0;
    // The reads have emptied the bucket, and at one token in two seconds at most one of these
    // quick writes finds a new one.
    for (int i = 0; i < 3; ++i) {
        Response w =
            (i % 2 ? c2 : c1).Call("POST", kHeroes, Hero("q" + std::to_string(i), 1).dump(), me.token);
        if (w.status == 429) ++refused;
    }
    EXPECT_GE(refused, 2);
}

TEST_P(HardeningTest, ManyRequestsAtOnceAtTwoProcessesGetExactlyOneBucketPerInstallation) {
    // A token refills in 1000 s, so each installation's shared bucket allows its burst of 20
    // over the test, however its 60 requests (reads, the top 100 and writes) are spread over
    // two processes and sent at once. Each process's own bucket lets 20 through of its 30:
    // 40 ask the shared one.
    const std::vector<std::string> limits = {"--rate-installation", "0.001", "--burst-installation", "20",
                                             "--shared-limits",     "on",    "--rate-address",       "0",
                                             "--heroes-per-day",    "0",     "--storage-threads",    "8"};
    ServerProcess one(db_.Url(), limits), two(db_.Url(), limits);
    Client setup(one.Port());
    std::vector<Installation> players;
    for (int i = 0; i < 3; ++i) players.push_back(Register(setup));
    const std::vector<std::string> reads = {
        kHeroes + Where({{"Level", {{"$gt", 3}}}}) + "&order=-Level&limit=10",
        kRanking + "?order=-Level&limit=100"};
    // One counter per installation, raised by all client threads at once, hence atomic.
    std::array<std::atomic<int>, 3> allowed{};
    std::atomic<int> unexpected{0};
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> clients;
    for (int t = 0; t < 12; ++t) {
        clients.emplace_back([&, t] {
            Client c(t % 2 ? two.Port() : one.Port());
            // Each thread sends 5 of its 15 requests for each installation. Twelve threads make 60
            // per installation, 30 at each process.
            for (int i = 0; i < 15; ++i) {
                // Threads 2k and 2k+1 follow the same order of installations at different
                // processes. Over the six pairs t / 2 takes the values 0 to 5, so every
                // installation gets both reads and writes.
                const int who = (t / 2 + i) % 3;
                const std::string& token = players[static_cast<std::size_t>(who)].token;
                // The "x" keeps user ids apart: without it t = 1, i = 11 and t = 11, i = 1 would
                // both give m111. The second installation to use that id would then get a 403,
                // which counts as unexpected.
                Response r =
                    i % 3 == 2
                        ? c.Call("POST", kHeroes,
                                 Hero("m" + std::to_string(t) + "x" + std::to_string(i), 5).dump(), token)
                        : c.Call("GET", reads[static_cast<std::size_t>(i % 3)], "", token);
                if (r.status == 200 || r.status == 201) {
                    ++allowed[static_cast<std::size_t>(who)];
                } else if (r.status != 429 || r.retryAfter.empty()) {
                    // Anything but a success or a 429 with a Retry-After counts here, such as a
                    // 503 or a server error under the load.
                    ++unexpected;
                    ADD_FAILURE() << r.status << " " << r.body;
                }
            }
        });
    }
    for (auto& c : clients) c.join();
    // Whole tokens gained since the start. A run shorter than 1000 s gives 0, and then each
    // installation must get exactly 20 through.
    const int refilled = static_cast<int>(MsSince(start) / 1000.0 * 0.001);
    EXPECT_EQ(unexpected.load(), 0);
    for (int who = 0; who < 3; ++who) {
        // The lower bound matters as much as the upper one: requests that collide on the shared
        // bucket may neither be let through twice nor lose a token that nobody used.
        EXPECT_GE(allowed[static_cast<std::size_t>(who)].load(), 20) << "installation " << who;
        EXPECT_LE(allowed[static_cast<std::size_t>(who)].load(), 20 + refilled) << "installation " << who;
    }
}

// Every TEST_P above runs once for each of the two kinds.
INSTANTIATE_TEST_SUITE_P(Storages, HardeningTest, ::testing::Values("sqlite", "postgresql"),
                         testdb::KindName);

// Runs on SQLite alone, since these tests look at connections and HTTP framing in front of the
// storage.
class WireTest : public ::testing::Test {
protected:
    testdb::Scratch db_{"sqlite"};
};

TEST_F(WireTest, AFullDescriptorTableRestsTheAcceptorInsteadOfSpinning) {
    if (!std::filesystem::exists("/usr/bin/prlimit")) GTEST_SKIP() << "prlimit is missing";
    // Cutting off "sqlite:" leaves the path of the database file; the log goes into the same
    // folder.
    std::filesystem::path log = std::filesystem::path(db_.Url().substr(7)).parent_path() / "server.log";
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // prlimit starts the server with at most 48 open files. The connection limits are raised far
    // above that, so that the descriptor table is what runs out first.
    ServerProcess server(db_.Url(),
                         {"--max-connections", "100000", "--max-connections-per-address", "100000",
                          "--storage-threads", "1", "--rate-address", "0"},
                         {{"/usr/bin/prlimit", "--nofile=48:48", "--"}, fd});
    ::close(fd);
    std::vector<std::unique_ptr<Client>> clients;
    // The kernel completes a connection before the server accepts it, so all 80 constructors can
    // return. At least 32 of the connections are left waiting in the listen queue.
    for (int i = 0; i < 80; ++i) clients.push_back(std::make_unique<Client>(server.Port()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The 300 ms before this let the start and the accepted connections settle, so the difference
    // covers the waiting state alone. An acceptor that retried without a pause would use close to
    // a full CPU second here.
    double before = CpuSeconds(server.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(CpuSeconds(server.Pid()) - before, 0.25);
    // Each failed accept that gets logged adds a line, so a tight retry loop would show up as a
    // flood of them.
    EXPECT_LE(CountOf(ReadFile(log), "accept:"), 3);
    // Descriptors free again: the waiting connections are taken and served.
    clients.erase(clients.begin(), clients.begin() + 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The last client to connect was among those left waiting, and it never had to connect anew.
    EXPECT_EQ(clients.back()->Call("GET", "/health").status, 200);
}

TEST_F(WireTest, ConnectionsAreCappedPerAddress) {
    ServerProcess server(db_.Url(), {"--max-connections-per-address", "3"});
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 5; ++i) {
        clients.push_back(std::make_unique<Client>(server.Port()));
        // The pause lets the server take the connections one by one, so it is certain that clients
        // 0 to 2 are within the limit and 3 and 4 beyond it.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // The first three are asked only after the surplus ones arrived: being over the limit costs
    // the newcomers their connection, not those already there.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(clients[static_cast<std::size_t>(i)]->Call("GET", "/health").status, 200);
    for (int i = 3; i < 5; ++i)
        EXPECT_TRUE(clients[static_cast<std::size_t>(i)]->ClosedWithin(std::chrono::seconds(2)));
    // Destroying a client closes its connection, and the pause gives the server time to notice and
    // free the place for the next one.
    clients.erase(clients.begin());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Client again(server.Port());
    EXPECT_EQ(again.Call("GET", "/health").status, 200);
}

TEST_F(WireTest, ALogNobodyReadsNeverStopsTheServer) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The server gets the pipe's write end for its log, with no wrapper command in front. The test
    // closes its own copy afterwards.
    ServerProcess server(db_.Url(), {"--rate-address", "0"}, {{}, fds[1]});
    ::close(fds[1]);  // the read end stays open and is never read
    // More requests (each one log line) than the pipe and the log's queue together hold.
    constexpr int kThreads = 4, kBatches = 50, kBatch = 500;
    std::string batch;
    // The requests are pipelined: one send carries 500 of them, and the answers are read back
    // afterwards in the same order.
    for (int i = 0; i < kBatch; ++i) batch += "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // An exception that left the thread function would end the whole test program. Caught
            // here, it shows up as answers missing from the total.
            try {
                Client c(server.Port());
                c.SetTimeout(std::chrono::seconds(5));
                for (int b = 0; b < kBatches; ++b) {
                    c.Send(batch);
                    for (int i = 0; i < kBatch; ++i) answered += c.Read().status == 200;
                }
            } catch (const std::exception&) {
            }
        });
    }
    for (auto& t : threads) t.join();
    ::close(fds[0]);
    // 4 x 50 x 500 makes 100000 answers, and a server that blocked on its log would fall short of
    // that.
    EXPECT_EQ(answered.load(), kThreads * kBatches * kBatch);
}

TEST_F(WireTest, OnlyPlainChunkedFramesABodyAndHeadersAreCapped) {
    ServerProcess server(db_.Url());
    Client setup(server.Port());
    Installation me = Register(setup);
    const std::string hero = Hero("smuggled", 5).dump();
    // A complete request with a valid token, placed where the body of the outer one belongs. If
    // the server took it for a request of its own, the hero would end up in the database.
    const std::string smuggled = "POST " + kHeroes +
                                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + me.token +
                                 "\r\nContent-Length: " + std::to_string(hero.size()) + "\r\n\r\n" + hero;
    // Two of the values bring a header line of their own through the \r\n inside them: one puts a
    // Content-Length beside chunked, the other repeats Transfer-Encoding.
    for (std::string te : {"gzip", "identity", "xchunked", "chunked, gzip", "gzip, chunked",
                           "chunked\r\nContent-Length: 0", "chunked\r\nTransfer-Encoding: chunked"}) {
        Client c(server.Port());
        Response r = c.Raw("POST " + kHeroes + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                           me.token + "\r\nTransfer-Encoding: " + te + "\r\n\r\n" + smuggled);
        EXPECT_EQ(r.status, 400) << te;
        // Once the length of a body is in doubt, the start of the next request is too, so the
        // refusal has to end the connection.
        EXPECT_TRUE(r.closed) << te;
    }
    EXPECT_EQ(Heroes(db_.Url()), 0);

    // Builds a body of one chunk: the size in hexadecimal, the hero, the closing chunk of size 0,
    // the trailer lines and the empty line that ends them.
    auto chunked = [&](const std::string& trailer) {
        char size[16];
        std::snprintf(size, sizeof size, "%zx", hero.size());
        return "POST " + kHeroes + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + me.token +
               "\r\nTransfer-Encoding: chunked\r\n\r\n" + size + "\r\n" + hero + "\r\n0\r\n" + trailer +
               "\r\n";
    };
    // The same hero goes through with plain chunked, which shows that the refusals above were
    // about the encoding and not the record.
    Client ok(server.Port());
    EXPECT_EQ(ok.Raw(chunked("")).status, 201);

    std::string manyTrailers, manyFields;
    for (int i = 0; i < 20000; ++i) manyTrailers += "X-" + std::to_string(i) + ": y\r\n";
    // These 101 fields add up to only about 900 bytes, so it is their number that gets them
    // refused, not their size.
    for (int i = 0; i < 101; ++i) manyFields += "X-" + std::to_string(i) + ": y\r\n";
    Client trailers(server.Port());
    Response r = trailers.Raw(chunked(manyTrailers));
    EXPECT_EQ(r.status, 431);
    EXPECT_TRUE(r.closed);
    Client fields(server.Port());
    EXPECT_EQ(fields.Raw("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n" + manyFields + "\r\n").status, 431);
    // The one hero is from the plain chunked request. The request with too many trailers carried a
    // complete hero as well, yet stored nothing.
    EXPECT_EQ(Heroes(db_.Url()), 1);
    Client after(server.Port());
    EXPECT_EQ(after.Call("GET", "/health").status, 200);
}

TEST_F(WireTest, BehindATrustedProxyEachClientHasItsOwnAddressLimit) {
    ServerProcess proxied(db_.Url(), {"--rate-register", "1", "--trusted-proxy", "127.0.0.1,10.0.0.0/8"});
    Client c(proxied.Port());
    auto from = [&](const std::string& xff) {
        return c.Call("POST", "/v1/installations", "", "", {{"X-Forwarded-For", xff}}).status;
    };
    EXPECT_EQ(from("203.0.113.5"), 201);
    EXPECT_EQ(from("203.0.113.6"), 201);
    // All these calls share one connection, so only the address in the header can explain why .6
    // got through and the second call from .5 did not.
    EXPECT_EQ(from("203.0.113.5"), 429);
    // What the client wrote before the proxy's own entries counts for nothing.
    EXPECT_EQ(from("198.51.100.1, 203.0.113.5, 10.1.2.3"), 429);

    // Without a trusted proxy the header is not believed: everyone here is 127.0.0.1.
    testdb::Scratch other("sqlite");
    // Works on a database of its own, so the registrations made at the first server cannot
    // influence the limit here.
    ServerProcess direct(other.Url(), {"--rate-register", "1"});
    Client d(direct.Port());
    EXPECT_EQ(d.Call("POST", "/v1/installations", "", "", {{"X-Forwarded-For", "203.0.113.5"}}).status, 201);
    // The header names a new address, but the limit of one is already used up by the connection's
    // own.
    EXPECT_EQ(d.Call("POST", "/v1/installations", "", "", {{"X-Forwarded-For", "203.0.113.6"}}).status, 429);
}

// One IPv6 line hands out a whole /64, so every per-address limit counts that network as
// one client; another /64 is another client, and IPv4 counts address by address.
TEST_F(WireTest, BehindATrustedProxyOneIpv6NetworkIsOneClientForEveryLimit) {
    ServerProcess proxied(db_.Url(), {"--rate-register", "5", "--trusted-proxy", "127.0.0.1"});
    Client c(proxied.Port());
    auto registerFrom = [&](const std::string& xff) {
        return c.Call("POST", "/v1/installations", "", "", {{"X-Forwarded-For", xff}}).status;
    };
    // The loop changes only the fifth group, which lies behind the first 64 bits, so all 15
    // addresses belong to 2001:db8:1:2::/64 and share its 5 registrations.
    int accepted = 0;
    for (int i = 1; i <= 15; ++i)
        accepted += registerFrom("2001:db8:1:2:" + std::to_string(i) + "::7") == 201;
    EXPECT_EQ(accepted, 5);
    // The last address of the same /64 finds the limit used up as well.
    EXPECT_EQ(registerFrom("2001:db8:1:2:ffff:ffff:ffff:ffff"), 429);
    EXPECT_EQ(registerFrom("2001:db8:1:3::1"), 201);  // the neighbouring /64
    // An IPv4 address in its IPv6 form has a count of its own, apart from the IPv6 networks used
    // so far.
    EXPECT_EQ(registerFrom("::ffff:203.0.113.9"), 201);
    EXPECT_EQ(registerFrom("203.0.113.10"), 201);

    // The request rate too; a prefix setting of 128 counts each address apart again.
    ServerProcess rated(db_.Url(),
                        {"--rate-address", "0.01", "--burst-address", "3", "--trusted-proxy", "127.0.0.1"});
    // Differs from the server above only in the prefix, so a different count can only come from
    // that setting.
    ServerProcess exact(db_.Url(), {"--rate-address", "0.01", "--burst-address", "3", "--trusted-proxy",
                                    "127.0.0.1", "--ipv6-prefix", "128"});
    // At 0.01 a new token takes 100 s, so the burst of 3 decides. Eight addresses of one /64 share
    // a single bucket and get 3 answers; at prefix 128 each has its own and all 8 get through.
    for (auto [server, want] : {std::pair{&rated, 3}, std::pair{&exact, 8}}) {
        Client h(server->Port());
        int ok = 0;
        for (int i = 1; i <= 8; ++i)
            ok +=
                h.Call("GET", "/health", "", "", {{"X-Forwarded-For", "2001:db8:9:9::" + std::to_string(i)}})
                    .status == 200;
        EXPECT_EQ(ok, want);
    }
}

TEST(AddressKey, IPv4ByAddressIPv6ByNetwork) {
    struct Case {
        const char* address;
        // Applies to IPv6 only; IPv4 comes back as the bare address, even when written as ::ffff:.
        // At 56 bits the fourth group keeps its upper byte, so 2ff becomes 200. A text that is no
        // address is its own key.
        int prefix;
        const char* key;
    } cases[] = {
        {"203.0.113.5", 64, "203.0.113.5"},
        {"::ffff:203.0.113.5", 64, "203.0.113.5"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", 64, "2001:db8:1:2::/64"},
        {"2001:DB8:1:2::1", 64, "2001:db8:1:2::/64"},
        {"2001:db8:1:2ff::1", 56, "2001:db8:1:200::/56"},
        {"2001:db8:1:2::1", 128, "2001:db8:1:2::1/128"},
        {"::1", 64, "::/64"},
        {"not an address", 64, "not an address"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddressKey(c.address, c.prefix), c.key) << c.address << "/" << c.prefix;
}

}  // namespace

// A page of an allowed origin may call the API from the browser: its preflight is answered
// and its answers carry the origin; other origins get nothing a browser would accept.
TEST_F(WireTest, CrossOriginCallsOnlyFromAllowedOrigins) {
    ServerProcess server(
        db_.Url(), {"--allow-origin", "https://play.example", "--allow-origin", "http://127.0.0.1:8000"});
    Client c(server.Port());
    const std::vector<std::pair<std::string, std::string>> ask = {
        {"Origin", "https://play.example"},
        {"Access-Control-Request-Method", "POST"},
        {"Access-Control-Request-Headers", "authorization, content-type"}};
    // Browsers send a preflight without credentials, so it has to be answered although the call
    // carries no token.
    Response pre = c.Call("OPTIONS", "/v1/classes/Hero", "", "", ask);
    EXPECT_EQ(pre.status, 204);
    EXPECT_EQ(pre.Header("Access-Control-Allow-Origin"), "https://play.example");
    EXPECT_NE(pre.Header("Access-Control-Allow-Methods").find("POST"), std::string::npos);
    EXPECT_NE(pre.Header("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
    // Tells caches that the answer depends on the asking origin; otherwise one origin's allowance
    // could be served to another.
    EXPECT_EQ(pre.Header("Vary"), "Origin");

    Response reg = c.Call("POST", "/v1/installations", "", "", {{"Origin", "http://127.0.0.1:8000"}});
    EXPECT_EQ(reg.status, 201);
    EXPECT_EQ(reg.Header("Access-Control-Allow-Origin"), "http://127.0.0.1:8000");
    // A page's script can read only a few response headers unless others are exposed, and it needs
    // this one to know how long to wait after a 429.
    EXPECT_EQ(reg.Header("Access-Control-Expose-Headers"), "Retry-After");

    // Not listed (a prefix or another port is another origin): refused, no allowance.
    for (const char* origin :
         {"https://evil.example", "https://play.example.evil", "http://127.0.0.1:8001"}) {
        Response no = c.Call("OPTIONS", "/v1/classes/Hero", "", "",
                             {{"Origin", origin}, {"Access-Control-Request-Method", "POST"}});
        EXPECT_EQ(no.status, 403) << origin;
        EXPECT_EQ(no.Header("Access-Control-Allow-Origin"), "") << origin;
        // Only the headers are checked for the plain GET: without the allowance a browser keeps
        // the answer from the page.
        Response get = c.Call("GET", "/health", "", "", {{"Origin", origin}});
        EXPECT_EQ(get.Header("Access-Control-Allow-Origin"), "") << origin;
        EXPECT_EQ(get.Header("Vary"), "Origin") << origin;
    }

    // Without the setting no origin is allowed and nothing is said about origins.
    ServerProcess plain(db_.Url());
    Client p(plain.Port());
    Response none = p.Call("GET", "/health", "", "", {{"Origin", "https://play.example"}});
    EXPECT_EQ(none.status, 200);
    EXPECT_EQ(none.Header("Access-Control-Allow-Origin"), "");
    EXPECT_EQ(none.Header("Vary"), "");
}

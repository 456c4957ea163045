#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "backend/Credentials.h"
#include "backend/ObjectApi.h"
#include "backend/Storage.h"
#include "tests/backend/StorageFixture.h"

using namespace backend;

namespace {

// Builds one slot per class field, in the order of the class definition. Slots not assigned here
// stay unset, which the round-trip check relies on.
std::vector<FieldValue> Hero(const std::string& userId, std::int64_t level) {
    std::vector<FieldValue> v(HeroClass().fields.size());
    // Slots 0 and 1 are addressed by position, so moving the first fields of the class breaks this
    // helper, while Level and StatusList are looked up by name.
    v[0] = userId;
    v[1] = std::string("name");
    v[static_cast<std::size_t>(HeroClass().FieldIndex("Level"))] = level;
    v[static_cast<std::size_t>(HeroClass().FieldIndex("StatusList"))] =
        std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7};
    return v;
}

// The ranking class has a number in front, so user id and name sit one slot further right than in
// Hero: 1 and 2 instead of 0 and 1.
std::vector<FieldValue> Ranking(const std::string& userId, std::int64_t level) {
    std::vector<FieldValue> v(RankingClass().fields.size());
    v[0] = std::int64_t{0};
    v[1] = userId;
    v[2] = std::string("first");
    v[static_cast<std::size_t>(RankingClass().FieldIndex("Level"))] = level;
    return v;
}

// Keeps the order of the query result, so comparing the returned list also checks the sorting. An
// object without a Level makes std::get throw.
std::vector<std::int64_t> Levels(const std::vector<StoredObject>& objs, const ClassDef& cls) {
    std::vector<std::int64_t> out;
    int li = cls.FieldIndex("Level");
    for (const auto& o : objs) out.push_back(std::get<std::int64_t>(o.values[static_cast<std::size_t>(li)]));
    return out;
}

// The upper bound comes first: Window(12, 7, 10) asks for levels under 12 and over 7, highest
// first, ten at most.
QuerySpec Window(std::int64_t below, std::int64_t above, int limit) {
    QuerySpec q;
    q.cls = &HeroClass();
    int li = HeroClass().FieldIndex("Level");
    q.where = {{li, CompareOp::LessThan, below}, {li, CompareOp::GreaterThan, above}};
    q.orderField = li;
    q.descending = true;
    q.limit = limit;
    return q;
}

class StorageTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        VORLANE_REQUIRE_DB(db_);
        storage_ = Storage::Open(db_.Url());
        conn_ = storage_->Connect();
        me_ = conn_->CreateInstallation(HashSecret("s1"));
        other_ = conn_->CreateInstallation(HashSecret("s2"));
    }
    // Must stay the first member: members are destroyed in reverse order, so connection and
    // storage are gone before the database is removed.
    testdb::Scratch db_{GetParam()};
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<StorageConnection> conn_;
    std::int64_t me_ = 0, other_ = 0;
};

TEST_P(StorageTest, WindowQueryHasExclusiveBoundsHighestFirstAndALimit) {
    StoredObject o;
    // All seven rows share one user id and are accepted, since hero rows, unlike ranking entries,
    // may repeat it.
    for (std::int64_t level : {7, 8, 9, 10, 11, 12, 50})
        ASSERT_EQ(conn_->Insert(HeroClass(), me_, Hero("u", level), &o), WriteStatus::Ok);
    // Levels 7 and 12 lie on the bounds and are left out.
    EXPECT_EQ(Levels(conn_->Query(Window(12, 7, 10)), HeroClass()),
              (std::vector<std::int64_t>{11, 10, 9, 8}));
    // The limit applies after sorting: the result is the top two levels, not 8 and 9, which were
    // inserted earlier.
    EXPECT_EQ(Levels(conn_->Query(Window(12, 7, 2)), HeroClass()), (std::vector<std::int64_t>{11, 10}));
    EXPECT_TRUE(conn_->Query(Window(1, 1, 10)).empty());

    // Values round-trip with their types; unset fields stay unset.
    auto got = conn_->Query(Window(51, 49, 10));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::get<std::string>(got[0].values[0]), "u");
    EXPECT_EQ(std::get<std::vector<std::int64_t>>(got[0].values[4]),
              (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7}));
    // Slot 2 was never assigned by Hero. It has to come back as unset, not as an empty text or
    // zero.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(got[0].values[2]));
    EXPECT_EQ(got[0].objectId.size(), 16u);
}

TEST_P(StorageTest, RankingEntryIsUniquePerUserIdEvenWhenTwoFirstSendsRace) {
    // The same installation racing itself gets Conflict; the other one does not own the id.
    std::atomic<int> ok{0}, conflict{0};
    std::vector<std::thread> threads;
    // Threads 1 and 3 write as me_, 0 and 2 as other_, so the race runs both within one
    // installation and between two. Each thread opens its own connection.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            auto c = storage_->Connect();
            StoredObject o;
            // Which thread wins is open, so the test checks totals only. The conflict counter
            // takes every status except Ok, UserIdTaken included; the expectation after it rules
            // out other failures.
            WriteStatus w = c->Insert(RankingClass(), t % 2 ? me_ : other_, Ranking("racer", 10 + t), &o);
            (w == WriteStatus::Ok ? ok : conflict)++;
            EXPECT_TRUE(w == WriteStatus::Ok || w == WriteStatus::Conflict || w == WriteStatus::UserIdTaken);
        });
    }
    // The counters are final only once all threads have ended.
    for (auto& t : threads) t.join();
    EXPECT_EQ(ok.load(), 1);
    EXPECT_EQ(conflict.load(), 3);
    EXPECT_EQ(conn_->Stats().rankingEntries, 1);
}

TEST_P(StorageTest, AKeyedWriteSentAgainAnswersItsFirstResultOnce) {
    // Four connections (as four server processes would) send one keyed ranking insert at
    // once: one entry is written and every send answers its id, where unkeyed repeats
    // would get Conflict.
    const RequestKey key{"k-1", "digest-a"};
    std::vector<StoredObject> got(4);
    std::vector<WriteStatus> status(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            auto c = storage_->Connect();
            status[t] = c->Insert(RankingClass(), me_, Ranking("retry", 10), &got[t], {}, key);
        });
    }
    for (auto& t : threads) t.join();
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(status[t], WriteStatus::Ok) << t;
        EXPECT_EQ(got[t].objectId, got[0].objectId);
        EXPECT_EQ(got[t].createdAtMs, got[0].createdAtMs);
    }
    EXPECT_EQ(conn_->Stats().rankingEntries, 1);

    StoredObject o;
    // The same key with another request is refused; another installation's key is its own.
    EXPECT_EQ(conn_->Insert(RankingClass(), me_, Ranking("retry", 11), &o, {}, {"k-1", "digest-b"}),
              WriteStatus::KeyReused);
    EXPECT_EQ(conn_->Insert(HeroClass(), other_, Hero("h", 5), &o, {}, {"k-1", "digest-a"}), WriteStatus::Ok);
    EXPECT_EQ(conn_->Stats().heroes, 1);

    // An update sent twice answers the first time both times, and a refusal stores nothing.
    const int li = RankingClass().FieldIndex("Level");
    StoredObject u1, u2;
    ASSERT_EQ(
        conn_->Update(RankingClass(), me_, got[0].objectId, {{li, std::int64_t{50}}}, &u1, {"u-1", "d"}),
        WriteStatus::Ok);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(
        conn_->Update(RankingClass(), me_, got[0].objectId, {{li, std::int64_t{50}}}, &u2, {"u-1", "d"}),
        WriteStatus::Ok);
    EXPECT_EQ(u2.updatedAtMs, u1.updatedAtMs);
    EXPECT_EQ(
        conn_->Update(RankingClass(), other_, got[0].objectId, {{li, std::int64_t{60}}}, &u2, {"u-2", "d"}),
        WriteStatus::Forbidden);
    EXPECT_EQ(
        conn_->Update(RankingClass(), me_, got[0].objectId, {{li, std::int64_t{60}}}, &u2, {"u-2", "d"}),
        WriteStatus::Ok);
}

TEST_P(StorageTest, OnlyTheCreatingInstallationUpdatesARankingEntry) {
    StoredObject o;
    ASSERT_EQ(conn_->Insert(RankingClass(), me_, Ranking("p1", 5), &o), WriteStatus::Ok);
    const int li = RankingClass().FieldIndex("Level");
    StoredObject u;
    // The object exists but belongs to me_, so the answer is Forbidden; an id that does not exist
    // gives NotFound even to its would-be owner.
    EXPECT_EQ(conn_->Update(RankingClass(), other_, o.objectId, {{li, std::int64_t{999}}}, &u),
              WriteStatus::Forbidden);
    EXPECT_EQ(conn_->Update(RankingClass(), me_, "nosuchobject", {{li, std::int64_t{999}}}, &u),
              WriteStatus::NotFound);
    EXPECT_EQ(conn_->Update(RankingClass(), me_, o.objectId, {{li, std::int64_t{6}}}, &u), WriteStatus::Ok);
    QuerySpec q;
    q.cls = &RankingClass();
    auto all = conn_->Query(q);
    ASSERT_EQ(all.size(), 1u);
    // Level 6 shows that neither refused update wrote its 999.
    EXPECT_EQ(Levels(all, RankingClass()), std::vector<std::int64_t>{6});
    // Update changes only the fields it is given, so the name from the insert is still there.
    EXPECT_EQ(std::get<std::string>(all[0].values[2]), "first");
}

TEST_P(StorageTest, BanHidesAPlayerAndRefusesTheirWritesUntilLifted) {
    StoredObject o, r;
    ASSERT_EQ(conn_->Insert(HeroClass(), me_, Hero("cheat", 10), &o), WriteStatus::Ok);
    ASSERT_EQ(conn_->Insert(RankingClass(), me_, Ranking("cheat", 10), &r), WriteStatus::Ok);
    ASSERT_EQ(conn_->Insert(HeroClass(), other_, Hero("fair", 10), &o), WriteStatus::Ok);

    // The result tells whether the call changed anything: true for a new ban, false when the id is
    // already banned.
    EXPECT_TRUE(conn_->Ban("cheat"));
    EXPECT_FALSE(conn_->Ban("cheat"));
    auto seen = conn_->Query(Window(20, 0, 10));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(std::get<std::string>(seen[0].values[0]), "fair");
    QuerySpec rq;
    rq.cls = &RankingClass();
    EXPECT_TRUE(conn_->Query(rq).empty());
    // Refused: the banned id from anyone, and anything from the installation that wrote it.
    EXPECT_EQ(conn_->Insert(HeroClass(), other_, Hero("cheat", 11), &o), WriteStatus::Banned);
    EXPECT_EQ(conn_->Insert(HeroClass(), me_, Hero("newname", 11), &o), WriteStatus::Banned);
    EXPECT_EQ(conn_->Stats().bannedUsers, 1);
    // Only the first "cheat" row is hidden. The two refused inserts left no rows behind that would
    // raise this number.
    EXPECT_EQ(conn_->Stats().hiddenHeroes, 1);

    // A ban hides rows without deleting them, so lifting it brings back both the hero and the
    // ranking entry, and me_ may write again.
    EXPECT_TRUE(conn_->Unban("cheat"));
    EXPECT_EQ(conn_->Query(Window(20, 0, 10)).size(), 2u);
    EXPECT_EQ(conn_->Query(rq).size(), 1u);
    EXPECT_EQ(conn_->Insert(HeroClass(), me_, Hero("cheat", 12), &o), WriteStatus::Ok);
}

TEST_P(StorageTest, SharedBucketsGiveWhatTheyHoldToEveryConnectionAndRacer) {
    // One token refills in 1000 s: within the test a bucket gives its burst, in whole tokens.
    const double rate = 0.001, burst = 5.5;
    const std::string odd = "r:\"x\\\" {a,b}";  // quoting an array text must not split or join buckets
    std::vector<TokenAsk> first = {{"i:1", 3}, {odd, 9}, {"i:2", 1}};
    conn_->TakeTokens(rate, burst, first);
    EXPECT_EQ(first[0].granted, 3);
    EXPECT_EQ(first[1].granted, 5);  // a new bucket starts full
    EXPECT_EQ(first[2].granted, 1);
    auto other = storage_->Connect();
    std::vector<TokenAsk> second = {{"i:1", 4}, {odd, 1}, {"i:3", 2}};
    other->TakeTokens(rate, burst, second);
    EXPECT_EQ(second[0].granted, 2);  // 2.5 left: the half token stays
    EXPECT_EQ(second[1].granted, 0);
    EXPECT_EQ(second[2].granted, 2);

    // Connections racing for the same buckets, each naming them in its own order, get
    // each bucket's burst between them, and none fails (no deadlock).
    std::atomic<int> a{0}, b{0}, failures{0};
    std::vector<std::thread> racers;
    for (int t = 0; t < 6; ++t) {
        racers.emplace_back([&, t] {
            auto c = storage_->Connect();
            for (int round = 0; round < 4; ++round) {
                std::vector<TokenAsk> asks = {{"race:a", 2}, {"race:b", 1}};
                if (t % 2) std::swap(asks[0], asks[1]);
                try {
                    c->TakeTokens(rate, burst, asks);
                } catch (const std::exception&) {
                    ++failures;
                    continue;
                }
                for (const TokenAsk& k : asks) (k.key == "race:a" ? a : b) += k.granted;
            }
        });
    }
    for (auto& t : racers) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(a.load(), 5);
    EXPECT_EQ(b.load(), 5);
}

TEST_P(StorageTest, ReopeningKeepsDataAndTheSchemaVersion) {
    StoredObject o;
    ASSERT_EQ(conn_->Insert(HeroClass(), me_, Hero("keep", 3), &o), WriteStatus::Ok);
    std::string key = conn_->SessionKey();
    conn_.reset();
    storage_ = Storage::Open(db_.Url());
    EXPECT_EQ(storage_->SchemaVersion(), 5);
    auto c = storage_->Connect();
    EXPECT_EQ(c->Stats().heroes, 1);
    EXPECT_EQ(c->SessionKey(), key);
}

INSTANTIATE_TEST_SUITE_P(Storages, StorageTest, ::testing::Values("sqlite", "postgresql"), testdb::KindName);

// Straight to PostgreSQL a connection's session is its own: statements are prepared by
// name there, and the address's own start-up options (here the scratch schema) still hold,
// whether the address is a key=value list or a URL.
TEST(PgSessions, ADirectConnectionPreparesByNameAndKeepsTheAddressOptions) {
    testdb::Scratch db("postgresql");
    VORLANE_REQUIRE_DB(db);
    pqxx::connection admin(std::getenv("VORLANE_TEST_PG"));
    const std::string url = std::string("postgresql://") + admin.username() + "@" + admin.hostname() + ":" +
                            admin.port() + "/" + admin.dbname() + "?options=-csearch_path%3D" + db.Schema();
    int written = 0;
    for (const std::string& address : {db.Url(), url}) {
        auto storage = Storage::Open(address);
        auto conn = storage->Connect();
        const std::int64_t me = conn->CreateInstallation(HashSecret("s"));
        StoredObject o;
        ASSERT_EQ(conn->Insert(HeroClass(), me, Hero("named" + std::to_string(written), 1000), &o),
                  WriteStatus::Ok);
        ++written;
        EXPECT_EQ(conn->Query(Window(2000, 10, 10)).size(), static_cast<std::size_t>(written)) << address;
        EXPECT_GE(conn->NamedStatements().size(), 3u) << address;
    }
    pqxx::nontransaction tx(admin);
    EXPECT_EQ(tx.exec1("SELECT COUNT(*) FROM " + db.Schema() + ".hero_data")[0].as<int>(), written);
}

// A plan made while user_owners was small does not outlive the table's growth: once the
// re-prepare bound (a second) has passed, each insert's owner look-up uses the primary key
// again instead of scanning 200 000 rows. The table is analysed while small (as autovacuum
// does early on) and then grows without an analysis, which would drop the old plans.
TEST(PgSessions, PlansFollowTheTableAsItGrows) {
    testdb::Scratch db("postgresql");
    VORLANE_REQUIRE_DB(db);
    constexpr int kWhileSmall = 16;
    constexpr int kOnceGrown = 40;
    auto storage = Storage::Open(db.Url());
    auto conn = storage->Connect();
    const std::int64_t me = conn->CreateInstallation(HashSecret("s"));
    pqxx::connection admin(std::getenv("VORLANE_TEST_PG"));
    StoredObject o;
    for (int i = 0; i < kWhileSmall; ++i) {
        if (i == kWhileSmall / 2) pqxx::nontransaction(admin).exec("ANALYZE " + db.Schema() + ".user_owners");
        ASSERT_EQ(conn->Insert(HeroClass(), me, Hero("s" + std::to_string(i), 1000), &o), WriteStatus::Ok);
    }
    pqxx::nontransaction(admin).exec("INSERT INTO " + db.Schema() + ".user_owners SELECT 'g' || i, " +
                                     std::to_string(me) + " FROM generate_series(1, 200000) i");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    for (int i = 0; i < kOnceGrown; ++i)
        ASSERT_EQ(conn->Insert(HeroClass(), me, Hero("f" + std::to_string(i), 1000), &o), WriteStatus::Ok);
    // The session reports its scan counts as it ends; wait (bounded) until they are all in.
    conn.reset();
    storage.reset();
    std::int64_t seq = -1, idx = -1;
    for (int attempt = 0; attempt < 200 && seq + idx < kWhileSmall + kOnceGrown; ++attempt) {
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pqxx::nontransaction tx(admin);
        pqxx::row r = tx.exec1(
            "SELECT COALESCE(seq_scan, 0), COALESCE(idx_scan, 0) FROM pg_stat_user_tables"
            " WHERE schemaname = " +
            tx.quote(db.Schema()) + " AND relname = 'user_owners'");
        seq = r[0].as<std::int64_t>();
        idx = r[1].as<std::int64_t>();
    }
    ASSERT_GE(seq + idx, kWhileSmall + kOnceGrown) << "the scan counts never arrived";
    EXPECT_LE(seq, kWhileSmall) << "the owner look-up kept scanning the grown table";
}

TEST(StorageOpen, AMultiHostAddressBecomesOneAddressPerHost) {
    struct Case {
        const char* url;
        std::vector<std::string> hosts;
        bool primary;
    };
    const std::vector<Case> cases = {
        {"postgresql://u:p@a:6432,b:6432,c/db?target_session_attrs=read-write&connect_timeout=2",
         {"postgresql://u:p@a:6432/db?connect_timeout=2", "postgresql://u:p@b:6432/db?connect_timeout=2",
          "postgresql://u:p@c/db?connect_timeout=2"},
         true},
        {"postgres://a,b?sslmode=disable&target_session_attrs=primary",
         {"postgres://a?sslmode=disable", "postgres://b?sslmode=disable"},
         true},
        {"postgresql://u@one:5432/db", {"postgresql://u@one:5432/db"}, false},
        {"host=a,b port=1,2 dbname=x", {"host=a,b port=1,2 dbname=x"}, false},
    };
    for (const Case& c : cases) {
        bool primary = false;
        EXPECT_EQ(SplitPgHosts(c.url, &primary), c.hosts) << c.url;
        EXPECT_EQ(primary, c.primary) << c.url;
    }
}

// The second address has a known prefix but no path after it, and is refused like an unknown kind.
TEST(StorageOpen, RefusesUnknownAddresses) {
    EXPECT_THROW(Storage::Open("mysql://x"), std::runtime_error);
    EXPECT_THROW(Storage::Open("sqlite:"), std::runtime_error);
}

TEST(Credentials, TokensAreCheckedForFormSignatureAndExpiry) {
    std::int64_t id = 0;
    std::string t = MakeSessionToken("key", 42, 1000);
    // The expiry time itself is already too late: a token made for 1000 is valid at 999 and
    // expired at 1000.
    EXPECT_EQ(CheckSessionToken("key", t, 999, &id), TokenCheck::Valid);
    EXPECT_EQ(id, 42);
    EXPECT_EQ(CheckSessionToken("key", t, 1000, &id), TokenCheck::Expired);
    EXPECT_EQ(CheckSessionToken("other", t, 999, &id), TokenCheck::BadSignature);
    std::string forged = t;
    // The token starts with "v1.42.", so the id occupies positions 3 and 4. The signature covers
    // the id, which is why changing it alone is noticed.
    forged.replace(3, 2, "43");  // another installation, same signature
    EXPECT_EQ(CheckSessionToken("key", forged, 999, &id), TokenCheck::BadSignature);
    // Missing parts, a different version, and an id that is not a number or is negative. Some of
    // these carry the signature "ab", which cannot match either, so Malformed shows that the form
    // is judged before the signature.
    for (const char* bad : {"", "v1.", "v1.1.2", "v2.1.2.ab", "v1.x.2.ab", "v1.-1.2.ab"}) {
        EXPECT_EQ(CheckSessionToken("key", bad, 0, &id), TokenCheck::Malformed) << bad;
    }
    EXPECT_TRUE(SameSecret(HashSecret("s"), "s"));
    EXPECT_FALSE(SameSecret(HashSecret("s"), "t"));
}

// The signature is checked on every request with a key state kept per thread; it must stay
// HMAC-SHA-256 for keys shorter than, equal to and longer than a block, and when the key
// changes on the same thread (vectors from RFC 4231 and a reference implementation).
TEST(Credentials, SignaturesAreHmacSha256ForEveryKeyLength) {
    struct Case {
        std::string key, text, mac;
    };
    // The key lengths are 20, 4, 131 and 64 bytes around SHA-256's block of 64: shorter keys are
    // padded, the 131-byte key is hashed first, and the 64-byte key fills the block exactly.
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {std::string(64, 'k'), "v1.42.1000",
         "ab635a73a7607a61eee79514b709e882982c280a33bf59a39dc1aef0337d85e0"},
    };
    // The second round starts with the 20-byte key right after the 64-byte one, so every key is
    // also tried after a different one, and state left over from the previous key would give a
    // wrong signature.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            EXPECT_EQ(HmacSha256Hex(c.key, c.text), c.mac) << c.text;
        }
    }
    EXPECT_EQ(HmacSha256Hex("", ""), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

}  // namespace

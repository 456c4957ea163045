/*
 * Drives ObjectApi directly, without a server, against a real database of each storage kind. The
 * tests start from a complete valid hero or ranking entry, change one thing, and check the reply's
 * status and JSON. Tests of refusals then count the stored rows or read them back, so a refusal
 * that still wrote something is noticed. The fixture gives each test its own empty database and
 * one installation, me_, in whose name objects are written.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/Credentials.h"
#include "backend/ObjectApi.h"
#include "backend/Storage.h"
#include "tests/backend/StorageFixture.h"

using namespace backend;
using nlohmann::json;

namespace {

// Must hold every field of the hero class with an accepted value: the tests below break one field
// at a time and expect that field to be the cause of the refusal.
json ValidHero() {
    return {{"UserId", "abc123def456"},
            {"HeroName", "勇者"},
            {"HeroSerihu", "决一胜负！"},
            {"Level", 1200},
            {"StatusList", {1, 2, 3, 4, 5, 6, 7}},
            {"BukiNumber", 3},
            {"BouguNumber", 4},
            {"BukiPlusAmount", 5},
            {"BouguPlusAmount", 6},
            {"AkuseList", {0, -1, -10, -10, -10, -10}},
            {"AkusePlusAmountList", {1, 0, 0, 0, 0, 0}},
            {"GirlNumber", 2},
            {"Gold", 1000000}};
}

// The ranking entry the game sends for the same hero.
json ValidRanking() {
    json r = ValidHero();
    r.erase("HeroSerihu");
    r["Tanmatu"] = 0;
    return r;
}

// The member order matters: destruction runs backwards, so the connection and the storage are
// closed before db_ deletes the file or drops the schema beneath them.
class ObjectApiTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // When the database is missing, the macro returns from SetUp, so nothing is opened with an
        // empty URL and the test body does not run.
        VORLANE_REQUIRE_DB(db_);
        storage_ = Storage::Open(db_.Url());
        conn_ = storage_->Connect();
        me_ = conn_->CreateInstallation(HashSecret("s"));
    }
    std::int64_t Heroes() { return conn_->Stats().heroes; }
    testdb::Scratch db_{GetParam()};
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<StorageConnection> conn_;
    std::int64_t me_ = 0;
};

TEST_P(ObjectApiTest, InsertThenFindReturnsTheSameTypedFields) {
    ObjectApi api(*conn_);
    ApiReply r = api.Insert(me_, "HeroData_ja", ValidHero().dump());
    ASSERT_EQ(r.status, 201) << r.body;
    // Both bounds are strict, so the range 1199 to 1201 admits just the level 1200 that was
    // inserted.
    ApiReply f = api.Find("HeroData_ja", R"({"Level":{"$lt":1201,"$gt":1199}})", "-Level", "10");
    ASSERT_EQ(f.status, 200) << f.body;
    json results = json::parse(f.body)["results"];
    ASSERT_EQ(results.size(), 1u);
    json want = ValidHero();
    // Walks the fields that were sent, not those returned, so additions such as objectId do not
    // count as differences. Comparing JSON values also checks that numbers stay numbers and lists
    // keep their order.
    for (auto it = want.begin(); it != want.end(); ++it)
        EXPECT_EQ(results[0][it.key()], it.value()) << it.key();
    EXPECT_EQ(results[0]["objectId"], json::parse(r.body)["objectId"]);
}

// Each refusal answers 4xx with a JSON error and leaves the data as it was.
TEST_P(ObjectApiTest, RefusesBadInputAndChangesNothing) {
    ObjectApi api(*conn_);
    // One accepted hero first: it shows that the base object is valid, and the count of 1 at the
    // end shows that no refused insert added a row.
    ASSERT_EQ(api.Insert(me_, "HeroData_ja", ValidHero().dump()).status, 201);
    // Returns a valid hero's text with one field replaced or added, so a refusal can only come
    // from that field.
    auto with = [](const char* key, json v) {
        json h = ValidHero();
        h[key] = std::move(v);
        return h.dump();
    };
    struct Case {
        const char* what;
        std::string cls, body;
        int status;
    };
    // The length cases sit one past the limit, 21 for names and ids and 61 for the line. The 1 MiB
    // body is only spaces and so is not JSON either; expecting 413 instead of 400 means its size
    // must be judged before it is parsed.
    std::vector<Case> inserts = {
        {"unknown class", "Users", ValidHero().dump(), 404},
        {"unknown field", "HeroData_ja", with("Admin", true), 400},
        {"system field", "HeroData_ja", with("objectId", "x"), 400},
        {"text as number", "HeroData_ja", with("Level", "1200"), 400},
        {"real number", "HeroData_ja", with("Level", 1.5), 400},
        {"beyond 32 bits", "HeroData_ja", with("Gold", 5000000000LL), 400},
        {"short list", "HeroData_ja", with("StatusList", {1, 2, 3}), 400},
        {"list of texts", "HeroData_ja", with("AkuseList", {"a", "b", "c", "d", "e", "f"}), 400},
        {"21-character name", "HeroData_ja", with("HeroName", std::string(21, 'n')), 400},
        {"61-character line", "HeroData_ja", with("HeroSerihu", std::string(61, 's')), 400},
        {"21-character user id", "HeroData_ja", with("UserId", std::string(21, 'u')), 400},
        {"line break in a name", "HeroData_ja", with("HeroName", "a\nb"), 400},
        {"escape character", "HeroData_ja", with("HeroSerihu", "\x1b[31m"), 400},
        {"C1 control", "HeroData_ja", with("HeroName", "a\xc2\x85"), 400},
        {"not JSON", "HeroData_ja", "Level=5", 400},
        {"JSON array", "HeroData_ja", "[1,2]", 400},
        {"invalid UTF-8", "HeroData_ja", "{\"HeroName\":\"\xff\xfe\"}", 400},
        {"1 MiB body", "HeroData_ja", std::string(1 << 20, ' '), 413},
        {"ranking without user id", "RankingData_ja", R"({"Level":5})", 400},
    };
    for (const Case& c : inserts) {
        ApiReply r = api.Insert(me_, c.cls, c.body);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        // Parsing without exceptions turns a body that is not JSON into a discarded value, so the
        // check below fails with the case's name instead of ending the test.
        json err = json::parse(r.body, nullptr, false);
        EXPECT_TRUE(err.is_object() && err.contains("error")) << c.what;
    }
    struct QueryCase {
        const char* what;
        const char* where;
        const char* order;
        const char* limit;
    };
    // Each case spoils one parameter. The limits sit just outside the range, 0 and 101, and "10;"
    // makes sure that a number at the start of the text is not enough.
    std::vector<QueryCase> queries = {
        {"unknown field in where", R"({"Password":"x"})", "", ""},
        {"list field in where", R"({"StatusList":[1]})", "", ""},
        {"unknown operator", R"({"Level":{"$ne":5}})", "", ""},
        {"text compared with a number field", R"({"Level":{"$lt":"9"}})", "", ""},
        {"where not JSON", "Level<5", "", ""},
        {"order by an unknown field", "", "-Secret", ""},
        {"negative limit", "", "", "-1"},
        {"zero limit", "", "", "0"},
        {"more than 100 results", "", "", "101"},
        {"limit not a number", "", "", "10;"},
    };
    for (const QueryCase& q : queries) {
        ApiReply r = api.Find("HeroData_ja", q.where, q.order, q.limit);
        EXPECT_EQ(r.status, 400) << q.what << ": " << r.body;
    }
    EXPECT_EQ(Heroes(), 1);
}

// The game's client drops a whole opponent answer when one hero in it lacks a field, so
// each insert carries every field, and no update can null one.
TEST_P(ObjectApiTest, InsertsCarryEveryFieldAndUpdatesNullNone) {
    ObjectApi api(*conn_);
    const json rank = ValidRanking();
    // Stored first to give the null updates below a target. It also means that me_ already has an
    // entry, so the partial ranking inserts must be refused for the missing field (400), not as
    // duplicates (409).
    ApiReply entry = api.Insert(me_, "RankingData_ja", rank.dump());
    ASSERT_EQ(entry.status, 201) << entry.body;
    const std::string entryId = json::parse(entry.body)["objectId"];
    for (const auto& [cls, full] : {std::pair{&HeroClass(), ValidHero()}, std::pair{&RankingClass(), rank}}) {
        // Goes by the class's own field list, so a field added there but not to the valid objects
        // above fails at the erase, which must remove exactly one.
        for (const FieldDef& f : cls->fields) {
            json partial = full;
            ASSERT_EQ(partial.erase(f.name), 1u) << f.name;
            ApiReply r = api.Insert(me_, cls->name, partial.dump());
            EXPECT_EQ(r.status, 400) << cls->name << " without " << f.name;
            json err = json::parse(r.body);
            if (std::string(f.name) != "UserId") {
                EXPECT_EQ(err["code"], "bad_request") << f.name;
            }
            // The message must name the missing field, which also proves that the refusal was for
            // this field and not for something else in the object.
            EXPECT_NE(err["error"].get<std::string>().find(f.name), std::string::npos) << r.body;
            // Only ranking entries can be updated; for heroes the answer is 405 whatever the body.
            // UserId is left out because an update may not set it to any value. The comparison by
            // address relies on RankingClass() returning the same object each time.
            if (cls == &RankingClass() && std::string(f.name) != "UserId") {
                ApiReply u = api.Update(me_, cls->name, entryId, json({{f.name, nullptr}}).dump());
                EXPECT_EQ(u.status, 400) << f.name << " set to null";
                EXPECT_NE(u.body.find(f.name), std::string::npos) << u.body;
            }
        }
    }
    // None of the partial inserts was stored; the single ranking entry is the one made at the
    // start.
    EXPECT_EQ(Heroes(), 0);
    EXPECT_EQ(conn_->Stats().rankingEntries, 1);
}

TEST_P(ObjectApiTest, SqlInStringsIsOnlyEverData) {
    ObjectApi api(*conn_);
    json h = ValidHero();
    // Exactly 20 characters, the longest user id accepted, so it gets past the length check and
    // reaches the database.
    h["UserId"] = "');DROP TABLE bans--";
    ASSERT_EQ(api.Insert(me_, "HeroData_ja", h.dump()).status, 201);
    // If the quotes ended the SQL text, this condition would be true for every row and the hero
    // would come back. As plain data it equals no user id, so the result is empty.
    ApiReply f = api.Find("HeroData_ja", R"({"UserId":"' OR '1'='1"})", "", "");
    ASSERT_EQ(f.status, 200);
    EXPECT_TRUE(json::parse(f.body)["results"].empty());
    // The same text as a search value finds the hero, so it was stored unchanged, neither cut nor
    // escaped twice.
    f = api.Find("HeroData_ja", json({{"UserId", "');DROP TABLE bans--"}}).dump(), "", "");
    EXPECT_EQ(json::parse(f.body)["results"].size(), 1u);
    EXPECT_EQ(conn_->Stats().bannedUsers, 0);  // the table is still there
}

TEST_P(ObjectApiTest, UpdatesFollowTheClassRules) {
    ObjectApi api(*conn_);
    const json rank = ValidRanking();
    ApiReply r = api.Insert(me_, "RankingData_ja", rank.dump());
    ASSERT_EQ(r.status, 201) << r.body;
    std::string id = json::parse(r.body)["objectId"];
    // The same installation and user id again: a second ranking entry is a conflict, and changes
    // have to go through Update.
    ApiReply again = api.Insert(me_, "RankingData_ja", rank.dump());
    EXPECT_EQ(again.status, 409);

    EXPECT_EQ(api.Update(me_, "RankingData_ja", id, R"({"Level":1300})").status, 200);
    EXPECT_EQ(api.Update(me_, "RankingData_ja", id, R"({"UserId":"someoneelse"})").status, 400);
    EXPECT_EQ(api.Update(me_, "RankingData_ja", id, "{}").status, 400);
    // An unknown id gives 404, while an existing entry of another installation gives 403, as the
    // stranger below shows.
    EXPECT_EQ(api.Update(me_, "RankingData_ja", "missing", R"({"Level":1})").status, 404);
    std::int64_t stranger = conn_->CreateInstallation(HashSecret("x"));
    EXPECT_EQ(api.Update(stranger, "RankingData_ja", id, R"({"Level":1})").status, 403);

    ApiReply hero = api.Insert(me_, "HeroData_ja", ValidHero().dump());
    std::string heroId = json::parse(hero.body)["objectId"];
    // Even the hero's own installation gets 405, since the class takes no updates at all.
    EXPECT_EQ(api.Update(me_, "HeroData_ja", heroId, R"({"Level":1})").status, 405);

    // Reads the entry back after all the refused updates: level 1300 comes from the one accepted
    // update, so neither attempt to write 1 took effect. The limit of 100 is the largest allowed.
    json top = json::parse(api.Find("RankingData_ja", "", "-Level", "100").body)["results"];
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]["Level"], 1300);
}

// Runs each test above once per storage kind. The value goes to Scratch, which makes a file for
// "sqlite" and a PostgreSQL schema for anything else, and KindName puts it in the test's name.
INSTANTIATE_TEST_SUITE_P(Storages, ObjectApiTest, ::testing::Values("sqlite", "postgresql"),
                         testdb::KindName);

}  // namespace

// The game's client against a server that misbehaves: scripted on 127.0.0.1.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "game/afterlife/MbaasManager.h"
#include "game/afterlife/TengokuCanvas.h"
#include "game/shell/GameStatic.h"
#include "tests/online/OnlineFixture.h"
#include "tests/online/ScriptedServer.h"

namespace {

using online::FakeService;
using online::PumpUntil;
using online::ScriptedReply;
using online::ScriptedRequest;
using online::ScriptedServer;
using online::Settle;
using Clock = std::chrono::steady_clock;

// A small record that is valid to send; the tests below care about the traffic it causes, not
// about its contents.
TourokuHeroData Hero(const std::string& userId) {
    TourokuHeroData d;
    d.userId = userId;
    d.level = 1000;
    d.heroName = "勇者";
    d.girlNumber = 1;
    return d;
}

// Gives each test a clean game state, fixed row counts and a log it can search. The tests start a
// scripted server, install its address in the manager, issue calls and then pump until the replies
// have been handled.
class HostileServer : public online::CleanRun {
protected:
    void SetUp() override {
        online::CleanRun::SetUp();
        // Set after the base set-up, so that opponent records are checked against known table
        // sizes.
        MasterRowCounts::s_override = online::Rows();
        Log::SetCapture([this](Log::Level, std::string_view m) {
            // Messages may come from a worker thread while the test reads the log, so both sides
            // take the lock.
            std::lock_guard lock(logMutex_);
            log_ += std::string(m) + "\n";
        });
    }
    void TearDown() override {
        // The callback holds a pointer to this fixture, so it is removed before the rest is torn
        // down.
        Log::SetCapture({});
        online::CleanRun::TearDown();
    }
    std::string LogText() {
        std::lock_guard lock(logMutex_);
        return log_;
    }
    // One opponent query through the manager, as heaven asks it; the state it ends in.
    int QueryOpponents() {
        // Zero means still waiting, 1 that a list arrived and -1 that the query failed. Without
        // this reset, the result of an earlier query would end the wait at once.
        TengokuCanvas::isGotDataBoolInt = 0;
        MbaasManager::GetHeroDataList(1000);
        EXPECT_TRUE(PumpUntil([] { return TengokuCanvas::isGotDataBoolInt != 0; }));
        return TengokuCanvas::isGotDataBoolInt;
    }

    std::mutex logMutex_;
    std::string log_;
};

TEST_F(HostileServer, AnAnswerNestedMillionsDeepIsLoggedAndDropped) {
    FakeService fake;
    const std::size_t levels = 1500000;  // 3 MB, under the answer cap
    // The nesting sits in a field of an otherwise ordinary answer. It has to be noticed before a
    // recursive parser descends into it, since a million and a half levels could exhaust the
    // stack.
    const std::string deep = R"({"results":[{"objectId":"a","Level":)" + std::string(levels, '[') +
                             std::string(levels, ']') + "}]}";
    ScriptedServer server([&](const ScriptedRequest& r) {
        if (r.method == "GET") return ScriptedReply{200, deep};
        return fake.Answer(r);
    });
    MbaasManager::Install(server.Url());
    EXPECT_EQ(QueryOpponents(), -1);
    EXPECT_FALSE(TengokuCanvas::dList.get().has_value());
    EXPECT_NE(LogText().find("nests deeper"), std::string::npos);
}

// The limit is inclusive and counts braces and square brackets alike: the first text opens four
// and passes at 4, the second opens five and does not. Brackets inside a quoted text do not count,
// and an escaped quote does not end that text. The last row has depth 2 against a limit of 1.
TEST(AnswerDepth, CountsOnlyBracketsOutsideTexts) {
    struct Case {
        const char* text;
        int depth;
        bool within;
    };
    for (const Case& c : std::vector<Case>{{R"({"results":[{"L":[1,2]}]})", 4, true},
                                           {R"({"results":[{"L":[[1]]}]})", 4, false},
                                           {R"({"a":"[[[[[[[[[[["})", 1, true},
                                           {R"({"a":"\"[[[[[["})", 1, true},
                                           {"[[]]", 1, false}}) {
        EXPECT_EQ(BackendObject::DepthWithin(c.text, c.depth), c.within) << c.text;
    }
}

// Credentials are kept per server address, so moving between two servers must neither leak a
// secret to the other one nor lose the pair already held.
TEST_F(HostileServer, ASecretOnlyGoesBackToTheServerThatIssuedIt) {
    FakeService fakeA, fakeB("b");
    ScriptedServer a([&](const ScriptedRequest& r) { return fakeA.Answer(r); });
    ScriptedServer b([&](const ScriptedRequest& r) { return fakeB.Answer(r); });
    auto sentSecret = [](const ScriptedServer& s, const std::string& secret) {
        // The secret is searched for with its closing quote, so that a longer secret starting with
        // the same letters is not taken for it.
        for (const auto& r : s.Requests("POST", "/v1/sessions"))
            if (r.body.find("\"" + secret + "\"") != std::string::npos) return true;
        return false;
    };

    MbaasManager::Install(a.Url());
    MbaasManager::SendHeroData(Hero("player000001"));
    Settle();
    EXPECT_EQ(MbaasManager::StoredCredentials(a.Url()).secret, "secret1");

    // The same data folder pointed at another server registers there instead.
    MbaasManager::Install(b.Url());
    MbaasManager::SendHeroData(Hero("player000001"));
    Settle();
    EXPECT_FALSE(sentSecret(b, "secret1"));
    EXPECT_EQ(fakeB.Registrations(), 1);

    // Back on the first server its own credentials are used again.
    MbaasManager::Install(a.Url() + "/");
    MbaasManager::SendHeroData(Hero("player000001"));
    Settle();
    EXPECT_EQ(fakeA.Registrations(), 1);
    EXPECT_TRUE(sentSecret(a, "secret1"));
    EXPECT_FALSE(sentSecret(a, "secret1x"));

    // A pair stored by an older version, without its server, is taken over only by the
    // server chosen in the settings.
    SettingsStore& settings = SettingsStore::Current();
    settings.SetString(MbaasManager::kCredentialsKey, "");
    settings.SetString(MbaasManager::kInstallationIdKey, "old7");
    settings.SetString(MbaasManager::kInstallationSecretKey, "oldsecret");
    // The old pair does not say who issued it, so this setting is the only hint. It names the
    // first server, which is why the install of the second one below must leave the pair alone.
    settings.SetString(MbaasManager::kServerUrlKey, a.Url());
    MbaasManager::Install(b.Url());
    MbaasManager::SendHeroData(Hero("player000001"));
    Settle();
    EXPECT_FALSE(sentSecret(b, "oldsecret"));
    MbaasManager::Install("");
    MbaasManager::SendHeroData(Hero("player000001"));
    Settle();
    EXPECT_TRUE(sentSecret(a, "oldsecret"));
    EXPECT_EQ(MbaasManager::StoredCredentials(a.Url()).installationId, "old7");
    // Once taken over, the pair is stored under its server and the old key is gone, so it cannot
    // be claimed a second time.
    EXPECT_FALSE(settings.Has(MbaasManager::kInstallationSecretKey));
}

TEST_F(HostileServer, TheSettingsFileHoldingTheSecretIsReadableByItsOwnerOnly) {
    const auto dir = std::filesystem::temp_directory_path() / ("vorlane_private_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    // A store in a fresh folder is opened, so that the permissions checked are those of a file
    // created during this test.
    ASSERT_TRUE(SettingsStore::Open(dir));
    FakeService fake;
    ScriptedServer server([&](const ScriptedRequest& r) { return fake.Answer(r); });
    MbaasManager::Install(server.Url());
    MbaasManager::SendHeroData(Hero("player000001"));
    Settle();
    const std::filesystem::path file = SettingsStore::Current().FilePath();
    EXPECT_EQ(MbaasManager::StoredCredentials(server.Url()).secret, "secret1");
    // Comparing all the mode bits, not just the owner's, also catches read access left to the
    // group or to others.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The store is closed before its folder is deleted.
    SettingsStore::CloseCurrent();
    std::filesystem::remove_all(dir);
}

// Each send of a write carries an Idempotency-Key of its own, and its resend after a
// refused session the same one, so that the service stores it once.
TEST_F(HostileServer, AWriteResentAfterARefusedSessionKeepsItsIdempotencyKey) {
    FakeService fake;
    std::atomic<int> writes{0};
    ScriptedServer server([&](const ScriptedRequest& r) {
        // The counter is touched only when method and path match, so registering and opening
        // sessions do not use up the one refusal.
        if (r.method == "POST" && r.target.rfind("/v1/classes/", 0) == 0 && writes++ == 0)
            return ScriptedReply{401, R"({"error":"invalid session token","code":"invalid_session"})"};
        return fake.Answer(r);
    });
    MbaasManager::Install(server.Url());
    MbaasManager::SendHeroData(Hero("player000001"));
    Settle();
    MbaasManager::SendHeroData(Hero("player000001"));
    Settle();
    auto sent = server.Requests("POST", "/v1/classes/");
    // The three are the refused write, its resend and the separate second send.
    ASSERT_EQ(sent.size(), 3u);
    const std::string first = sent[0].headers["idempotency-key"];
    // The length is checked as well as the equality, because two missing headers would both read
    // as empty and compare equal.
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(sent[1].headers["idempotency-key"], first);
    EXPECT_NE(sent[2].headers["idempotency-key"], first);
    EXPECT_EQ(sent[2].headers["idempotency-key"].size(), 32u);
}

// How the client takes each refusal of a session: only "unknown installation" makes it
// register again, once per back-off interval, and the stored pair stays until a new one
// has opened a session.
TEST_F(HostileServer, ARefusedSessionRegistersAgainOnlyWhenTheInstallationIsUnknown) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool registers;
    };
    // The status alone does not decide, since three rows share 401. The code does, and where a
    // server sends none, the error text serves instead. Being busy or out of storage says nothing
    // about the installation, so the pair is kept.
    const std::vector<Case> cases = {
        {"unknown installation", 401,
         R"({"error":"unknown installation or wrong secret","code":"unknown_installation"})", true},
        {"a server without codes", 401, R"({"error":"unknown installation or wrong secret"})", true},
        {"another refusal", 401, R"({"error":"banned","code":"banned"})", false},
        {"busy", 429, R"({"error":"too many requests"})", false},
        {"storage down", 503, R"({"error":"storage unavailable"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // State left by the previous case, such as a running back-off, would change the outcome of
        // the next one. The row counts are set again after the reset.
        GameStatics::ResetAll();
        MasterRowCounts::s_override = online::Rows();
        FakeService fake;
        ScriptedServer server([&](const ScriptedRequest& r) {
            // The old pair is refused; a new one from this server works.
            if (r.target == "/v1/sessions" && r.body.find("\"old\"") != std::string::npos)
                return ScriptedReply{c.status, c.body};
            return fake.Answer(r);
        });
        MbaasManager::StoreCredentials(server.Url(), {"old", "oldsecret"});
        MbaasManager::Install(server.Url());
        // Four sends meet the same refusal, yet at most one registration may follow. When it
        // succeeds all four writes arrive; otherwise none does.
        for (int i = 0; i < 4; ++i) MbaasManager::SendHeroData(Hero("player000001"));
        Settle();
        EXPECT_EQ(fake.Registrations(), c.registers ? 1 : 0);
        EXPECT_EQ(MbaasManager::StoredCredentials(server.Url()).installationId, c.registers ? "id1" : "old");
        EXPECT_EQ(server.Requests("POST", "/v1/classes/").size(), c.registers ? 4u : 0u);
    }

    // A new pair that opens no session either is not kept, and registering waits.
    FakeService fake;
    ScriptedServer server([&](const ScriptedRequest& r) {
        // Sessions are refused for the new pair as well, while registering itself still succeeds.
        // Four sends therefore end in one registration, and the old pair remains because the new
        // one never opened a session.
        if (r.target == "/v1/sessions") return ScriptedReply{401, R"({"code":"unknown_installation"})"};
        return fake.Answer(r);
    });
    MbaasManager::StoreCredentials(server.Url(), {"old", "oldsecret"});
    MbaasManager::Install(server.Url());
    for (int i = 0; i < 4; ++i) MbaasManager::SendHeroData(Hero("player000001"));
    Settle();
    EXPECT_EQ(fake.Registrations(), 1);
    EXPECT_EQ(MbaasManager::StoredCredentials(server.Url()).installationId, "old");
}

TEST_F(HostileServer, QuittingAbortsTransfersAtOnce) {
    FakeService fake;
    ScriptedServer server([&](const ScriptedRequest& r) {
        if (r.target == "/v1/sessions") return fake.Answer(r);
        return ScriptedReply{200, "{}", -1};  // never answers
    });
    // With a pair already stored the client can go straight to opening a session, which is
    // answered, so the requests that hang are the real transfers.
    MbaasManager::StoreCredentials(server.Url(), {"id1", "secret1"});
    MbaasManager::Install(server.Url());
    MbaasManager::GetHeroDataList(1000);
    MbaasManager::SendHeroData(Hero("player000001"));
    MbaasManager::GetRankingData();
    // Both queries, opponents and ranking, must have reached the server first; otherwise the
    // shutdown might find nothing in flight and prove little.
    ASSERT_TRUE(PumpUntil([&] { return server.Requests("GET", "/v1/classes/").size() == 2; }));
    const auto start = Clock::now();
    MbaasManager::Shutdown();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
}

// Heaven asks for opponents, waits three seconds for an answer and asks again, twice. A
// first query that hangs holds up none of the later ones.
TEST_F(HostileServer, AHungQueryLeavesTheRetriesOnTime) {
    FakeService fake;
    std::atomic<int> queries{0};
    ScriptedServer server([&](const ScriptedRequest& r) {
        // The first two queries are held for 30 seconds, ten times the wait, so they are still
        // open when the later ones go out.
        if (r.method == "GET" && ++queries <= 2) return ScriptedReply{200, R"({"results":[]})", 30000};
        return fake.Answer(r);
    });
    MbaasManager::Install(server.Url());
    // Signing in beforehand keeps the session exchange out of the measured times.
    MbaasManager::SendHeroData(Hero("player000001"));  // signs in first
    Settle();
    for (int attempt = 0; attempt < 3; ++attempt) {
        TengokuCanvas::isGotDataBoolInt = 0;
        MbaasManager::GetHeroDataList(1000);
        const auto giveUp = Clock::now() + std::chrono::duration<double>(TengokuCanvas::kWaitSeconds);
        // The wait ends on an answer or on the deadline, whichever comes first. The two hung
        // attempts run their full three seconds, and the third is answered and ends the loop.
        PumpUntil([&] { return TengokuCanvas::isGotDataBoolInt != 0 || Clock::now() > giveUp; });
        if (TengokuCanvas::isGotDataBoolInt == 1) break;
    }
    EXPECT_EQ(TengokuCanvas::isGotDataBoolInt, 1);
    const auto gets = server.Requests("GET", "/v1/classes/");
    ASSERT_EQ(gets.size(), 3u);
    // Times are compared with the first query, not with the previous one, so small delays in each
    // round add up and must still stay within half a second.
    for (int i = 1; i < 3; ++i) EXPECT_NEAR(gets[i].atSec - gets[0].atSec, 3.0 * i, 0.5) << i;
}

// Plain HTTP is accepted for the whole loopback range, for the local host name in any letter case
// and for the bracketed IPv6 form. A name that merely begins like a loopback address is an
// ordinary domain and is refused, as are a user part before the host, another scheme and an empty
// host. The last row repeats a refused address with the permission given.
TEST(PlainHttp, OnlyToThisComputerUnlessAllowed) {
    struct Case {
        const char* url;
        bool allow;
        bool refused;
    };
    for (const Case& c : std::vector<Case>{{"http://127.0.0.1:8080", false, false},
                                           {"http://127.9.0.1/", false, false},
                                           {"http://LOCALHOST:80", false, false},
                                           {"http://[::1]:8080/x", false, false},
                                           {"https://vorlane.example", false, false},
                                           {"http://vorlane.example", false, true},
                                           {"http://10.0.0.1:8080", false, true},
                                           {"http://127.0.0.1.vorlane.example", false, true},
                                           {"http://user@127.0.0.1", false, true},
                                           {"ftp://127.0.0.1", false, true},
                                           {"http://", false, true},
                                           {"http://vorlane.example", true, false}}) {
        EXPECT_EQ(HttpClient::RefuseUrl(c.url, c.allow).has_value(), c.refused) << c.url;
    }
}

TEST_F(HostileServer, ARefusedAddressFailsEveryRequestWithoutSendingIt) {
    MbaasManager::Install("ftp://127.0.0.1:9");
    // A refused address still has to end the query with -1; if the state stayed at 0, the caller
    // would wait for an answer that cannot come.
    EXPECT_EQ(QueryOpponents(), -1);
    EXPECT_NE(LogText().find("is not used"), std::string::npos);
}

}  // namespace

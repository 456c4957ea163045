// The shared limits' tokens taken in batches, through the router on a storage that records
// each batch: who leads, what one statement is asked, who gets the tokens, and what a
// failed statement answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backend/Credentials.h"
#include "server/ApiRouter.h"

namespace {

using Batch = std::vector<std::pair<std::string, int>>;  // (bucket, tokens asked)

// Answers token batches with `answer` and queries with nothing; the rest is never called.
class RecordingStorage : public backend::StorageConnection {
public:
    std::function<void(int call, std::vector<backend::TokenAsk>&)> answer;
    std::vector<Batch> batches;

    void TakeTokens(double, double, std::vector<backend::TokenAsk>& asks) override {
        int call;
        {
            std::lock_guard lock(mutex_);
            Batch b;
            for (const auto& a : asks) b.emplace_back(a.key, a.count);
            batches.push_back(std::move(b));
            call = static_cast<int>(batches.size()) - 1;
        }
        answer(call, asks);
    }
    std::vector<backend::StoredObject> Query(const backend::QuerySpec&) override { return {}; }

    backend::WriteStatus Insert(const backend::ClassDef&, std::int64_t,
                                const std::vector<backend::FieldValue>&, backend::StoredObject*,
                                const backend::WriteRules&, const backend::RequestKey&) override {
        throw std::logic_error("unused");
    }
    backend::WriteStatus Update(const backend::ClassDef&, std::int64_t, const std::string&,
                                const std::vector<std::pair<int, backend::FieldValue>>&,
                                backend::StoredObject*, const backend::RequestKey&) override {
        throw std::logic_error("unused");
    }
    std::int64_t CreateInstallation(const std::string&) override { throw std::logic_error("unused"); }
    std::optional<backend::InstallationRecord> FindInstallation(std::int64_t) override {
        throw std::logic_error("unused");
    }
    std::string SessionKey() override { throw std::logic_error("unused"); }
    bool Ban(const std::string&) override { throw std::logic_error("unused"); }
    bool Unban(const std::string&) override { throw std::logic_error("unused"); }
    backend::StorageStats Stats() override { throw std::logic_error("unused"); }
    bool Hide(const std::string&, bool) override { throw std::logic_error("unused"); }

private:
    std::mutex mutex_;
};

// Waits (bounded) until `done` holds; false when it never did.
bool Await(const std::function<bool()>& done) {
    for (int i = 0; i < 2000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class TokenBatcherTest : public ::testing::Test {
protected:
    TokenBatcherTest() : shared_(Limits()) { shared_.sessionKey = std::string(64, 'k'); }
    static ServerLimits Limits() {
        ServerLimits l;
        l.sharedLimits = true;
        return l;
    }

    // The opponent query of installation installations[k] from thread k. Thread 0 leads the
    // first batch alone and holds it until the others are queued, one after another in
    // index order; the second batch is theirs. Returns each request's answer.
    std::vector<HttpReply> Run(const std::vector<std::int64_t>& installations) {
        std::atomic<bool> leading{false};
        const std::size_t followers = installations.size() - 1;
        auto first = storage_.answer;
        storage_.answer = [&, first](int call, std::vector<backend::TokenAsk>& asks) {
            if (call == 0) {
                leading = true;
                EXPECT_TRUE(Await([&] { return shared_.tokens.Waiting() == followers; }));
            }
            first(call, asks);
        };
        std::vector<HttpReply> replies(installations.size());
        std::vector<std::string> tokens;
        for (std::int64_t id : installations)
            tokens.push_back(backend::MakeSessionToken(shared_.sessionKey, id, backend::NowSec() + 3600));
        std::vector<std::thread> threads;
        for (std::size_t k = 0; k < installations.size(); ++k) {
            threads.emplace_back([&, k] {
                const std::string auth = "Bearer " + tokens[k];
                HttpRequestView req{"GET", "/v1/classes/HeroData_ja?limit=1", auth, "", "127.0.0.1", ""};
                replies[k] = Route(req, shared_, storage_);
            });
            // (The last one queued, the leader lets its batch go: no need to wait for it.)
            if (k == 0) {
                EXPECT_TRUE(Await([&] { return leading.load(); }));
            } else if (k < followers) {
                EXPECT_TRUE(Await([&] { return shared_.tokens.Waiting() == k; }));
            }
        }
        for (auto& t : threads) t.join();
        return replies;
    }

    RouterShared shared_;
    RecordingStorage storage_;
};

TEST_F(TokenBatcherTest, OneStatementPerBatchEachBucketOnceItsTokensInArrivalOrder) {
    storage_.answer = [](int call, std::vector<backend::TokenAsk>& asks) {
        for (auto& a : asks) a.granted = call == 0 ? a.count : a.key == "i:1" ? 2 : 0;
    };
    std::vector<HttpReply> r = Run({1, 1, 2, 1, 2, 1});
    ASSERT_EQ(storage_.batches.size(), 2u);
    EXPECT_EQ(storage_.batches[0], (Batch{{"i:1", 1}}));
    EXPECT_EQ(storage_.batches[1], (Batch{{"i:1", 3}, {"i:2", 2}}));
    // Bucket i:1's two tokens go to its first two asks of the batch (threads 1 and 3).
    const std::vector<int> expected = {200, 200, 429, 200, 429, 429};
    for (std::size_t k = 0; k < r.size(); ++k) {
        EXPECT_EQ(r[k].status, expected[k]) << "thread " << k;
        if (r[k].status == 429) {
            EXPECT_GT(r[k].retryAfterSec, 0);
        }
    }
    std::string text = shared_.metrics.Text("");
    EXPECT_NE(text.find("vorlane_token_batches_total{result=\"ok\"} 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("vorlane_token_batch_requests_total 6\n"), std::string::npos);
    EXPECT_NE(text.find("vorlane_refusals_total{limit=\"shared_installation\"} 3\n"), std::string::npos);
}

TEST_F(TokenBatcherTest, AFailedStatementAnswersEveryRequestOfItsBatch503AndNoneAllowed) {
    storage_.answer = [](int call, std::vector<backend::TokenAsk>& asks) {
        if (call == 1) throw std::runtime_error("connection lost");
        for (auto& a : asks) a.granted = a.count;
    };
    std::vector<HttpReply> r = Run({1, 1, 2, 3, 1});
    EXPECT_EQ(r[0].status, 200);
    for (std::size_t k = 1; k < r.size(); ++k) {
        EXPECT_EQ(r[k].status, 503) << "thread " << k;
        EXPECT_NE(r[k].body.find("storage_unavailable"), std::string::npos);
        EXPECT_EQ(r[k].retryAfterSec, 1);
    }
    EXPECT_NE(shared_.metrics.Text("").find("vorlane_token_batches_total{result=\"failed\"} 1\n"),
              std::string::npos);
    // The batcher is free again: the next request leads a batch of its own.
    const std::string auth =
        "Bearer " + backend::MakeSessionToken(shared_.sessionKey, 1, backend::NowSec() + 60);
    HttpRequestView again{"GET", "/v1/classes/HeroData_ja?limit=1", auth, "", "127.0.0.1", ""};
    EXPECT_EQ(Route(again, shared_, storage_).status, 200);
    EXPECT_EQ(storage_.batches.size(), 3u);
}

// Hands out RecordingStorage connections that share one answer, counting the connects.
class RecordingDatabase : public backend::Storage {
public:
    std::function<void(int call, std::vector<backend::TokenAsk>&)> answer;
    std::atomic<int> connects{0};
    std::atomic<int> calls{0};
    std::unique_ptr<backend::StorageConnection> Connect() override {
        ++connects;
        auto c = std::make_unique<RecordingStorage>();
        c->answer = [this](int, std::vector<backend::TokenAsk>& asks) { answer(calls++, asks); };
        return c;
    }
    int SchemaVersion() override { return 0; }
    const char* Kind() const override { return "test"; }
};

TEST(TokenBatcherThreads, AFailedBatchAnswersFailedAndTheNextRunsOnANewConnection) {
    RecordingDatabase db;
    db.answer = [](int call, std::vector<backend::TokenAsk>& asks) {
        if (call == 0) throw std::runtime_error("connection lost");
        for (auto& a : asks) a.granted = std::min(a.count, 1);
    };
    Metrics metrics;
    TokenBatcher batcher(metrics);
    batcher.Start(db);
    // One ask at a time, each waited for: each is a batch of its own.
    auto ask = [&](const std::string& key) {
        std::promise<TokenBatcher::Answer> answered;
        auto result = answered.get_future();
        batcher.TakeLater(key, 1, 5, [&answered](TokenBatcher::Answer a) { answered.set_value(a); });
        return result.get();
    };
    EXPECT_EQ(ask("i:1"), TokenBatcher::Answer::Failed);
    EXPECT_EQ(ask("i:1"), TokenBatcher::Answer::Taken);
    EXPECT_EQ(db.connects.load(), 2);  // the failed batch's connection was dropped
    batcher.Stop();
    // Stopped, an ask is answered at once, never allowed.
    EXPECT_EQ(ask("i:1"), TokenBatcher::Answer::Failed);
}

}  // namespace

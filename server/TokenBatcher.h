#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backend/Storage.h"
#include "server/Metrics.h"

// The tokens of the rate buckets shared by every server process, taken in batches. Asks
// queue; when no batch is in flight, one of them leads: it takes every ask queued, runs
// one statement for them (asks of one bucket counted together), answers each and steps
// down. Asks queued meanwhile wait for the next batch, so a leader only ever serves the
// asks that were there when it began. Within a batch each bucket's tokens go to its asks
// in the order they came, and a bucket never gives more than it holds, whichever process
// or batch asks: the database row is the count.
//
// The server asks with TakeLater: the batcher's own threads and connections lead, up to
// two batches in flight (one per thread: while one is in the database the next fills),
// and a request reaches a storage thread only once its token is taken, so no storage
// thread waits for tokens. Take (tests, fuzzing) waits on the caller's thread and leads on
// the caller's connection, one batch at a time.
class TokenBatcher {
public:
    enum class Answer { Taken, Refused, Failed };
    using Done = std::function<void(Answer)>;

    explicit TokenBatcher(Metrics& metrics) : metrics_(metrics) {}
    ~TokenBatcher() { Stop(); }
    TokenBatcher(const TokenBatcher&) = delete;
    TokenBatcher& operator=(const TokenBatcher&) = delete;

    // One token from the bucket `key` (refilling at `perSecond` up to `burst`); true when
    // taken. Throws what the batch's statement threw when it failed: no ask of a failed
    // batch is ever allowed.
    bool Take(backend::StorageConnection& conn, const std::string& key, double perSecond, double burst);

    // Starts the threads that answer TakeLater, each with a connection of its own from
    // `storage` (made on first use and again after a failure).
    void Start(backend::Storage& storage, int threads = 2);
    // Queues an ask; `done` is called once, on the thread that led its batch (Failed: the
    // statement failed, or the batcher stopped first).
    void TakeLater(std::string key, double perSecond, double burst, Done done);
    // Answers what is queued for the threads Failed and ends them.
    void Stop();

    // Asks queued for the next batch.
    std::size_t Waiting() const;

private:
    struct Ask {
        std::string key;
        double perSecond = 0;
        double burst = 1;
        Done done;  // empty: a caller of Take waits for `answered`
        bool answered = false;
        bool taken = false;
        std::exception_ptr error;
    };

    // Runs the asks of one batch on `conn`, one statement per (rate, burst): sets each
    // ask's `taken` or `error`.
    void Run(backend::StorageConnection& conn, std::vector<Ask*>& batch);
    // After a batch (called with the lock held, returns with it held): answers its asks
    // and gives up leadership.
    void Finish(std::vector<Ask*>& batch, std::unique_lock<std::mutex>& lock);
    void Loop();

    Metrics& metrics_;
    backend::Storage* storage_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable answered_;  // callers of Take
    std::condition_variable ready_;     // the batcher's thread
    std::vector<Ask*> queued_;
    // Batches the batcher's own threads run at once: while one is in the database the next
    // fills, and a request waits for about one batch instead of one and a half. Two batches
    // that share a bucket take its row in turn, so the count stays exact.
    static constexpr int kThreadBatchesInFlight = 2;
    int inFlight_ = 0;  // batches being run
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

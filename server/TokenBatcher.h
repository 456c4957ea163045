#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "backend/Storage.h"
#include "server/Metrics.h"

// The tokens of the rate buckets shared by every server process, taken in batches (one
// per process at a time). A storage thread that needs a token queues its ask; when no
// batch is in flight it leads: it takes every ask queued, runs one statement for them on
// its own connection (asks of one bucket counted together), answers each and steps down.
// Asks queued meanwhile wait, and one of their threads leads the next batch, so a leader
// only ever serves the asks that were there when it began. Each bucket's tokens go to its
// asks in the order they came, and a bucket never gives more than it holds, whichever
// process asks: the database row is the count.
class TokenBatcher {
public:
    explicit TokenBatcher(Metrics& metrics) : metrics_(metrics) {}

    // One token from the bucket `key` (refilling at `perSecond` up to `burst`); true when
    // taken. Throws what the batch's statement threw when it failed: no ask of a failed
    // batch is ever allowed.
    bool Take(backend::StorageConnection& conn, const std::string& key, double perSecond, double burst);

    // Asks queued for the next batch.
    std::size_t Waiting() const;

private:
    struct Ask {
        std::string key;
        double perSecond = 0;
        double burst = 1;
        bool answered = false;
        bool taken = false;
        std::exception_ptr error;
    };

    // Runs the asks of one batch on `conn`, one statement per (rate, burst); answers all.
    void Run(backend::StorageConnection& conn, std::vector<Ask*>& batch);

    Metrics& metrics_;
    mutable std::mutex mutex_;
    std::condition_variable answered_;
    std::vector<Ask*> queued_;
    bool leading_ = false;
};

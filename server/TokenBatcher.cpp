/*
 * Groups token asks so that many requests share one storage statement. An ask enters queued_
 * through Take, whose caller waits, or TakeLater, which hands over a callback. A leader, either a
 * Take caller or a thread running Loop, swaps the whole queue out under mutex_, unlocks for Run,
 * then locks again for Finish, which publishes the answers and frees the slot counted by
 * inFlight_. The mutex is not held during database work, so new asks gather for the next batch.
 * Start must come before TakeLater, or the ask is answered Failed at once.
 */
#include "server/TokenBatcher.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

bool TokenBatcher::Take(backend::StorageConnection& conn, const std::string& key, double perSecond,
                        double burst) {
    // Lives on this stack frame and is queued by pointer, so the function must not return normally
    // before `answered` is set. The empty callback marks it as an ask that Finish must not delete.
    Ask me{key, perSecond, burst, {}};
    std::unique_lock lock(mutex_);
    queued_.push_back(&me);
    while (!me.answered) {
        // A Take caller leads only when nothing at all is in flight, while Loop accepts one batch
        // beside its own. After each wake `answered` is tested first, since another leader may
        // have carried this ask.
        if (inFlight_ > 0) {
            answered_.wait(lock);
            continue;
        }
        // Lead: every ask queued now, this one among them, goes in one batch.
        ++inFlight_;
        std::vector<Ask*> batch;
        batch.swap(queued_);
        lock.unlock();
        Run(conn, batch);
        lock.lock();
        Finish(batch, lock);
    }
    if (me.error) std::rethrow_exception(me.error);
    return me.taken;
}

void TokenBatcher::Start(backend::Storage& storage, int threads) {
    std::lock_guard lock(mutex_);
    // A second Start while threads exist changes nothing. Stop empties threads_, so Start works
    // again after it and clears stopping_.
    if (!threads_.empty()) return;
    storage_ = &storage;
    stopping_ = false;
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
}

void TokenBatcher::TakeLater(std::string key, double perSecond, double burst, Done done) {
    auto ask = std::make_unique<Ask>(Ask{std::move(key), perSecond, burst, std::move(done)});
    {
        std::lock_guard lock(mutex_);
        if (!stopping_ && !threads_.empty()) {
            // From here the queue owns the ask; the thread that answers it, in Finish or in Loop's
            // stopping branch, deletes it.
            queued_.push_back(ask.release());
            ready_.notify_one();
            return;
        }
    }
    // Reached with the lock released, so the callback runs on the caller's own thread and may call
    // the batcher again.
    ask->done(Answer::Failed);
}

void TokenBatcher::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (threads_.empty()) return;
        stopping_ = true;
    }
    ready_.notify_all();
    // Joined without the mutex, which the threads need in order to leave. A batch already running
    // is finished and answered normally, because Loop looks at stopping_ only between batches.
    for (auto& t : threads_) t.join();
    threads_.clear();
}

std::size_t TokenBatcher::Waiting() const {
    std::lock_guard lock(mutex_);
    return queued_.size();
}

void TokenBatcher::Loop() {
    std::unique_ptr<backend::StorageConnection> conn;
    std::unique_lock lock(mutex_);
    while (true) {
        ready_.wait(lock,
                    [this] { return stopping_ || (!queued_.empty() && inFlight_ < kThreadBatchesInFlight); });
        if (stopping_) {
            // Callers of Take lead themselves; what the thread was to answer fails.
            std::vector<Ask*> left, keep;
            // The first thread to get here takes all asks with a callback; a second one finds only
            // those of Take callers, which stay queued.
            for (Ask* a : queued_) (a->done ? left : keep).push_back(a);
            queued_.swap(keep);
            answered_.notify_all();
            lock.unlock();
            for (Ask* a : left) {
                a->done(Answer::Failed);
                delete a;
            }
            return;
        }
        ++inFlight_;
        std::vector<Ask*> batch;
        batch.swap(queued_);
        lock.unlock();
        try {
            if (!conn) conn = storage_->Connect();
            Run(*conn, batch);
        } catch (...) {
            // No connection: the batch fails as its statement would.
            for (Ask* a : batch) a->error = std::current_exception();
        }
        // Run stores a failed statement in the asks instead of throwing, so the asks are searched
        // to learn whether the connection must be dropped.
        for (Ask* a : batch) {
            if (a->error) {
                conn.reset();  // made again for the next batch
                break;
            }
        }
        lock.lock();
        Finish(batch, lock);
    }
}

void TokenBatcher::Finish(std::vector<Ask*>& batch, std::unique_lock<std::mutex>& lock) {
    std::vector<Ask*> later;
    for (Ask* a : batch) {
        if (a->done) {
            later.push_back(a);
        } else {
            a->answered = true;  // its caller may return (and free it) from here on
        }
    }
    --inFlight_;
    answered_.notify_all();
    // Asks queued while the slots were full found no thread able to take them, so the freed slot
    // needs its own wake-up.
    if (!queued_.empty()) ready_.notify_one();
    if (later.empty()) return;
    // Callbacks run unlocked because they may queue another ask, which takes the same mutex.
    lock.unlock();
    for (Ask* a : later) {
        a->done(a->error ? Answer::Failed : a->taken ? Answer::Taken : Answer::Refused);
        delete a;
    }
    lock.lock();
}

void TokenBatcher::Run(backend::StorageConnection& conn, std::vector<Ask*>& batch) {
    // By (rate, burst), then by bucket (in bucket order), each bucket's asks in queue order.
    std::map<std::pair<double, double>, std::map<std::string, std::vector<Ask*>>> groups;
    // The sorted maps make batches that share buckets name them in the same order within a group.
    // Groups that ran before a failure keep their answers; the failing group and those after it
    // get the error.
    for (Ask* a : batch) groups[{a->perSecond, a->burst}][a->key].push_back(a);
    std::exception_ptr failed;
    for (auto& [limit, buckets] : groups) {
        std::size_t requests = 0;
        for (auto& [key, asks] : buckets) requests += asks.size();
        if (!failed) {
            std::vector<backend::TokenAsk> asks;
            asks.reserve(buckets.size());
            for (auto& [key, waiting] : buckets) asks.push_back({key, static_cast<int>(waiting.size()), 0});
            try {
                conn.TakeTokens(limit.first, limit.second, asks);
                std::size_t i = 0;
                for (auto& [key, waiting] : buckets) {
                    // Relies on `asks` still being in the order of `buckets`. With three asks
                    // waiting and two granted, positions 0 and 1 are taken and position 2 is
                    // refused.
                    const int granted = asks[i++].granted;
                    for (std::size_t w = 0; w < waiting.size(); ++w)
                        waiting[w]->taken = static_cast<int>(w) < granted;
                }
                metrics_.TokenBatch(requests, true);
                continue;
            } catch (...) {
                // The connection may be broken: the batch's later statements fail with it.
                failed = std::current_exception();
            }
        }
        metrics_.TokenBatch(requests, false);
        for (auto& [key, waiting] : buckets) {
            for (Ask* a : waiting) a->error = failed;
        }
    }
}

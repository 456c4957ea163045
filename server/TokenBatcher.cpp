#include "server/TokenBatcher.h"

#include <map>
#include <utility>

bool TokenBatcher::Take(backend::StorageConnection& conn, const std::string& key, double perSecond,
                        double burst) {
    Ask me{key, perSecond, burst};
    std::unique_lock lock(mutex_);
    queued_.push_back(&me);
    while (!me.answered) {
        if (leading_) {
            answered_.wait(lock);
            continue;
        }
        // Lead: every ask queued now, this one among them, goes in one batch.
        leading_ = true;
        std::vector<Ask*> batch;
        batch.swap(queued_);
        lock.unlock();
        Run(conn, batch);
        lock.lock();
        // Answered under the lock: each waiter's Ask lives on its stack until it sees this.
        for (Ask* a : batch) a->answered = true;
        leading_ = false;
        answered_.notify_all();
    }
    if (me.error) std::rethrow_exception(me.error);
    return me.taken;
}

std::size_t TokenBatcher::Waiting() const {
    std::lock_guard lock(mutex_);
    return queued_.size();
}

void TokenBatcher::Run(backend::StorageConnection& conn, std::vector<Ask*>& batch) {
    // By (rate, burst), then by bucket (in bucket order), each bucket's asks in queue order.
    std::map<std::pair<double, double>, std::map<std::string, std::vector<Ask*>>> groups;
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

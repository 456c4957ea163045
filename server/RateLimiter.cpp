/*
 * Refills the key's bucket for the time since its last use, then spends one token or refuses the
 * request; keys hash onto shards with a mutex each, so callers on different shards do not block
 * each other.
 */
#include "server/RateLimiter.h"

#include <cmath>
#include <functional>

double RateLimiter::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool RateLimiter::Allow(const std::string& key, int* retryAfterSec) {
    if (rate_ <= 0) return true;
    Shard& shard = shards_[std::hash<std::string>{}(key) % kShards];
    const double now = Now();
    std::lock_guard lock(shard.mutex);
    // Full buckets carry no information: forget them when the table grows, so that a
    // stream of new addresses cannot exhaust memory.
    if (shard.buckets.size() > 50000) {
        for (auto it = shard.buckets.begin(); it != shard.buckets.end();) {
            if (it->second.tokens + (now - it->second.stamp) * rate_ >= burst_) {
                it = shard.buckets.erase(it);
            } else {
                ++it;
            }
        }
    }
    auto [it, added] = shard.buckets.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    b.tokens = std::min(burst_, b.tokens + (now - b.stamp) * rate_);
    b.stamp = now;
    // Only a whole token counts: with 0.25 left at 0.5 a second, the request is refused and told
    // ceil(0.75 / 0.5) = 2 seconds.
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return true;
    }
    *retryAfterSec = std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / rate_)));
    return false;
}

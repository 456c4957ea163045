#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

// Token buckets by key (an address or an installation): `ratePerSecond` tokens refill
// continuously up to `burst`; each request takes one. A rate of 0 turns the limit off.
class RateLimiter {
public:
    RateLimiter(double ratePerSecond, double burst) : rate_(ratePerSecond), burst_(burst < 1 ? 1 : burst) {}

    // True when the request may go ahead; otherwise *retryAfterSec is the whole number of
    // seconds (at least 1) until a token is back.
    bool Allow(const std::string& key, int* retryAfterSec);

    bool Enabled() const { return rate_ > 0; }

private:
    struct Bucket {
        double tokens;
        double stamp;  // seconds
    };
    static constexpr int kShards = 16;
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };

    double Now() const;

    double rate_;
    double burst_;
    Shard shards_[kShards];
};

#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Counters of one server process for operators, written out in Prometheus' text format at
// GET /metrics. Every counter is a lock-free atomic: counting never makes a request wait.
class Metrics {
public:
    enum class Route { Health, Metrics, Register, Session, Query, Insert, Update, Other, Count };
    enum class Limit {
        Address,             // requests per address, in this process
        Installation,        // object requests per installation, in this process
        Registration,        // new installations per address, in this process
        SharedInstallation,  // the same, counted across processes in the database
        SharedRegistration,
        HeroQuota,     // heroes per installation per day
        StorageQueue,  // the storage queue was full
        Count
    };

    // The route of a request (by method and path, without its query).
    static Route RouteOf(std::string_view method, std::string_view path);

    void Answered(Route route, int status, double seconds);
    void Refused(Limit limit) {
        refusals_[static_cast<std::size_t>(limit)].fetch_add(1, std::memory_order_relaxed);
    }
    void RankingFromMemory() { rankingHits_.fetch_add(1, std::memory_order_relaxed); }
    void RankingFromStorage() { rankingMisses_.fetch_add(1, std::memory_order_relaxed); }
    // One statement of shared rate tokens for `requests` requests, and whether it ran.
    void TokenBatch(std::size_t requests, bool ok) {
        (ok ? tokenBatches_ : tokenBatchFailures_).fetch_add(1, std::memory_order_relaxed);
        tokenRequests_.fetch_add(requests, std::memory_order_relaxed);
    }

    // The counters, then `gauges` (lines made by the caller, such as the storage pool's).
    std::string Text(std::string_view gauges) const;

    static constexpr std::array<double, 14> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                        0.1,    0.25,  0.5,    1,     2.5,  5,     10};

private:
    static constexpr std::array<int, 16> kStatuses = {200, 201, 400, 401, 403, 404, 405, 409,
                                                      413, 422, 429, 431, 500, 503, 504, 0};
    static constexpr std::size_t kRoutes = static_cast<std::size_t>(Route::Count);
    struct Latency {
        std::array<std::atomic<std::uint64_t>, kBuckets.size() + 1> buckets{};  // the last: above all
        std::atomic<std::uint64_t> count{0};
        std::atomic<std::uint64_t> sumMicros{0};
    };
    std::array<std::array<std::atomic<std::uint64_t>, kStatuses.size()>, kRoutes> requests_{};
    std::array<Latency, kRoutes> latency_{};
    std::array<std::atomic<std::uint64_t>, static_cast<std::size_t>(Limit::Count)> refusals_{};
    std::atomic<std::uint64_t> rankingHits_{0};
    std::atomic<std::uint64_t> rankingMisses_{0};
    std::atomic<std::uint64_t> tokenBatches_{0};
    std::atomic<std::uint64_t> tokenBatchFailures_{0};
    std::atomic<std::uint64_t> tokenRequests_{0};
};

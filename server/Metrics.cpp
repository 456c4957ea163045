/*
 * Counts answered requests by route, status and duration, and prints the counters as Prometheus
 * text. RouteOf sorts a request into a route, Answered turns route, status and seconds into array
 * slots, and Text walks the same arrays. Counting and printing share only relaxed atomics, so Text
 * can run while requests are being counted, and its numbers need not all belong to the same
 * instant.
 */
#include "server/Metrics.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace {

// Indexed by the value of Route, so the names must keep the enum's order, with one for each value
// before Count.
constexpr const char* kRouteNames[] = {"health", "metrics", "register", "session",
                                       "query",  "insert",  "update",   "other"};
// Indexed by the value of Limit in the same way: Text reads one name for each slot of refusals_.
constexpr const char* kLimitNames[] = {
    "address",    "installation", "registration", "shared_installation", "shared_registration",
    "hero_quota", "storage_queue"};

// Appends at most 255 characters. snprintf returns the length of the uncut text, so a result of
// 300 is cut to 255 and loses its newline; a negative result appends nothing.
void Line(std::string& out, const char* format, auto... args) {
    char buf[256];
    int n = std::snprintf(buf, sizeof buf, format, args...);
    if (n > 0)
        out.append(buf,
                   static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf - 1);
}

// A counter's help and type lines, then one sample per (labels, value).
void Counter(std::string& out, const char* name, const char* help,
             std::initializer_list<std::pair<const char*, const std::atomic<std::uint64_t>*>> samples) {
    out += std::string("# HELP ") + name + " " + help + "\n";
    out += std::string("# TYPE ") + name + " counter\n";
    // An unlabelled sample passes "" as its labels. The counters come as pointers because atomics
    // cannot be copied into the list.
    for (const auto& [labels, value] : samples)
        Line(out, "%s%s %llu\n", name, labels,
             static_cast<unsigned long long>(value->load(std::memory_order_relaxed)));
}

}  // namespace

Metrics::Route Metrics::RouteOf(std::string_view method, std::string_view path) {
    // The fixed paths ignore the method: a POST to /health still counts as Health.
    if (path == "/health") return Route::Health;
    if (path == "/metrics") return Route::Metrics;
    if (path == "/v1/installations") return Route::Register;
    if (path == "/v1/sessions") return Route::Session;
    constexpr std::string_view kClasses = "/v1/classes/";
    if (path.substr(0, kClasses.size()) != kClasses) return Route::Other;
    // A slash after the class name marks an object id: GET /v1/classes/A is Query, PUT
    // /v1/classes/A/b is Update, GET /v1/classes/A/b is Other.
    const bool withId = path.substr(kClasses.size()).find('/') != std::string_view::npos;
    if (!withId && method == "GET") return Route::Query;
    if (!withId && method == "POST") return Route::Insert;
    if (withId && method == "PUT") return Route::Update;
    return Route::Other;
}

void Metrics::Answered(Route route, int status, double seconds) {
    const std::size_t r = static_cast<std::size_t>(route);
    // The last slot, status 0, is the fallback: the loop does not visit it, and a status outside
    // the table, such as 418, stays there.
    std::size_t s = kStatuses.size() - 1;
    for (std::size_t i = 0; i + 1 < kStatuses.size(); ++i) {
        if (kStatuses[i] == status) {
            s = i;
            break;
        }
    }
    requests_[r][s].fetch_add(1, std::memory_order_relaxed);
    Latency& l = latency_[r];
    // Finds the first bound that is not below the duration: 0.003 s and exactly 0.005 s both stop
    // at index 3 (0.005), and 12 s ends at 14, the slot past the last bound.
    std::size_t b = 0;
    while (b < kBuckets.size() && seconds > kBuckets[b]) ++b;
    l.buckets[b].fetch_add(1, std::memory_order_relaxed);
    l.count.fetch_add(1, std::memory_order_relaxed);
    // Kept as whole microseconds (0.25 s adds 250000); Text divides by the same 1e6.
    l.sumMicros.fetch_add(static_cast<std::uint64_t>(seconds * 1e6), std::memory_order_relaxed);
}

std::string Metrics::Text(std::string_view gauges) const {
    std::string out;
    out.reserve(16384);
    out += "# HELP vorlane_requests_total Requests answered, by route and status (0: any other status).\n";
    out += "# TYPE vorlane_requests_total counter\n";
    for (std::size_t r = 0; r < kRoutes; ++r) {
        for (std::size_t s = 0; s < kStatuses.size(); ++s) {
            std::uint64_t n = requests_[r][s].load(std::memory_order_relaxed);
            if (n == 0) continue;
            Line(out, "vorlane_requests_total{route=\"%s\",status=\"%d\"} %llu\n", kRouteNames[r],
                 kStatuses[s], static_cast<unsigned long long>(n));
        }
    }
    out += "# HELP vorlane_request_duration_seconds Time from a request's arrival to its answer, by route.\n";
    out += "# TYPE vorlane_request_duration_seconds histogram\n";
    for (std::size_t r = 0; r < kRoutes; ++r) {
        const Latency& l = latency_[r];
        std::uint64_t cumulative = 0;
        for (std::size_t b = 0; b < kBuckets.size(); ++b) {
            // Answered raises a single bucket per request, while Prometheus expects each bucket to
            // include the smaller ones, hence the running sum.
            cumulative += l.buckets[b].load(std::memory_order_relaxed);
            Line(out, "vorlane_request_duration_seconds_bucket{route=\"%s\",le=\"%g\"} %llu\n",
                 kRouteNames[r], kBuckets[b], static_cast<unsigned long long>(cumulative));
        }
        cumulative += l.buckets[kBuckets.size()].load(std::memory_order_relaxed);
        Line(out, "vorlane_request_duration_seconds_bucket{route=\"%s\",le=\"+Inf\"} %llu\n", kRouteNames[r],
             static_cast<unsigned long long>(cumulative));
        Line(out, "vorlane_request_duration_seconds_sum{route=\"%s\"} %.6f\n", kRouteNames[r],
             static_cast<double>(l.sumMicros.load(std::memory_order_relaxed)) / 1e6);
        // Uses the sum that +Inf printed, so the two lines agree even if requests are counted
        // meanwhile.
        Line(out, "vorlane_request_duration_seconds_count{route=\"%s\"} %llu\n", kRouteNames[r],
             static_cast<unsigned long long>(cumulative));
    }
    out += "# HELP vorlane_refusals_total Requests refused by a limit, by limit.\n";
    out += "# TYPE vorlane_refusals_total counter\n";
    for (std::size_t i = 0; i < refusals_.size(); ++i) {
        Line(out, "vorlane_refusals_total{limit=\"%s\"} %llu\n", kLimitNames[i],
             static_cast<unsigned long long>(refusals_[i].load(std::memory_order_relaxed)));
    }
    Counter(out, "vorlane_ranking_cache_total", "Top-100 queries, by whether memory answered them.",
            {{"{result=\"hit\"}", &rankingHits_}, {"{result=\"miss\"}", &rankingMisses_}});
    Counter(out, "vorlane_token_batches_total",
            "Statements that took the shared rate tokens of a batch of requests, by result.",
            {{"{result=\"ok\"}", &tokenBatches_}, {"{result=\"failed\"}", &tokenBatchFailures_}});
    Counter(out, "vorlane_token_batch_requests_total",
            "Requests whose shared rate token a batch took or refused (per batch: divide by "
            "vorlane_token_batches_total).",
            {{"", &tokenRequests_}});
    // Copied as it is, so the caller must supply complete lines in the same text format.
    out.append(gauges.data(), gauges.size());
    return out;
}

#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/Storage.h"
#include "server/Metrics.h"
#include "server/RateLimiter.h"
#include "server/TokenBatcher.h"
#include "server/TrustedProxies.h"

// The public HTTP API of vorlane-server, apart from sockets:
//   GET  /health
//   GET  /metrics                            (Prometheus text; only from the allowed addresses)
//   POST /v1/installations                  → {"installationId", "secret"} (once per installation)
//   POST /v1/sessions {"installationId","secret"} → {"sessionToken", "expiresAt"}
//   POST /v1/classes/{Class}                 (Authorization: Bearer <sessionToken>)
//   GET  /v1/classes/{Class}?where=&order=&limit=
//   PUT  /v1/classes/{Class}/{objectId}
// Every answer is JSON; refusals are 4xx {"code", "error"} ("code" a fixed word such as
// "unknown_installation"), rate limits 429 and storage time-outs 503, both with Retry-After.

struct ServerLimits {
    double addressPerSecond = 100;  // every request, by peer address
    double addressBurst = 200;
    double installationPerSecond = 10;  // object requests, by installation
    double installationBurst = 30;
    double registerPerMinute = 10;  // new installations, by peer address
    // Every per-address limit counts an IPv6 client by the network of this many leading
    // bits (an IPv4 client by its address).
    int ipv6PrefixBits = 64;
    std::int64_t sessionTtlSec = 24 * 3600;
    // The per-installation and registration limits counted in the database, so that they
    // hold across every server process on it (one small write per batch of counted
    // requests, see TokenBatcher).
    bool sharedLimits = false;
    int heroesPerDay = 20;      // heroes one installation may register in 24 hours (0: off)
    int rankingCacheMs = 1000;  // the top 100 answered from memory for this long at most
};

struct HttpRequestView {
    std::string_view method;
    std::string_view target;         // path and query
    std::string_view authorization;  // the Authorization header (never logged)
    std::string_view body;
    std::string_view peer;            // the client's address (the per-address limits count its network)
    std::string_view idempotencyKey;  // the Idempotency-Key header of a write, if any
};

struct HttpReply {
    int status = 200;
    std::string body;
    int retryAfterSec = 0;              // > 0: send Retry-After
    const char* contentType = nullptr;  // nullptr: application/json
};

// The top of the ranking as last read, answered from memory. A ranking write in this
// process drops it; writes of other processes show after at most the cache's lifetime.
struct RankingCache {
    std::mutex mutex;
    bool valid = false;
    std::int64_t fetchedMs = 0;
    std::uint64_t generation = 0;  // bumped by every ranking write
    std::vector<backend::StoredObject> top;
    std::string body;  // the answer for limit=100
};

// The addresses /metrics answers by default: this machine's own.
inline const std::vector<std::string> kLoopbackOnly = {"127.0.0.0/8", "::1"};

// Shared by every thread of one server process.
struct RouterShared {
    explicit RouterShared(const ServerLimits& l, const std::vector<std::string>& metricsFrom = kLoopbackOnly)
        : limits(l),
          byAddress(l.addressPerSecond, l.addressBurst),
          byInstallation(l.installationPerSecond, l.installationBurst),
          registrations(l.registerPerMinute / 60.0, l.registerPerMinute),
          metricsAllowed(metricsFrom) {}
    ServerLimits limits;
    std::string sessionKey;
    std::string storageKind;
    RateLimiter byAddress;
    RateLimiter byInstallation;
    RateLimiter registrations;
    RankingCache ranking;
    Metrics metrics;
    TokenBatcher tokens{metrics};   // the shared limits' tokens
    TrustedProxies metricsAllowed;  // the client addresses /metrics answers
    // Lines the server adds to /metrics (the storage pool's gauges); may be empty.
    std::function<std::string()> gauges;
};

// A token from a rate bucket shared by every server process (see TokenBatcher).
struct SharedToken {
    std::string key;
    double perSecond = 0;
    double burst = 1;
    Metrics::Limit limit = Metrics::Limit::SharedInstallation;  // what a refusal counts against
};

// A request after its checks: either answered already (refused, /health, the ranking
// from memory) or left with the storage work that answers it, to run on a storage thread.
// `work` owns copies of what it needs from the request. It throws std::exception when the
// storage fails (a time-out is already answered 503).
struct PreparedRequest {
    std::optional<HttpReply> reply;
    // With shared limits: the token the request takes before `work` runs (refused, it is
    // answered TokenRefused).
    std::optional<SharedToken> token;
    std::function<HttpReply(backend::StorageConnection&)> work;
    // Whose work it is (an installation, else the client's address): storage threads take
    // the waiting work of each in turn, so one busy client cannot crowd out the others.
    std::string fairKey;
};

PreparedRequest Prepare(const HttpRequestView& req, RouterShared& shared);

// The answer for a storage failure thrown by `work` (or by the batch of its token).
HttpReply StorageFailure();

// The answer for a request whose shared token was not there to take (counted as refused).
HttpReply TokenRefused(const SharedToken& token, RouterShared& shared);

// Prepares and runs one request on the calling thread (tests and fuzzing).
HttpReply Route(const HttpRequestView& req, RouterShared& shared, backend::StorageConnection& conn);

// Decodes %XX and '+' of a query component; false on a broken escape.
bool UrlDecode(std::string_view in, std::string* out);

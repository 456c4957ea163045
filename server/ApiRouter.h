#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "backend/Storage.h"
#include "server/RateLimiter.h"

// The public HTTP API of vorlane-server, apart from sockets:
//   GET  /health
//   POST /v1/installations                  → {"installationId", "secret"} (once per installation)
//   POST /v1/sessions {"installationId","secret"} → {"sessionToken", "expiresAt"}
//   POST /v1/classes/{Class}                 (Authorization: Bearer <sessionToken>)
//   GET  /v1/classes/{Class}?where=&order=&limit=
//   PUT  /v1/classes/{Class}/{objectId}
// Every answer is JSON; refusals are 4xx {"code", "error"}, rate limits 429 with Retry-After.

struct ServerLimits {
    double addressPerSecond = 100;  // every request, by peer address
    double addressBurst = 200;
    double installationPerSecond = 10;  // object requests, by installation
    double installationBurst = 30;
    double registerPerMinute = 10;  // new installations, by peer address
    std::int64_t sessionTtlSec = 24 * 3600;
};

struct HttpRequestView {
    std::string_view method;
    std::string_view target;         // path and query
    std::string_view authorization;  // the Authorization header (never logged)
    std::string_view body;
    std::string_view peer;  // the client's address
};

struct HttpReply {
    int status = 200;
    std::string body;
    int retryAfterSec = 0;  // > 0: send Retry-After
};

// Shared by every thread of one server process.
struct RouterShared {
    explicit RouterShared(const ServerLimits& l)
        : limits(l),
          byAddress(l.addressPerSecond, l.addressBurst),
          byInstallation(l.installationPerSecond, l.installationBurst),
          registrations(l.registerPerMinute / 60.0, l.registerPerMinute) {}
    ServerLimits limits;
    std::string sessionKey;
    std::string storageKind;
    RateLimiter byAddress;
    RateLimiter byInstallation;
    RateLimiter registrations;
};

// Handles one request on the calling thread's own storage connection.
HttpReply Route(const HttpRequestView& req, RouterShared& shared, backend::StorageConnection& conn);

// Decodes %XX and '+' of a query component; false on a broken escape.
bool UrlDecode(std::string_view in, std::string* out);

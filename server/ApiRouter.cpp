/*
 * Turns an HTTP request into either a finished reply or a piece of storage work to run later on a
 * connection. Prepare applies the in-process limits, resolves the path and checks the session
 * without touching storage; Route does the same and then takes the shared token and runs the work
 * at once. The work keeps a reference to RouterShared, which must therefore outlive it, but owns
 * copies of the request's text. The ranking's top list is kept in memory under its own mutex, and
 * a generation counter stops a slow read from storing a list that a write has overtaken.
 */
#include "server/ApiRouter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "backend/Credentials.h"
#include "backend/ObjectApi.h"
#include "backend/UntrustedJson.h"
#include "server/TrustedProxies.h"

namespace {

using backend::ApiError;
using nlohmann::json;

// The last value is the number of seconds for Retry-After; 0 stands for no waiting time.
HttpReply Reply(const backend::ApiReply& r) {
    return {r.status, r.body, 0};
}
HttpReply Error(int status, std::string_view message) {
    return Reply(ApiError(status, message));
}
HttpReply TooMany(int retryAfter) {
    HttpReply r = Error(429, "too many requests");
    r.retryAfterSec = retryAfter;
    return r;
}

// Returns -1 for anything but a hex digit, which UrlDecode takes as a broken escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct QueryParams {
    std::string where, order, limit;
};

// Splits at '&' and fills one field per known key; "order=-Level&limit=10" gives order "-Level"
// and limit "10". Keys are compared undecoded, and only values are unescaped. Empty pairs as in
// "a&&b" are skipped, and a key without '=' has an empty value. After a false return `out` may be
// partly filled and must not be used.
bool ParseQueryString(std::string_view qs, QueryParams* out, std::string* error) {
    bool seenWhere = false, seenOrder = false, seenLimit = false;
    while (!qs.empty()) {
        std::size_t amp = qs.find('&');
        std::string_view pair = qs.substr(0, amp);
        // The last pair has no '&' behind it. Without this case npos + 1 would wrap to 0 and the
        // loop would start over on the same text forever.
        qs = amp == std::string_view::npos ? std::string_view() : qs.substr(amp + 1);
        if (pair.empty()) continue;
        std::size_t eq = pair.find('=');
        std::string_view key = pair.substr(0, eq);
        std::string_view raw = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        std::string* dst = nullptr;
        bool* seen = nullptr;
        if (key == "where") {
            dst = &out->where, seen = &seenWhere;
        } else if (key == "order") {
            dst = &out->order, seen = &seenOrder;
        } else if (key == "limit") {
            dst = &out->limit, seen = &seenLimit;
        } else {
            *error = "unknown query parameter";
            return false;
        }
        if (*seen) {
            *error = "repeated query parameter";
            return false;
        }
        *seen = true;
        if (!UrlDecode(raw, dst)) {
            *error = "broken escape in the query";
            return false;
        }
    }
    return true;
}

// The installation of a valid session token, or a 401 reply. A refused token never means
// "register again": only the session endpoint's "unknown_installation" does.
bool Authenticate(std::string_view authorization, const RouterShared& shared, std::int64_t* installation,
                  HttpReply* refusal) {
    constexpr std::string_view kBearer = "Bearer ";
    // A header shorter than the prefix simply compares unequal, so an absent one ends here too.
    // The match is case-sensitive.
    if (authorization.substr(0, kBearer.size()) != kBearer) {
        *refusal = Reply(ApiError(401, "session_required", "a session token is required"));
        return false;
    }
    switch (backend::CheckSessionToken(shared.sessionKey, authorization.substr(kBearer.size()),
                                       backend::NowSec(), installation)) {
        case backend::TokenCheck::Valid:
            return true;
        // Expiry has its own code, so a client can tell a session that ran out from a token that
        // was never good.
        case backend::TokenCheck::Expired:
            *refusal = Reply(ApiError(401, "session_expired", "the session has expired"));
            return false;
        case backend::TokenCheck::Malformed:
        case backend::TokenCheck::BadSignature:
            *refusal = Reply(ApiError(401, "invalid_session", "invalid session token"));
            return false;
    }
    return false;
}

// Storage receives only the hash, so this reply is the one place where the plain secret appears;
// it cannot be read back later.
HttpReply Register(backend::StorageConnection& conn) {
    std::string secret = backend::RandomToken(43);
    std::int64_t id = conn.CreateInstallation(backend::HashSecret(secret));
    // The id travels as text: OpenSession accepts nothing but a string, and a large 64-bit number
    // could lose digits in a client that reads JSON numbers as doubles.
    json j = {{"installationId", std::to_string(id)}, {"secret", secret}};
    return {201, j.dump(), 0};
}

HttpReply OpenSession(const std::string& body, RouterShared& shared, backend::StorageConnection& conn) {
    json doc;
    std::string problem;
    // A body that does not parse becomes null and so falls into the same 400 as one with missing
    // fields.
    if (!backend::ParseUntrusted(body, "the body", &doc, &problem)) doc = json();
    if (!doc.is_object() || !doc.contains("installationId") || !doc.contains("secret") ||
        !doc["installationId"].is_string() || !doc["secret"].is_string()) {
        return Error(400, "installationId and secret are required");
    }
    const std::string& idText = doc["installationId"].get_ref<const std::string&>();
    std::int64_t id = 0;
    // The whole text must be a positive number. "12x" stops before the end, and "", "0" and "-3"
    // fail as well; all of them skip the lookup and get the answer for an unknown installation,
    // not a 400.
    auto [ptr, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
    std::optional<backend::InstallationRecord> rec;
    if (ec == std::errc() && ptr == idText.data() + idText.size() && id > 0) rec = conn.FindInstallation(id);
    // The same answer for an unknown id and a wrong secret: the client registers again
    // on exactly this code, and a guesser learns nothing from which it was.
    if (!rec || !backend::SameSecret(rec->secretHash, doc["secret"].get_ref<const std::string&>())) {
        return Reply(ApiError(401, "unknown_installation", "unknown installation or wrong secret"));
    }
    // An absolute time in seconds. It is built into the token and repeated beside it, so the
    // client can renew in time without reading the token.
    std::int64_t expires = backend::NowSec() + shared.limits.sessionTtlSec;
    json j = {{"sessionToken", backend::MakeSessionToken(shared.sessionKey, id, expires)},
              {"expiresAt", expires}};
    return {200, j.dump(), 0};
}

// The game's ranking query: the top entries by level, nothing else asked.
bool IsTopQuery(const backend::ClassDef& cls, const QueryParams& p, int* limit) {
    // The class is compared by address, so `cls` has to be the very object that RankingClass()
    // returns. The order must be exactly "-Level".
    if (&cls != &backend::RankingClass() || !p.where.empty() || p.order != "-Level") return false;
    *limit = backend::kMaxLimit;
    if (p.limit.empty()) return true;
    // "50" gives 50, while "0", "50x" or a number above kMaxLimit makes this false. Such a request
    // is not refused here: it goes on to the general query with its limit text unchanged.
    int n = 0;
    auto [ptr, ec] = std::from_chars(p.limit.data(), p.limit.data() + p.limit.size(), n);
    if (ec != std::errc() || ptr != p.limit.data() + p.limit.size() || n < 1 || n > backend::kMaxLimit)
        return false;
    *limit = n;
    return true;
}

// Writes at most `limit` entries and fewer when the list is shorter; an empty list gives
// {"results":[]}.
std::string TopBody(const std::vector<backend::StoredObject>& top, int limit) {
    std::string body = "{\"results\":[";
    for (std::size_t i = 0; i < top.size() && static_cast<int>(i) < limit; ++i) {
        if (i) body += ',';
        body += backend::ObjectJson(backend::RankingClass(), top[i]);
    }
    body += "]}";
    return body;
}

std::optional<HttpReply> CachedTop(RouterShared& shared, int limit) {
    RankingCache& c = shared.ranking;
    std::lock_guard lock(c.mutex);
    // A list exactly rankingCacheMs old still counts as fresh.
    if (!c.valid || backend::NowMs() - c.fetchedMs > shared.limits.rankingCacheMs) return std::nullopt;
    // The full-length body is stored ready-made; a smaller limit is cut from the stored entries.
    // Both are copied out while the lock is held.
    return HttpReply{200, limit == backend::kMaxLimit ? c.body : TopBody(c.top, limit), 0};
}

HttpReply FetchTop(RouterShared& shared, backend::StorageConnection& conn, int limit) {
    // The generation is noted before the read, and the lock is released during it so that storage
    // does not hold up other requests. If it was 7 here and a write made it 8 meanwhile, this
    // caller still gets its list, but the list is not kept.
    std::uint64_t generation;
    {
        std::lock_guard lock(shared.ranking.mutex);
        generation = shared.ranking.generation;
    }
    backend::QuerySpec q;
    q.cls = &backend::RankingClass();
    q.orderField = backend::RankingClass().FieldIndex("Level");
    q.descending = true;
    // Reads the full length even when fewer entries were asked for, so that one stored list can
    // serve every smaller limit.
    q.limit = backend::kMaxLimit;
    q.mayBeStale = true;  // the top 100 may come from a replica
    std::vector<backend::StoredObject> top = conn.Query(q);
    std::string body = TopBody(top, backend::kMaxLimit);
    // Built before the lists are moved into the cache below, because they are empty or unspecified
    // afterwards.
    HttpReply reply{200, limit == backend::kMaxLimit ? body : TopBody(top, limit), 0};
    std::lock_guard lock(shared.ranking.mutex);
    // A write that came in while this was read makes it stale already.
    if (shared.ranking.generation == generation && shared.limits.rankingCacheMs > 0) {
        shared.ranking.top = std::move(top);
        shared.ranking.body = std::move(body);
        shared.ranking.fetchedMs = backend::NowMs();
        shared.ranking.valid = true;
    }
    return reply;
}

// Both steps are needed: clearing `valid` drops the list already stored, and the new generation
// keeps a read still under way from storing an older one. Call it after the write has succeeded.
void RankingWritten(RouterShared& shared) {
    std::lock_guard lock(shared.ranking.mutex);
    ++shared.ranking.generation;
    shared.ranking.valid = false;
}

// Runs `f` as storage work: a time-out becomes 503 with Retry-After.
template <typename F>
PreparedRequest Work(F f) {
    PreparedRequest p;
    // The closure owns `f` and everything it captured. Other exceptions pass through to whoever
    // runs the work; Route turns them into StorageFailure.
    p.work = [f = std::move(f)](backend::StorageConnection& conn) -> HttpReply {
        try {
            return f(conn);
        } catch (const backend::StorageTimeout&) {
            HttpReply r = Reply(ApiError(503, "storage_timeout", "the storage is busy; try again shortly"));
            r.retryAfterSec = 1;
            return r;
        }
    };
    return p;
}

// With shared limits, `p` takes a token of the bucket `key` first.
PreparedRequest Counted(PreparedRequest p, const RouterShared& shared, std::string key, double perSecond,
                        double burst, Metrics::Limit limit) {
    // A rate of 0 or less switches the shared count off. The burst is raised to at least 1, since
    // a smaller bucket could never hold the whole token a request needs.
    if (shared.limits.sharedLimits && perSecond > 0)
        p.token = SharedToken{std::move(key), perSecond, std::max(1.0, burst), limit};
    return p;
}

// Sets a reply and no work, so callers have to look at `reply` before they run `work`.
PreparedRequest Answer(HttpReply r) {
    PreparedRequest p;
    p.reply = std::move(r);
    return p;
}

}  // namespace

// Turns '+' into a space and "%41" into 4 * 16 + 1 = 65, the letter A. On a false return `out`
// holds the part decoded so far.
bool UrlDecode(std::string_view in, std::string* out) {
    out->clear();
    out->reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            *out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: in "%4" index 0 + 2 reaches the size 2 and is
            // refused, in "%41" it does not.
            if (i + 2 >= in.size()) return false;
            int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            *out += static_cast<char>(hi * 16 + lo);
            // Skips the two digits; the loop's own step passes the '%'.
            i += 2;
        } else {
            *out += c;
        }
    }
    return true;
}

HttpReply StorageFailure() {
    HttpReply r = Reply(ApiError(503, "storage_unavailable", "storage unavailable"));
    r.retryAfterSec = 1;
    return r;
}

PreparedRequest PrepareFor(const HttpRequestView& req, const std::string& address, RouterShared& shared,
                           std::string* fairKey) {
    int retry = 0;
    // Counted before the path is looked at, so health checks and unknown paths use up the
    // address's allowance too.
    if (!shared.byAddress.Allow(address, &retry)) {
        shared.metrics.Refused(Metrics::Limit::Address);
        return Answer(TooMany(retry));
    }

    std::string_view path = req.target.substr(0, req.target.find('?'));
    std::string_view query = req.target.find('?') == std::string_view::npos
                                 ? std::string_view()
                                 : req.target.substr(req.target.find('?') + 1);

    if (path == "/health") {
        if (req.method != "GET") return Answer(Error(405, "method not allowed"));
        // Names the kind of storage without asking it, so this answers even while the storage is
        // down.
        json j = {{"status", "ok"}, {"storage", shared.storageKind}};
        return Answer({200, j.dump(), 0});
    }
    if (path == "/metrics") {
        // Not for the public: only the addresses the operator allows see it.
        if (!shared.metricsAllowed.Contains(req.peer)) return Answer(Error(404, "no such endpoint"));
        // Comes after the address check, so a peer that is not allowed sees the same 404 for every
        // method.
        if (req.method != "GET") return Answer(Error(405, "method not allowed"));
        HttpReply r{200, shared.metrics.Text(shared.gauges ? shared.gauges() : std::string()), 0};
        r.contentType = "text/plain; version=0.0.4; charset=utf-8";
        return Answer(std::move(r));
    }
    if (path == "/v1/installations") {
        if (req.method != "POST") return Answer(Error(405, "method not allowed"));
        // This process's own count comes first and spares the storage; the shared count follows
        // when the work is run.
        if (!shared.registrations.Allow(address, &retry)) {
            shared.metrics.Refused(Metrics::Limit::Registration);
            return Answer(TooMany(retry));
        }
        // The rate per minute becomes one per second, with a full minute's worth as the burst: 30
        // per minute gives 0.5 per second and a burst of 30.
        return Counted(Work([](backend::StorageConnection& conn) { return Register(conn); }), shared,
                       "r:" + address, shared.limits.registerPerMinute / 60.0,
                       shared.limits.registerPerMinute, Metrics::Limit::SharedRegistration);
    }
    if (path == "/v1/sessions") {
        if (req.method != "POST") return Answer(Error(405, "method not allowed"));
        // The body is copied because the request view may be gone when the work runs. Opening a
        // session takes no shared token.
        return Work([&shared, body = std::string(req.body)](backend::StorageConnection& conn) {
            return OpenSession(body, shared, conn);
        });
    }

    constexpr std::string_view kClasses = "/v1/classes/";
    if (path.substr(0, kClasses.size()) != kClasses) return Answer(Error(404, "no such endpoint"));
    // "A/12" splits into class "A" and object "12", and "A" alone addresses the whole class. "A/"
    // and "A/1/2" are refused.
    std::string_view rest = path.substr(kClasses.size());
    std::size_t slash = rest.find('/');
    std::string_view className = rest.substr(0, slash);
    std::string_view objectId = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (objectId.find('/') != std::string_view::npos) return Answer(Error(404, "no such endpoint"));
    if (slash != std::string_view::npos && objectId.empty()) return Answer(Error(404, "no such endpoint"));

    std::int64_t installation = 0;
    HttpReply refusal;
    // The session is checked before the class name, so unknown_class is told only to callers with
    // a valid session.
    if (!Authenticate(req.authorization, shared, &installation, &refusal)) return Answer(refusal);
    *fairKey = "i" + std::to_string(installation);
    if (!shared.byInstallation.Allow("i" + std::to_string(installation), &retry)) {
        shared.metrics.Refused(Metrics::Limit::Installation);
        return Answer(TooMany(retry));
    }
    const backend::ClassDef* cls = backend::FindClass(className);
    if (!cls) return Answer(Reply(ApiError(404, "unknown_class", "unknown class")));

    // Everything below counts against the installation's shared bucket first.
    auto limited = [&shared, installation](auto f) {
        return Counted(Work(std::move(f)), shared, "i:" + std::to_string(installation),
                       shared.limits.installationPerSecond, shared.limits.installationBurst,
                       Metrics::Limit::SharedInstallation);
    };
    const bool ranking = cls == &backend::RankingClass();
    // Only Insert is given these rules; queries and updates use an ObjectApi without them.
    backend::WriteRules rules{shared.limits.heroesPerDay};
    if (objectId.empty()) {
        if (req.method == "POST") {
            if (!query.empty()) return Answer(Error(400, "unexpected query parameters"));
            return limited([&shared, installation, rules, ranking, cls, body = std::string(req.body),
                            key = std::string(req.idempotencyKey)](backend::StorageConnection& conn) {
                HttpReply r =
                    Reply(backend::ObjectApi(conn, rules).Insert(installation, cls->name, body, key));
                // Only a created entry changes the ranking, so a refused insert leaves the list in
                // memory valid.
                if (ranking && r.status == 201) RankingWritten(shared);
                if (r.status == 429) shared.metrics.Refused(Metrics::Limit::HeroQuota);
                return r;
            });
        }
        if (req.method == "GET") {
            QueryParams p;
            std::string error;
            if (!ParseQueryString(query, &p, &error)) return Answer(Error(400, error));
            int limit = 0;
            if (IsTopQuery(*cls, p, &limit)) {
                // From memory when fresh. The installation's limit counts like for any
                // other read: in this process above, and with shared limits in the
                // database too, so the answer from memory waits for that count.
                if (!shared.limits.sharedLimits) {
                    // Without shared limits nothing is left to count, so a fresh list is answered
                    // without any storage work.
                    if (auto cached = CachedTop(shared, limit)) {
                        shared.metrics.RankingFromMemory();
                        return Answer(std::move(*cached));
                    }
                }
                return limited([&shared, limit](backend::StorageConnection& conn) {
                    // Looked up when the work runs: another request may have filled the list while
                    // this one waited, and with shared limits this is the first look.
                    if (auto cached = CachedTop(shared, limit)) {
                        shared.metrics.RankingFromMemory();
                        return std::move(*cached);
                    }
                    shared.metrics.RankingFromStorage();
                    return FetchTop(shared, conn, limit);
                });
            }
            // Heroes are the opponent query: a replica may answer it (the token is taken on
            // the primary first).
            const bool mayBeStale = cls == &backend::HeroClass();
            return limited([cls, mayBeStale, p = std::move(p)](backend::StorageConnection& conn) {
                return Reply(backend::ObjectApi(conn).Find(cls->name, p.where, p.order, p.limit, mayBeStale));
            });
        }
        return Answer(Error(405, "method not allowed"));
    }
    // Requests without an object id have all been answered above, so an id is certain here, and
    // PUT is the only method it accepts.
    if (req.method == "PUT") {
        if (!query.empty()) return Answer(Error(400, "unexpected query parameters"));
        return limited([&shared, installation, ranking, cls, id = std::string(objectId),
                        body = std::string(req.body),
                        key = std::string(req.idempotencyKey)](backend::StorageConnection& conn) {
            HttpReply r = Reply(backend::ObjectApi(conn).Update(installation, cls->name, id, body, key));
            if (ranking && r.status == 200) RankingWritten(shared);
            return r;
        });
    }
    return Answer(Error(405, "method not allowed"));
}

PreparedRequest Prepare(const HttpRequestView& req, RouterShared& shared) {
    // The limits count by this key, while the metrics check above uses the peer's address as it
    // came.
    const std::string address = AddressKey(req.peer, shared.limits.ipv6PrefixBits);
    std::string key(1, 'a');
    key += address;
    // The key starts as 'a' plus the address and is replaced once the session is valid, for
    // example by "i42" for installation 42. Requests refused earlier keep the address key.
    PreparedRequest p = PrepareFor(req, address, shared, &key);
    p.fairKey = std::move(key);
    return p;
}

// Waits for one token to grow back, rounded up to whole seconds: 0.25 per second gives 4, and 5
// per second gives 1. The rate is above 0 because Counted makes no token otherwise.
HttpReply TokenRefused(const SharedToken& token, RouterShared& shared) {
    shared.metrics.Refused(token.limit);
    return TooMany(std::max(1, static_cast<int>(std::ceil(1.0 / token.perSecond))));
}

HttpReply Route(const HttpRequestView& req, RouterShared& shared, backend::StorageConnection& conn) {
    PreparedRequest p = Prepare(req, shared);
    if (p.reply) return std::move(*p.reply);
    try {
        // The token is taken before the work, so a refused request never reaches its query or
        // write.
        if (p.token && !shared.tokens.Take(conn, p.token->key, p.token->perSecond, p.token->burst))
            return TokenRefused(*p.token, shared);
        return p.work(conn);
    } catch (const std::exception&) {
        return StorageFailure();
    }
}

#include "server/ApiRouter.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "backend/Credentials.h"
#include "backend/ObjectApi.h"

namespace {

using backend::ApiError;
using nlohmann::json;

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

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct QueryParams {
    std::string where, order, limit;
};

bool ParseQueryString(std::string_view qs, QueryParams* out, std::string* error) {
    bool seenWhere = false, seenOrder = false, seenLimit = false;
    while (!qs.empty()) {
        std::size_t amp = qs.find('&');
        std::string_view pair = qs.substr(0, amp);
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

// The installation of a valid session token, or a 401 reply.
bool Authenticate(std::string_view authorization, const RouterShared& shared, std::int64_t* installation,
                  HttpReply* refusal) {
    constexpr std::string_view kBearer = "Bearer ";
    if (authorization.substr(0, kBearer.size()) != kBearer) {
        *refusal = Error(401, "a session token is required");
        return false;
    }
    switch (backend::CheckSessionToken(shared.sessionKey, authorization.substr(kBearer.size()),
                                       backend::NowSec(), installation)) {
        case backend::TokenCheck::Valid:
            return true;
        case backend::TokenCheck::Expired:
            *refusal = Error(401, "the session has expired");
            return false;
        case backend::TokenCheck::Malformed:
        case backend::TokenCheck::BadSignature:
            *refusal = Error(401, "invalid session token");
            return false;
    }
    return false;
}

HttpReply Register(const HttpRequestView& req, RouterShared& shared, backend::StorageConnection& conn) {
    int retry = 0;
    if (!shared.registrations.Allow(std::string(req.peer), &retry)) return TooMany(retry);
    std::string secret = backend::RandomToken(43);
    std::int64_t id = conn.CreateInstallation(backend::HashSecret(secret));
    json j = {{"installationId", std::to_string(id)}, {"secret", secret}};
    return {201, j.dump(), 0};
}

HttpReply OpenSession(const HttpRequestView& req, RouterShared& shared, backend::StorageConnection& conn) {
    json doc = json::parse(req.body.begin(), req.body.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("installationId") ||
        !doc.contains("secret") || !doc["installationId"].is_string() || !doc["secret"].is_string()) {
        return Error(400, "installationId and secret are required");
    }
    const std::string& idText = doc["installationId"].get_ref<const std::string&>();
    std::int64_t id = 0;
    auto [ptr, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
    std::optional<backend::InstallationRecord> rec;
    if (ec == std::errc() && ptr == idText.data() + idText.size() && id > 0) rec = conn.FindInstallation(id);
    if (!rec || !backend::SameSecret(rec->secretHash, doc["secret"].get_ref<const std::string&>())) {
        return Error(401, "unknown installation or wrong secret");
    }
    std::int64_t expires = backend::NowSec() + shared.limits.sessionTtlSec;
    json j = {{"sessionToken", backend::MakeSessionToken(shared.sessionKey, id, expires)},
              {"expiresAt", expires}};
    return {200, j.dump(), 0};
}

}  // namespace

bool UrlDecode(std::string_view in, std::string* out) {
    out->clear();
    out->reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            *out += ' ';
        } else if (c == '%') {
            if (i + 2 >= in.size()) return false;
            int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            *out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            *out += c;
        }
    }
    return true;
}

HttpReply Route(const HttpRequestView& req, RouterShared& shared, backend::StorageConnection& conn) {
    int retry = 0;
    if (!shared.byAddress.Allow(std::string(req.peer), &retry)) return TooMany(retry);

    std::string_view path = req.target.substr(0, req.target.find('?'));
    std::string_view query = req.target.find('?') == std::string_view::npos
                                 ? std::string_view()
                                 : req.target.substr(req.target.find('?') + 1);

    if (path == "/health") {
        if (req.method != "GET") return Error(405, "method not allowed");
        json j = {{"status", "ok"}, {"storage", shared.storageKind}};
        return {200, j.dump(), 0};
    }
    if (path == "/v1/installations") {
        if (req.method != "POST") return Error(405, "method not allowed");
        return Register(req, shared, conn);
    }
    if (path == "/v1/sessions") {
        if (req.method != "POST") return Error(405, "method not allowed");
        return OpenSession(req, shared, conn);
    }

    constexpr std::string_view kClasses = "/v1/classes/";
    if (path.substr(0, kClasses.size()) != kClasses) return Error(404, "no such endpoint");
    std::string_view rest = path.substr(kClasses.size());
    std::size_t slash = rest.find('/');
    std::string_view className = rest.substr(0, slash);
    std::string_view objectId = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (objectId.find('/') != std::string_view::npos) return Error(404, "no such endpoint");
    if (slash != std::string_view::npos && objectId.empty()) return Error(404, "no such endpoint");

    std::int64_t installation = 0;
    HttpReply refusal;
    if (!Authenticate(req.authorization, shared, &installation, &refusal)) return refusal;
    if (!shared.byInstallation.Allow("i" + std::to_string(installation), &retry)) return TooMany(retry);

    backend::ObjectApi api(conn);
    if (objectId.empty()) {
        if (req.method == "POST") {
            if (!query.empty()) return Error(400, "unexpected query parameters");
            return Reply(api.Insert(installation, className, req.body));
        }
        if (req.method == "GET") {
            QueryParams p;
            std::string error;
            if (!ParseQueryString(query, &p, &error)) return Error(400, error);
            return Reply(api.Find(className, p.where, p.order, p.limit));
        }
        return Error(405, "method not allowed");
    }
    if (req.method == "PUT") {
        if (!query.empty()) return Error(400, "unexpected query parameters");
        return Reply(api.Update(installation, className, objectId, req.body));
    }
    return Error(405, "method not allowed");
}

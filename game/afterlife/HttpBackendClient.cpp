/*
 * Sends finds and saves as HTTP requests and signs in on the way when there is no session. The
 * public methods only build the path and the time budget; a worker then runs State::Call, which
 * takes a token from EnsureSession, sends the request and renews a refused token once. Workers
 * share the credentials, the token and the back-off under one mutex, while a second, timed mutex
 * lets one of them sign in at a time.
 */
#include "game/afterlife/HttpBackendClient.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/HttpClient.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// A small JSON answer (sign-in, registration, an error text); discarded when it is not
// JSON or nests deeper than any answer of the service.
json ParseSmall(const std::string& body) {
    // The depth is checked on the raw text, so a body nested too deeply never reaches the parser.
    // The discarded value is not an object, and TextField then reads every field as empty.
    if (!BackendObject::DepthWithin(body, BackendObject::kMaxAnswerDepth))
        return json(json::value_t::discarded);
    return ParseJsonLimited(body);
}

// A value that is no object, a missing field and a field of another type all give an empty string,
// so callers need one check and no exception handling.
std::string TextField(const json& j, const char* name) {
    if (!j.is_object()) return {};
    auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string Describe(const HttpResponse& r) {
    // Status 0 stands for a request that got no HTTP answer; there is no body to read then, only
    // the transport's own error.
    if (r.status == 0) return "no answer: " + r.error;
    std::string msg = TextField(ParseSmall(r.body), "error");
    return "HTTP " + std::to_string(r.status) + (msg.empty() ? "" : ": " + msg);
}

// The time and the token one request may use, sign-in included.
struct Budget {
    Clock::time_point deadline;
    BackendCancelToken cancel;
    // A null token means that nobody can cancel the request, as with Save.
    bool Cancelled() const { return cancel && cancel->load(); }
};

// The deadline is a fixed point in time, so waiting for a free worker or for another worker's
// sign-in uses up the same budget.
Budget MakeBudget(long timeoutMs, BackendCancelToken cancel) {
    return {Clock::now() + std::chrono::milliseconds(timeoutMs), std::move(cancel)};
}

// A fresh Idempotency-Key: 128 random bits in hex. One per send of a write; every retry of
// that send carries the same one, so the service stores the write once.
std::string NewRequestKey() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device rd;
    std::string key;
    for (int i = 0; i < 4; ++i) {
        // Each draw gives eight hex digits, lowest four bits first: 0x1A becomes "a1000000". Four
        // draws make 32 digits.
        for (unsigned v = rd(), n = 0; n < 8; ++n, v >>= 4) key += kHex[v & 15];
    }
    return key;
}

HttpResponse NoAnswer(std::string why) {
    HttpResponse r;
    r.error = std::move(why);
    return r;
}

}  // namespace

struct HttpBackendClient::State {
    std::string baseUrl;
    HttpBackendOptions options;
    std::function<void(const InstallationCredentials&)> store;
    HttpClient* http = nullptr;

    std::timed_mutex signIn;  // one sign-in at a time; the others then use its session
    std::mutex mutex;         // guards the fields below
    InstallationCredentials credentials;
    std::string sessionToken;
    Clock::time_point nextRegister{};  // no registration before this
    long backoffMs = 0;

    HttpResponse Exchange(const std::string& method, const std::string& path, const std::string& body,
                          const Budget& b, const std::string& token = {},
                          const std::string& requestKey = {}) {
        // Each exchange gets only what is left. If sign-in took 4000 of 10000 ms, the request
        // itself may take 6000, of which connecting may use 3000.
        const long left = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(b.deadline - Clock::now()).count());
        if (left <= 0) return NoAnswer("timed out");
        HttpRequest r;
        r.method = method;
        r.url = baseUrl + path;
        r.body = body;
        r.timeoutMs = left;
        r.connectTimeoutMs = std::min(left, 3000L);
        r.cancel = b.cancel;
        if (!token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
        if (!requestKey.empty()) r.headers.emplace_back("Idempotency-Key", requestKey);
        return http->Perform(r);
    }

    // A registration is allowed once at first, then once per back-off interval, which
    // doubles after each one that reached the server.
    bool TakeRegisterTurn() {
        std::lock_guard lock(mutex);
        // nextRegister starts at the clock's zero point, so the first registration is not held
        // back.
        return Clock::now() >= nextRegister;
    }
    void RegisterAnswered() {
        std::lock_guard lock(mutex);
        // With the default options the waits are 30, 60, 120, 240, 480 and 960 seconds, then 1800,
        // because 1920 is cut to the maximum.
        backoffMs = backoffMs == 0 ? options.registerBackoffMs
                                   : std::min(backoffMs * 2, options.registerBackoffMaxMs);
        nextRegister = Clock::now() + std::chrono::milliseconds(backoffMs);
    }

    std::optional<InstallationCredentials> Register(const Budget& b, std::string* why) {
        HttpResponse r = Exchange("POST", "/v1/installations", "", b);
        // A refusal counts as an answer and starts the back-off. Without any answer the back-off
        // stays as it was, so a player who was offline can register once the network is back.
        if (r.status != 0) RegisterAnswered();
        json j = ParseSmall(r.body);
        InstallationCredentials c{TextField(j, "installationId"), TextField(j, "secret")};
        if (r.status != 201 || c.installationId.empty() || c.secret.empty()) {
            *why = "registering this installation failed (" + Describe(r) + ")";
            Log::Warn("backend: {}", *why);
            return std::nullopt;
        }
        Log::Info("backend: this installation is registered");
        return c;
    }

    // The session token, or empty with the reason; *unknown when the server does not know
    // the installation.
    std::string OpenSession(const InstallationCredentials& c, const Budget& b, bool* unknown,
                            std::string* why) {
        *unknown = false;
        json body = {{"installationId", c.installationId}, {"secret", c.secret}};
        HttpResponse r = Exchange("POST", "/v1/sessions", body.dump(), b);
        std::string token = r.status == 200 ? TextField(ParseSmall(r.body), "sessionToken") : std::string();
        // A 200 without a readable token is a failure too. It does not count as an unknown
        // installation, since only a 401 can.
        if (token.empty()) {
            *unknown = IsUnknownInstallation(r.status, r.body);
            *why = "no session (" + Describe(r) + ")";
        }
        return token;
    }

    std::string EnsureSession(const Budget& b, std::string* why) {
        std::unique_lock<std::timed_mutex> lock(signIn, std::defer_lock);
        // The lock is tried in slices of 20 ms, because a plain wait would not notice a cancelled
        // request, a stopping client or a passed deadline while another worker signs in.
        while (!lock.try_lock_for(std::chrono::milliseconds(20))) {
            if (b.Cancelled() || http->Stopping()) {
                *why = "cancelled";
                return {};
            }
            if (Clock::now() >= b.deadline) {
                *why = "timed out waiting for the sign-in";
                return {};
            }
        }
        InstallationCredentials current;
        {
            std::lock_guard guard(mutex);
            // The worker that held the lock before may have just signed in, so its token is looked
            // for first. The credentials are copied out so that the mutex is not held during the
            // network exchanges.
            if (!sessionToken.empty()) return sessionToken;
            current = credentials;
        }
        bool unknown = false;
        if (!current.installationId.empty()) {
            std::string token = OpenSession(current, b, &unknown, why);
            if (!token.empty()) {
                std::lock_guard guard(mutex);
                sessionToken = token;
                return token;
            }
            // After a time-out or a server error the credentials may still be good. Registering
            // then would replace a working installation.
            if (!unknown) return {};
            Log::Warn("backend: the server does not know this installation");
        }
        if (!TakeRegisterTurn()) {
            *why = "no session; registering again waits for its back-off";
            return {};
        }
        std::optional<InstallationCredentials> fresh = Register(b, why);
        if (!fresh) return {};
        std::string token = OpenSession(*fresh, b, &unknown, why);
        if (token.empty()) {
            Log::Warn("backend: the new credentials opened no session; the stored ones are kept");
            return {};
        }
        {
            // Credentials and token change under one lock, so no other worker sees the new token
            // beside the old credentials.
            std::lock_guard guard(mutex);
            credentials = *fresh;
            sessionToken = token;
        }
        // The callback has to run on the main thread. The closure carries its own copies and so
        // does not need State to live until then.
        MainThreadQueue::Instance().Post([store = store, c = *fresh] {
            if (store) store(c);
        });
        return token;
    }

    // One object request with the session; a refused session is renewed and the request
    // sent once more.
    HttpResponse Call(const std::string& method, const std::string& path, const std::string& body,
                      const Budget& b, const std::string& requestKey = {}) {
        // A first 401 drops the token and the second round signs in again. Both rounds send the
        // same requestKey, so a repeated write is recognised as one.
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::string why;
            std::string token = EnsureSession(b, &why);
            if (token.empty()) return NoAnswer(why);
            HttpResponse res = Exchange(method, path, body, b, token, requestKey);
            if (res.status != 401) return res;
            std::lock_guard guard(mutex);
            // Another worker may have renewed the session meanwhile; only the token that was
            // refused is cleared, never a newer one.
            if (sessionToken == token) sessionToken.clear();
        }
        HttpResponse refused;
        refused.status = 401;
        refused.error = "session refused";
        return refused;
    }
};

bool HttpBackendClient::IsUnknownInstallation(int status, const std::string& body) {
    if (status != 401) return false;
    // Servers that name the reason are believed; the others only answer 401 for this.
    json j = ParseSmall(body);
    // A 401 with any other code gives false, while one whose body is not JSON or has no code gives
    // true.
    if (j.is_object() && j.contains("code")) return TextField(j, "code") == "unknown_installation";
    return true;
}

HttpBackendClient::HttpBackendClient(std::string baseUrl, InstallationCredentials stored,
                                     std::function<void(const InstallationCredentials&)> store,
                                     HttpBackendOptions options)
    : state_(std::make_shared<State>()),
      http_(std::make_unique<HttpClient>(HttpClientOptions{options.caFile})) {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
    // The request paths start with a slash, so one left at the end of the address would be
    // doubled.
    state_->baseUrl = std::move(baseUrl);
    state_->credentials = std::move(stored);
    state_->store = std::move(store);
    state_->options = std::move(options);
    state_->http = http_.get();
}

HttpBackendClient::~HttpBackendClient() {
    http_.reset();
}

std::string HttpBackendClient::Escape(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are read as unsigned, because a negative char would index outside kHex. A space
    // becomes %20 and the two UTF-8 bytes of é become %C3%A9.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void HttpBackendClient::Find(const BackendQuery& query, FindCallback done) {
    std::string path = "/v1/classes/" + Escape(query.className);
    // The separator turns from "?" into "&" after the first part. A query with nothing but a limit
    // of 10 ends in "?limit=10".
    std::string sep = "?";
    if (std::string w = query.WhereJson(); !w.empty()) path += sep + "where=" + Escape(w), sep = "&";
    if (!query.orderField.empty()) path += sep + "order=" + Escape(query.OrderText()), sep = "&";
    if (query.limit > 0) path += sep + "limit=" + std::to_string(query.limit);
    Budget b =
        MakeBudget(query.timeoutMs > 0 ? query.timeoutMs : state_->options.defaultTimeoutMs, query.cancel);
    http_->Submit([state = state_, path, b, cls = query.className, done = std::move(done)] {
        HttpResponse r = state->Call("GET", path, "", b);
        DeliverFound(cls, r.status, r.body, r.status == 200 ? std::string() : Describe(r), done);
    });
}

void HttpBackendClient::Save(const BackendObject& object, SaveCallback done) {
    std::string path = "/v1/classes/" + Escape(object.ClassName());
    std::string method = "POST";
    if (!object.IsNew()) {
        path += "/" + Escape(object.ObjectId());
        method = "PUT";
    }
    Budget b = MakeBudget(state_->options.defaultTimeoutMs, nullptr);
    // The changed fields are turned into text in the capture, so what the caller does to the
    // object afterwards does not alter this send.
    http_->Submit(
        [state = state_, path, method, b, body = object.ChangedFieldsJson(), done = std::move(done)] {
            HttpResponse r = state->Call(method, path, body, b, NewRequestKey());
            BackendError error;
            if (r.status < 200 || r.status >= 300) error = Describe(r);
            MainThreadQueue::Instance().Post([done, error] {
                if (done) done(error);
            });
        });
}

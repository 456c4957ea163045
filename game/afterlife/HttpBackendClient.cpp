#include "game/afterlife/HttpBackendClient.h"

#include <nlohmann/json.hpp>

#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

using nlohmann::json;

struct HttpBackendClient::State {
    std::string baseUrl;
    InstallationCredentials credentials;
    std::function<void(const InstallationCredentials&)> store;
    std::string sessionToken;
    HttpClient* http = nullptr;

    HttpResponse Plain(const std::string& method, const std::string& path, const std::string& body) {
        HttpRequest r;
        r.method = method;
        r.url = baseUrl + path;
        r.body = body;
        return http->Perform(r);
    }

    bool Register() {
        HttpResponse r = Plain("POST", "/v1/installations", "");
        json j = json::parse(r.body, nullptr, false);
        if (r.status != 201 || !j.is_object() || !j.contains("installationId") || !j.contains("secret") ||
            !j["installationId"].is_string() || !j["secret"].is_string()) {
            Log::Warn("backend: registering this installation failed ({})",
                      r.status ? std::to_string(r.status) : r.error);
            return false;
        }
        credentials = {j["installationId"].get<std::string>(), j["secret"].get<std::string>()};
        MainThreadQueue::Instance().Post([store = store, c = credentials] {
            if (store) store(c);
        });
        Log::Info("backend: this installation is registered");
        return true;
    }

    // 0 on success, else the HTTP status (or -1 without an answer).
    int OpenSession() {
        sessionToken.clear();
        json body = {{"installationId", credentials.installationId}, {"secret", credentials.secret}};
        HttpResponse r = Plain("POST", "/v1/sessions", body.dump());
        json j = json::parse(r.body, nullptr, false);
        if (r.status == 200 && j.is_object() && j.contains("sessionToken") && j["sessionToken"].is_string()) {
            sessionToken = j["sessionToken"].get<std::string>();
            return 0;
        }
        return r.status ? r.status : -1;
    }

    bool EnsureSession() {
        if (!sessionToken.empty()) return true;
        if (credentials.installationId.empty() && !Register()) return false;
        int rc = OpenSession();
        if (rc == 401 && Register()) rc = OpenSession();  // the server forgot us: start again
        return rc == 0;
    }

    // One object request with the session; a refused session is renewed and the request
    // sent once more.
    HttpResponse Call(const std::string& method, const std::string& path, const std::string& body) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!EnsureSession()) {
                HttpResponse none;
                none.error = "no session";
                return none;
            }
            HttpRequest r;
            r.method = method;
            r.url = baseUrl + path;
            r.body = body;
            r.headers.emplace_back("Authorization", "Bearer " + sessionToken);
            HttpResponse res = http->Perform(r);
            if (res.status != 401) return res;
            sessionToken.clear();
        }
        HttpResponse refused;
        refused.status = 401;
        refused.error = "session refused";
        return refused;
    }
};

namespace {

std::string Describe(const HttpResponse& r) {
    if (r.status == 0) return "no answer: " + r.error;
    json j = json::parse(r.body, nullptr, false);
    std::string msg =
        j.is_object() && j.contains("error") && j["error"].is_string() ? j["error"].get<std::string>() : "";
    return "HTTP " + std::to_string(r.status) + (msg.empty() ? "" : ": " + msg);
}

}  // namespace

HttpBackendClient::HttpBackendClient(std::string baseUrl, InstallationCredentials stored,
                                     std::function<void(const InstallationCredentials&)> store)
    : state_(std::make_shared<State>()), http_(std::make_unique<HttpClient>()) {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
    state_->baseUrl = std::move(baseUrl);
    state_->credentials = std::move(stored);
    state_->store = std::move(store);
    state_->http = http_.get();
}

HttpBackendClient::~HttpBackendClient() {
    http_.reset();
}

std::string HttpBackendClient::Escape(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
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
    std::string sep = "?";
    if (std::string w = query.WhereJson(); !w.empty()) path += sep + "where=" + Escape(w), sep = "&";
    if (!query.orderField.empty()) path += sep + "order=" + Escape(query.OrderText()), sep = "&";
    if (query.limit > 0) path += sep + "limit=" + std::to_string(query.limit);
    http_->Submit([state = state_, path, cls = query.className, done = std::move(done)] {
        HttpResponse r = state->Call("GET", path, "");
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
    http_->Submit([state = state_, path, method, body = object.ChangedFieldsJson(), done = std::move(done)] {
        HttpResponse r = state->Call(method, path, body);
        BackendError error;
        if (r.status < 200 || r.status >= 300) error = Describe(r);
        MainThreadQueue::Instance().Post([done, error] {
            if (done) done(error);
        });
    });
}

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/afterlife/BackendClient.h"

class HttpClient;

// The backend on vorlane-server over HTTP. On first use the installation registers and
// receives an id and a secret (handed to `store`, which keeps them in the settings store
// under this server's address); with them it opens a session whose token goes with every
// request. An expired or refused session is renewed once per request. Only when the
// server answers that it does not know the installation does it register again, at most
// once per back-off interval, and the old credentials stay until the new ones have opened
// a session. The player's user id plays no part in this.
struct InstallationCredentials {
    std::string installationId;
    std::string secret;
};

struct HttpBackendOptions {
    std::string caFile;             // trusted authorities for https; empty: the system's
    long defaultTimeoutMs = 10000;  // a request without its own time-out
    // Registration back-off: the wait after the first re-registration, doubled after each
    // one up to the maximum.
    long registerBackoffMs = 30000;
    long registerBackoffMaxMs = 30 * 60 * 1000;
};

class HttpBackendClient : public BackendClient {
public:
    // `baseUrl`: "https://vorlane.example:8443". `stored`: the credentials this server issued
    // (empty: none yet). `store` runs on the main thread.
    HttpBackendClient(std::string baseUrl, InstallationCredentials stored,
                      std::function<void(const InstallationCredentials&)> store,
                      HttpBackendOptions options = {});
    ~HttpBackendClient() override;  // aborts the requests running

    void Find(const BackendQuery& query, FindCallback done) override;
    void Save(const BackendObject& object, SaveCallback done) override;

    // Percent-encodes a query component.
    static std::string Escape(const std::string& text);

    // The sign-in answer that means "register again": 401 from the session endpoint with the
    // code "unknown_installation" (or, from servers that send no code, any 401 there).
    static bool IsUnknownInstallation(int status, const std::string& body);

private:
    struct State;
    std::shared_ptr<State> state_;      // shared with the jobs running on http_'s workers
    std::unique_ptr<HttpClient> http_;  // destroyed first: its workers stop before state_ goes
};

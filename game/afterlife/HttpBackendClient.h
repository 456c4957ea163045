#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/afterlife/BackendClient.h"

class HttpClient;

// The backend on vorlane-server over HTTP. On first use the installation registers and
// receives an id and a secret (handed to `store`, which keeps them in the settings
// store); with them it opens a session whose token goes with every request. An expired or
// refused session is renewed once per request; an installation the server no longer
// knows registers again. The player's user id plays no part in this.
struct InstallationCredentials {
    std::string installationId;
    std::string secret;
};

class HttpBackendClient : public BackendClient {
public:
    // `baseUrl`: "http://127.0.0.1:8080". `store` runs on the main thread.
    HttpBackendClient(std::string baseUrl, InstallationCredentials stored,
                      std::function<void(const InstallationCredentials&)> store);
    ~HttpBackendClient() override;

    void Find(const BackendQuery& query, FindCallback done) override;
    void Save(const BackendObject& object, SaveCallback done) override;

    // Percent-encodes a query component.
    static std::string Escape(const std::string& text);

private:
    struct State;
    std::shared_ptr<State> state_;      // used on the worker thread only
    std::unique_ptr<HttpClient> http_;  // destroyed first: its worker stops before state_ goes
};

#pragma once

#include <filesystem>
#include <memory>

#include "engine/BackgroundWorker.h"
#include "game/afterlife/BackendClient.h"

// The backend without a server: the service's own storage and rules running in-process
// on a SQLite file in the user's data folder, on a background worker (a thread of its own
// on the desktop, the main loop between frames in the browser). An offline
// player meets the heroes registered from this installation.
class EmbeddedBackendClient : public BackendClient {
public:
    // Opens (creating when missing) the database file; throws std::runtime_error when it
    // cannot be used.
    explicit EmbeddedBackendClient(const std::filesystem::path& dbFile);
    ~EmbeddedBackendClient() override;

    void Find(const BackendQuery& query, FindCallback done) override;
    void Save(const BackendObject& object, SaveCallback done) override;

    static constexpr const char* kFileName = "backend.sqlite3";

private:
    struct Backend;
    std::shared_ptr<Backend> backend_;
    std::unique_ptr<BackgroundWorker> worker_;  // declared last: stops before the rest goes
};

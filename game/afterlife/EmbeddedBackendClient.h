#pragma once

#include <filesystem>
#include <memory>

#include "game/afterlife/BackendClient.h"

// The backend without a server: the service's own storage and rules running in-process
// on a SQLite file in the user's data folder, on a worker thread of its own. An offline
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
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

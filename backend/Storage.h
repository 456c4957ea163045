#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/BackendSchema.h"

// The storage of the online service: SQLite (one file) or PostgreSQL (one shared server).
// A Storage hands out connections; each connection is used by one thread at a time.
// Every statement is parameterised: values never become SQL text, and the column names
// come from BackendSchema only.
namespace backend {

enum class CompareOp { Equal, LessThan, GreaterThan };

struct Condition {
    int field;  // index into the class's fields
    CompareOp op;
    FieldValue value;  // an int64 or a string, matching the field's type
};

struct QuerySpec {
    const ClassDef* cls = nullptr;
    std::vector<Condition> where;
    int orderField = -1;  // -1: no order (newest first is not promised)
    bool descending = false;
    int limit = kMaxLimit;
};

enum class WriteStatus {
    Ok,
    NotFound,   // no such object
    Forbidden,  // the object belongs to another installation
    Conflict,   // a ranking entry for that user id exists already
    Banned,     // the user id or the installation is banned
};

struct InstallationRecord {
    std::int64_t id = 0;
    std::string secretHash;
    bool banned = false;
};

struct StorageStats {
    std::int64_t heroes = 0;
    std::int64_t rankingEntries = 0;
    std::int64_t installations = 0;
    std::int64_t bannedUsers = 0;
    std::int64_t hiddenHeroes = 0;
};

class StorageConnection {
public:
    virtual ~StorageConnection() = default;

    // Objects matching the query, hidden (banned) players' objects left out.
    virtual std::vector<StoredObject> Query(const QuerySpec& q) = 0;

    // Inserts a new object owned by `installation`; `values` in the class's field order
    // (unset entries stay NULL). On Ok, *out is the stored object.
    virtual WriteStatus Insert(const ClassDef& cls, std::int64_t installation,
                               const std::vector<FieldValue>& values, StoredObject* out) = 0;

    // Rewrites the given fields of an object that `installation` created.
    virtual WriteStatus Update(const ClassDef& cls, std::int64_t installation, const std::string& objectId,
                               const std::vector<std::pair<int, FieldValue>>& changes, StoredObject* out) = 0;

    virtual std::int64_t CreateInstallation(const std::string& secretHash) = 0;
    virtual std::optional<InstallationRecord> FindInstallation(std::int64_t id) = 0;

    // The key that signs session tokens; made once when the schema is created and shared
    // by every server process on the same database.
    virtual std::string SessionKey() = 0;

    // Moderation. Ban hides the user id's heroes and ranking entry from every query and
    // refuses writes that carry the user id or come from the installations that wrote it.
    // Both return false when nothing changed (already banned / not banned).
    virtual bool Ban(const std::string& userId) = 0;
    virtual bool Unban(const std::string& userId) = 0;
    virtual StorageStats Stats() = 0;
};

class Storage {
public:
    virtual ~Storage() = default;

    // "sqlite:FILE" (add "?synchronous=full" to sync the disk on every commit) or
    // "postgresql://..." / "postgres://..." / a libpq key=value string after "postgresql:". Creates or
    // migrates the schema. Throws std::runtime_error on an unusable address or database.
    static std::unique_ptr<Storage> Open(const std::string& url);

    virtual std::unique_ptr<StorageConnection> Connect() = 0;
    virtual int SchemaVersion() = 0;
    virtual const char* Kind() const = 0;  // "sqlite" or "postgresql"
};

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path);
std::unique_ptr<Storage> OpenPostgresStorage(const std::string& connectionString);

// Random material for ids and secrets, from the operating system's generator.
std::string RandomToken(std::size_t chars);  // [0-9A-Za-z]
std::int64_t NowMs();

}  // namespace backend

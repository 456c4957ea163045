#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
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

// Tokens asked of one shared rate bucket in a batch (see StorageConnection::TakeTokens).
struct TokenAsk {
    std::string key;  // the bucket
    int count = 1;    // tokens wanted
    int granted = 0;  // set by TakeTokens: how many of them were there to take
};

struct QuerySpec {
    const ClassDef* cls = nullptr;
    std::vector<Condition> where;
    int orderField = -1;  // -1: no order (newest first is not promised)
    bool descending = false;
    int limit = kMaxLimit;
    // The answer may come from a read replica (a little behind the primary); reads a
    // player must see their own writes in leave this false.
    bool mayBeStale = false;
};

enum class WriteStatus {
    Ok,
    NotFound,       // no such object
    Forbidden,      // the object belongs to another installation
    Conflict,       // a ranking entry for that user id exists already
    Banned,         // the user id or the installation is banned
    UserIdTaken,    // the user id belongs to another installation
    QuotaExceeded,  // the installation has registered its heroes for the day
    KeyReused,      // the request key came with a different request before
};

// A write the client may send again (a retry after no answer): the key it chose for the
// write, unique per installation, and a digest of the request. A repeat of a key that
// was stored answers the stored result without writing again; the key with another
// request answers KeyReused. Keys are kept for a day. Refusals are not stored: a repeat of
// a refused write is checked anew (nothing was written).
struct RequestKey {
    std::string key;  // empty: not keyed
    std::string fingerprint;
};

// Rules a write is checked against inside its transaction, so that they hold across
// connections and server processes.
struct WriteRules {
    int heroesPerDay = 0;  // heroes one installation may register in 24 hours (0: no limit)
};

// Thrown when a statement runs past the storage's time-out (or waits that long for a
// lock): the caller answers "try again later" instead of holding its thread.
class StorageTimeout : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StorageOptions {
    int statementTimeoutMs = 0;  // 0: statements may run as long as they take
    int connectTimeoutSec = 5;   // PostgreSQL: giving up on an unreachable server
    // PostgreSQL read replicas (connection strings) for queries that may be stale; each
    // answers only while it is at most maxReplicaLagMs behind the primary, else the primary
    // does.
    std::vector<std::string> readUrls;
    int maxReplicaLagMs = 1000;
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
    // A user id belongs to the installation that first wrote it (a hero or a ranking
    // entry); others get UserIdTaken. With a request key, a repeat answers the first
    // result (see RequestKey).
    virtual WriteStatus Insert(const ClassDef& cls, std::int64_t installation,
                               const std::vector<FieldValue>& values, StoredObject* out,
                               const WriteRules& rules = {}, const RequestKey& key = {}) = 0;

    // Rewrites the given fields of an object that `installation` created. A ranking
    // entry never goes down: an update with a lower Level than the stored one changes
    // nothing and still answers Ok (*out then carries the unchanged time).
    virtual WriteStatus Update(const ClassDef& cls, std::int64_t installation, const std::string& objectId,
                               const std::vector<std::pair<int, FieldValue>>& changes, StoredObject* out,
                               const RequestKey& key = {}) = 0;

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
    // Hides one object (a hero or a ranking entry) from every query, or shows it again;
    // false when no object has that id or it was already so.
    virtual bool Hide(const std::string& objectId, bool hide) = 0;

    // The statements this connection's database session holds prepared by name, as the
    // database lists them (none where statements go unnamed, and for SQLite).
    virtual std::vector<std::string> NamedStatements() { return {}; }

    // Takes tokens from buckets shared by every process on this database, each refilling
    // at `perSecond` up to `burst` from its last use (a new bucket starts full), in one
    // transaction: each ask's `granted` is set to the tokens it got, at most its `count`.
    // The asks name distinct buckets. Throws when the storage fails (nothing is granted).
    virtual void TakeTokens(double perSecond, double burst, std::vector<TokenAsk>& asks) = 0;
};

class Storage {
public:
    virtual ~Storage() = default;

    // "sqlite:FILE" (add "?synchronous=full" to sync the disk on every commit) or
    // "postgresql://..." / "postgres://..." / a libpq key=value string after "postgresql:". Creates or
    // migrates the schema. Throws std::runtime_error on an unusable address or database.
    static std::unique_ptr<Storage> Open(const std::string& url, const StorageOptions& options = {});

    virtual std::unique_ptr<StorageConnection> Connect() = 0;
    virtual int SchemaVersion() = 0;
    virtual const char* Kind() const = 0;  // "sqlite" or "postgresql"
};

// How long a stored request key is kept.
inline constexpr std::int64_t kRequestKeyLifetimeMs = 24 * 3600 * 1000;

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path, const StorageOptions& options);
std::unique_ptr<Storage> OpenPostgresStorage(const std::string& connectionString,
                                             const StorageOptions& options);

// True when `changes` would set the stored Level (`stored`) of a ranking entry lower.
bool LowersLevel(const ClassDef& cls, const std::vector<std::pair<int, FieldValue>>& changes,
                 std::optional<std::int64_t> stored);

// A PostgreSQL URL that names several hosts ("postgresql://u@h1:5432,h2:5432/db?...") as
// one URL per host, without target_session_attrs (the storage finds the primary itself:
// through a pooler, the read-only state libpq is told at login may be an earlier server's);
// anything else comes back as it is. *askedPrimary: the address asked for a writable host.
std::vector<std::string> SplitPgHosts(const std::string& url, bool* askedPrimary);

// Random material for ids and secrets, from the operating system's generator.
std::string RandomToken(std::size_t chars);  // [0-9A-Za-z]
std::int64_t NowMs();

}  // namespace backend

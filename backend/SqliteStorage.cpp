/*
 * Keeps the game's objects, installations, bans, retry keys and rate buckets in one SQLite file.
 * Opening the storage first migrates the schema, and then hands out connections, each with its own
 * database handle, statement cache and deadline, while the path, options and write mutex are
 * shared. Object reads run straight on the handle, but writes first take the process-wide mutex
 * and then SQLite's own write lock. A transaction that is not committed is rolled back when it
 * goes out of scope, and the write methods use that to refuse a request without leaving traces. A
 * public operation that has a time limit sets its deadline before waiting for a lock, so the wait
 * and the statements share one time allowance.
 */
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "backend/SqlText.h"
#include "backend/Storage.h"

namespace backend {
namespace {

using sql::Dialect;

struct DbCloser {
    // The _v2 close accepts a handle that still has unfinalized statements and frees it once the
    // last of them is gone.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

using SteadyClock = std::chrono::steady_clock;

// An interrupted statement (the progress handler saw the deadline pass) or a lock wait
// that gave up is a time-out; anything else is a storage failure.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    // The low byte is SQLite's primary result code; extended codes add detail in the higher bits.
    // For instance 517 (a busy snapshot) masks to 5, which is SQLITE_BUSY, so it still counts as a
    // time-out.
    int code = sqlite3_errcode(db) & 0xff;
    if (code == SQLITE_INTERRUPT || code == SQLITE_BUSY)
        throw StorageTimeout(what + ": the statement ran past its time-out");
    throw std::runtime_error(what + ": " + sqlite3_errmsg(db));
}

// What the connections of one storage share: the file, its durability setting and the
// lock that lets one writer at a time into the file. Writers of this process queue on the
// lock and wake the moment it is free; SQLite's own busy wait (which sleeps in steps) is
// left for writers of other processes.
struct SqliteShared {
    std::string path;
    bool fullSync = false;
    StorageOptions options;
    std::timed_mutex writeMutex;
};

// The deadline of the statement a connection runs now; max() when there is none.
struct Deadline {
    // A plain value needs no lock here: SQLite calls the busy and progress handlers on the very
    // thread that is running the statement.
    SteadyClock::time_point at = SteadyClock::time_point::max();
    // The first test spares a clock read when no deadline is set.
    bool Passed() const { return at != SteadyClock::time_point::max() && SteadyClock::now() >= at; }
};

DbPtr OpenDb(const SqliteShared& shared, Deadline* deadline) {
    const std::string& path = shared.path;
    // SQLite's allocation statistics take one process-wide lock per allocation, which
    // serialises all server threads; nothing reads them. (Only possible before SQLite's
    // first use in the process; later it is a harmless no-op.)
    static const bool kStatsOff = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)kStatsOff;
    sqlite3* raw = nullptr;
    // NOMUTEX drops SQLite's per-connection lock, so a handle must not be used by two threads at
    // the same time.
    int rc = sqlite3_open_v2(path.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before the result is checked, because SQLite usually returns a handle even when
    // opening fails, and that handle must be closed too. It is null only when memory for it ran
    // out.
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        throw std::runtime_error("cannot open " + path + ": " +
                                 (raw ? sqlite3_errmsg(raw) : "out of memory"));
    }
    // Waiting for a lock: SQLite's own timeout sleeps in steps of up to 100 ms, which many
    // readers beside a busy writer hit all the time (they briefly contend for the log's
    // read marks). Yield first, then nap 0.2 ms, and give up at the statement's deadline
    // (without one, after about 10 s).
    sqlite3_busy_handler(
        raw,
        [](void* arg, int count) -> int {
            const Deadline& d = *static_cast<const Deadline*>(arg);
            // Returning 0 stops the retries; the waiting call then ends with SQLITE_BUSY, which
            // Fail turns into a StorageTimeout.
            if (d.Passed()) return 0;
            if (count < 200) {
                std::this_thread::yield();
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            // With a deadline only the check above ends the wait. Without one the count does: 200
            // yields and then 49,800 naps of 0.2 ms come to roughly 10 s.
            return d.at != SteadyClock::time_point::max() || count < 50000 ? 1 : 0;
        },
        deadline);
    // A statement past its deadline is interrupted (checked every few thousand steps of
    // SQLite's machine, a few microseconds apart).
    if (shared.options.statementTimeoutMs > 0) {
        // A non-zero return makes the running statement end with SQLITE_INTERRUPT. With no
        // time-out configured the handler is not installed at all, so statements don't pay for the
        // checks.
        sqlite3_progress_handler(
            raw, 4000, [](void* arg) -> int { return static_cast<const Deadline*>(arg)->Passed() ? 1 : 0; },
            deadline);
    }
    // WAL lets readers run beside the one writer. synchronous=NORMAL: a commit is in the
    // log before it is acknowledged, so it survives the server process being stopped or
    // killed; only a power cut may take the last commits back. synchronous=FULL (the
    // "?synchronous=full" address suffix) also survives that, at one disk sync per commit.
    // Each connection keeps a 32 MiB page cache. (A memory map was tried: every write
    // then made the readers' maps be torn down and rebuilt.)
    for (const char* pragma : {"PRAGMA journal_mode=WAL",
                               shared.fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                               "PRAGMA foreign_keys=ON", "PRAGMA cache_size=-32768"}) {
        // The journal mode is remembered in the file, but the other three settings belong to the
        // connection and have to be made again at each open.
        if (sqlite3_exec(raw, pragma, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(raw, pragma);
    }
    return db;
}

// One database handle with its cached statements, for use by one thread at a time. Methods borrow
// statements from the cache and must reset them when done, since a SELECT left half-read keeps its
// read snapshot open.
class SqliteConnection : public StorageConnection {
public:
    explicit SqliteConnection(std::shared_ptr<SqliteShared> shared)
        : shared_(std::move(shared)),
          deadline_(std::make_unique<Deadline>()),
          db_(OpenDb(*shared_, deadline_.get())) {}

    // Takes no write mutex, because WAL readers don't block the writer. Condition values are bound
    // rather than pasted, so queries of the same shape share a cached statement; the limit is part
    // of the text, so each different limit has its own.
    std::vector<StoredObject> Query(const QuerySpec& q) override {
        Timed timed(*this);
        std::vector<FieldValue> params;
        std::string text = sql::QueryText(q, &params);
        sqlite3_stmt* s = Prepare(text);
        // SQLite numbers parameters from 1, so params[0] goes to ?1, matching the order in which
        // QueryText appended them.
        for (std::size_t i = 0; i < params.size(); ++i) Bind(s, static_cast<int>(i + 1), params[i]);
        std::vector<StoredObject> out;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.push_back(ReadObject(s, *q.cls));
        // The loop also ends on an error, so the last code is checked here; otherwise a failed
        // query would return a cut-off list as if it were complete.
        Done(s, rc, "query");
        return out;
    }

    // Checks and insert share one transaction. Each early return leaves it uncommitted, so a
    // refused insert also gives up the request key and the user id it had just claimed, and a
    // retry with the same key is judged afresh. `values` must hold one entry per class field, in
    // class order.
    WriteStatus Insert(const ClassDef& cls, std::int64_t installation, const std::vector<FieldValue>& values,
                       StoredObject* out, const WriteRules& rules, const RequestKey& key) override {
        Timed timed(*this);
        Transaction tx(*this);
        // Comes before the other checks so that a repeated request gets its first answer, even if
        // the quota has been used up since.
        if (ClaimKey(installation, key)) return StoredResult(installation, key, out);
        const int userField = cls.userIdField;
        // Null when the field holds no text; the user ban and ownership checks then have nothing
        // to test, but the installation is still checked.
        const std::string* userId = std::get_if<std::string>(&values[static_cast<std::size_t>(userField)]);
        if (WriteStatus w = CheckWriter(installation, userId); w != WriteStatus::Ok) return w;
        if (userId) {
            if (WriteStatus w = ClaimUserId(installation, *userId); w != WriteStatus::Ok) return w;
        }
        // Compares addresses, so the caller must pass the object HeroClass() refers to; a copy
        // would escape the quota. A limit of zero or less turns the quota off.
        if (&cls == &HeroClass() && rules.heroesPerDay > 0) {
            sqlite3_stmt* c =
                Prepare("SELECT COUNT(*) FROM hero_data WHERE installation = ?1 AND created_at > ?2");
            sqlite3_bind_int64(c, 1, installation);
            // A sliding window of the last 24 hours, not a calendar day.
            sqlite3_bind_int64(c, 2, NowMs() - 24 * 3600 * 1000);
            int rc = sqlite3_step(c);
            std::int64_t n = rc == SQLITE_ROW ? sqlite3_column_int64(c, 0) : 0;
            Done(c, rc, "hero quota");
            // The count excludes the hero being added: with a limit of 3, a count of 2 lets the
            // third one in and a count of 3 refuses the next. Hidden heroes count as well.
            if (n >= rules.heroesPerDay) return WriteStatus::QuotaExceeded;
        }

        StoredObject obj;
        obj.objectId = RandomToken(16);
        obj.createdAtMs = obj.updatedAtMs = NowMs();
        obj.values = values;
        sqlite3_stmt* s = Prepare(sql::InsertText(cls));
        sqlite3_bind_text(s, 1, obj.objectId.c_str(), static_cast<int>(obj.objectId.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, installation);
        sqlite3_bind_int64(s, 3, obj.createdAtMs);
        sqlite3_bind_int64(s, 4, obj.updatedAtMs);
        // The first four parameters are the fixed columns, so values[0] goes to ?5, as InsertText
        // numbers them.
        for (std::size_t i = 0; i < values.size(); ++i) Bind(s, static_cast<int>(i + 5), values[i]);
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        // A broken unique rule, such as a second ranking entry for one user id, is an answer for
        // the caller and not a storage failure.
        if (rc == SQLITE_CONSTRAINT) return WriteStatus::Conflict;
        if (rc != SQLITE_DONE) Fail(db_.get(), "insert");
        *out = std::move(obj);
        // Stored in the same transaction as the object, so a crash leaves both or neither, and a
        // retry can't create a second object.
        StoreResult(installation, key, *out);
        tx.Commit();
        return WriteStatus::Ok;
    }

    // Looks the row up and changes it under one write lock, so the owner, hidden flag and level
    // that were checked can't change before the UPDATE. As in Insert, a refusal rolls the claimed
    // key back.
    WriteStatus Update(const ClassDef& cls, std::int64_t installation, const std::string& objectId,
                       const std::vector<std::pair<int, FieldValue>>& changes, StoredObject* out,
                       const RequestKey& key) override {
        Timed timed(*this);
        Transaction tx(*this);
        if (ClaimKey(installation, key)) return StoredResult(installation, key, out);
        std::string sel = std::string("SELECT installation, user_id, hidden, level, updated_at FROM ") +
                          cls.table + " WHERE object_id = ?1";
        sqlite3_stmt* s = Prepare(sel);
        sqlite3_bind_text(s, 1, objectId.c_str(), static_cast<int>(objectId.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW) {
            Done(s, rc, "update lookup");
            return WriteStatus::NotFound;
        }
        std::int64_t owner = sqlite3_column_int64(s, 0);
        // Copied out because SQLite's text pointer is no longer valid after the reset below.
        std::string userId = ColumnText(s, 1);
        bool hidden = sqlite3_column_int(s, 2) != 0;
        std::optional<std::int64_t> level;
        // Keeps a missing level apart from a level of 0, which sqlite3_column_int64 alone would
        // not do.
        if (sqlite3_column_type(s, 3) != SQLITE_NULL) level = sqlite3_column_int64(s, 3);
        std::int64_t updatedAt = sqlite3_column_int64(s, 4);
        sqlite3_reset(s);
        // Tested before ownership, so a hidden object looks absent even to the installation that
        // owns it. Both marks count: 1 from a ban and 2 from a moderator.
        if (hidden) return WriteStatus::NotFound;
        if (owner != installation) return WriteStatus::Forbidden;
        if (WriteStatus w = CheckWriter(installation, &userId); w != WriteStatus::Ok) return w;
        // Such a change is dropped whole, yet answered with Ok and the old update time. The answer
        // is still stored under the key, so a retry hears the same.
        if (LowersLevel(cls, changes, level)) {
            out->objectId = objectId;
            out->updatedAtMs = updatedAt;
            StoreResult(installation, key, *out);
            tx.Commit();
            return WriteStatus::Ok;
        }

        std::int64_t now = NowMs();
        sqlite3_stmt* u = Prepare(sql::UpdateText(cls, changes));
        sqlite3_bind_int64(u, 1, now);
        sqlite3_bind_text(u, 2, objectId.c_str(), static_cast<int>(objectId.size()), SQLITE_TRANSIENT);
        // ?1 and ?2 are the time and the object id, so two changes take ?3 and ?4. This loop must
        // walk `changes` in the same order as UpdateText.
        int n = 3;
        for (const auto& [field, value] : changes) Bind(u, n++, value);
        rc = sqlite3_step(u);
        sqlite3_reset(u);
        if (rc == SQLITE_CONSTRAINT) return WriteStatus::Conflict;
        if (rc != SQLITE_DONE) Fail(db_.get(), "update");
        out->objectId = objectId;
        out->updatedAtMs = now;
        StoreResult(installation, key, *out);
        tx.Commit();
        return WriteStatus::Ok;
    }

    // A single INSERT is its own transaction in SQLite, so only the process mutex is taken here,
    // to queue with the other writers.
    std::int64_t CreateInstallation(const std::string& secretHash) override {
        Timed timed(*this);
        std::unique_lock lock(shared_->writeMutex, std::defer_lock);
        Lock(lock);
        sqlite3_stmt* s = Prepare("INSERT INTO installations (secret_hash, created_at) VALUES (?1, ?2)");
        sqlite3_bind_text(s, 1, secretHash.c_str(), static_cast<int>(secretHash.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, NowMs());
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) Fail(db_.get(), "create installation");
        // The last row id is kept per connection, so inserts made through other connections don't
        // affect it.
        return sqlite3_last_insert_rowid(db_.get());
    }

    std::optional<InstallationRecord> FindInstallation(std::int64_t id) override {
        Timed timed(*this);
        sqlite3_stmt* s = Prepare("SELECT secret_hash, banned FROM installations WHERE id = ?1");
        sqlite3_bind_int64(s, 1, id);
        int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW) {
            Done(s, rc, "find installation");
            return std::nullopt;
        }
        InstallationRecord r{id, ColumnText(s, 0), sqlite3_column_int(s, 1) != 0};
        sqlite3_reset(s);
        return r;
    }

    // Reads the row that Migrate writes with schema version 1. It sets no deadline, so a lock wait
    // is bounded only by the busy handler's count.
    std::string SessionKey() override {
        sqlite3_stmt* s = Prepare("SELECT key_hex FROM session_key WHERE id = 1");
        int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW) {
            Done(s, rc, "session key");
            throw std::runtime_error("the database has no session key");
        }
        std::string key = ColumnText(s, 0);
        sqlite3_reset(s);
        return key;
    }

    bool Ban(const std::string& userId) override { return SetBan(userId, true); }
    bool Unban(const std::string& userId) override { return SetBan(userId, false); }

    // Moves rows only between 0 and 2. A row hidden by a ban (1) matches neither direction, so
    // lifting a moderator's hide can't reveal a banned user's object. Returns false when no row
    // changed, be it an unknown id or one already in that state.
    bool Hide(const std::string& objectId, bool hide) override {
        Timed timed(*this);
        Transaction tx(*this);
        int changed = 0;
        for (const ClassDef* cls : AllClasses()) {
            sqlite3_stmt* s =
                Prepare(std::string("UPDATE ") + cls->table + " SET hidden = " + (hide ? "2" : "0") +
                        " WHERE object_id = ?1 AND hidden = " + (hide ? "0" : "2"));
            sqlite3_bind_text(s, 1, objectId.c_str(), static_cast<int>(objectId.size()), SQLITE_TRANSIENT);
            int rc = sqlite3_step(s);
            sqlite3_reset(s);
            if (rc != SQLITE_DONE) Fail(db_.get(), "hide");
            // Must be read before the next statement runs, as it counts only the latest one.
            changed += sqlite3_changes(db_.get());
        }
        tx.Commit();
        return changed > 0;
    }

    // Each token by the one-token statement, all in one transaction.
    void TakeTokens(double perSecond, double burst, std::vector<TokenAsk>& asks) override {
        Timed timed(*this);
        Transaction tx(*this);
        sqlite3_stmt* s = Prepare(sql::TakeTokenText());
        // One timestamp for the whole batch, so the buckets refill up to the same instant and
        // repeated takes within the loop add nothing.
        const std::int64_t now = NowMs();
        for (TokenAsk& a : asks) {
            a.granted = 0;
            sqlite3_bind_text(s, 1, a.key.c_str(), static_cast<int>(a.key.size()), SQLITE_TRANSIENT);
            // The statement works in milliseconds: 5 tokens a second become 0.005 per millisecond,
            // or one token every 200 ms.
            sqlite3_bind_double(s, 2, perSecond / 1000.0);
            sqlite3_bind_double(s, 3, burst);
            sqlite3_bind_int64(s, 4, now);
            // Runs the statement once per token and stops at the first refusal. For a new bucket
            // with burst 3 and a count of 5, the balance goes 2, 1, 0, the fourth run returns no
            // row, and granted ends at 3.
            while (a.granted < a.count) {
                int rc = sqlite3_step(s);
                // The reset keeps the bindings for the next round. It doesn't undo the take
                // either: SQLite makes the changes of a RETURNING statement before it hands out
                // the first row.
                Done(s, rc, "rate bucket");
                if (rc != SQLITE_ROW) break;
                ++a.granted;
            }
        }
        tx.Commit();
    }

    // The counts are separate statements outside a transaction, so with writers active they may
    // come from slightly different moments. No deadline applies.
    StorageStats Stats() override {
        StorageStats st;
        st.heroes = Count("SELECT COUNT(*) FROM hero_data");
        st.hiddenHeroes = Count("SELECT COUNT(*) FROM hero_data WHERE hidden <> 0");
        st.rankingEntries = Count("SELECT COUNT(*) FROM ranking_data");
        st.installations = Count("SELECT COUNT(*) FROM installations");
        st.bannedUsers = Count("SELECT COUNT(*) FROM bans");
        return st;
    }

    // Runs the migrations not applied yet, under the write lock.
    int Migrate() {
        // The version is read only once the write lock is held, so when two processes open a new
        // file together, the second waits and then finds the work done. A failure in any step
        // rolls back the whole run. No deadline is set, so a long migration isn't interrupted.
        Transaction tx(*this);
        Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        int version = static_cast<int>(Count("SELECT COALESCE(MAX(version), 0) FROM schema_version"));
        auto steps = sql::Migrations(Dialect::Sqlite);
        // steps[v] leads to version v + 1: a file at version 3 runs steps[3] and steps[4] and
        // records 4 and 5. A step with no statements for SQLite is recorded too, which keeps
        // version numbers equal across dialects.
        for (std::size_t v = static_cast<std::size_t>(version); v < steps.size(); ++v) {
            for (const std::string& stmt : steps[v]) Exec(stmt);
            // The key is made once, right after its table, so later starts of the server find the
            // same one.
            if (v == 0) {
                std::string key = RandomToken(64);
                sqlite3_stmt* s = Prepare("INSERT INTO session_key (id, key_hex) VALUES (1, ?1)");
                sqlite3_bind_text(s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                int rc = sqlite3_step(s);
                sqlite3_reset(s);
                if (rc != SQLITE_DONE) Fail(db_.get(), "session key");
            }
            sqlite3_stmt* s = Prepare("INSERT INTO schema_version (version) VALUES (?1)");
            sqlite3_bind_int64(s, 1, static_cast<std::int64_t>(v + 1));
            int rc = sqlite3_step(s);
            sqlite3_reset(s);
            if (rc != SQLITE_DONE) Fail(db_.get(), "schema version");
            spdlog::info("storage: sqlite schema migrated to version {}", v + 1);
        }
        tx.Commit();
        return static_cast<int>(steps.size());
    }

    int Version() { return static_cast<int>(Count("SELECT COALESCE(MAX(version), 0) FROM schema_version")); }

private:
    // Sets the deadline of one operation from the storage's statement time-out.
    class Timed {
    public:
        // Must be created before the Transaction or the lock, since Lock reads the deadline. The
        // time covers the whole operation, not each statement. Operations must not nest, as the
        // inner one would clear the outer one's deadline when it ends.
        explicit Timed(SqliteConnection& c) : d_(*c.deadline_) {
            int ms = c.shared_->options.statementTimeoutMs;
            d_.at =
                ms > 0 ? SteadyClock::now() + std::chrono::milliseconds(ms) : SteadyClock::time_point::max();
        }
        ~Timed() { d_.at = SteadyClock::time_point::max(); }

    private:
        Deadline& d_;
    };

    // Waits for this process's write lock until the deadline.
    void Lock(std::unique_lock<std::timed_mutex>& lock) {
        if (deadline_->at == SteadyClock::time_point::max()) {
            lock.lock();
        } else if (!lock.try_lock_until(deadline_->at)) {
            throw StorageTimeout("waited past the time-out for the write lock");
        }
    }

    // BEGIN IMMEDIATE takes the write lock up front, so two writers wait for each other
    // (busy timeout) instead of failing half-way.
    class Transaction {
    public:
        // Takes the process mutex first and the file's lock second. If BEGIN fails, the destructor
        // doesn't run and there is nothing to roll back, but the already built lock_ member still
        // frees the mutex.
        explicit Transaction(SqliteConnection& c) : c_(c), lock_(c.shared_->writeMutex, std::defer_lock) {
            c_.Lock(lock_);
            c_.Exec("BEGIN IMMEDIATE");
        }
        ~Transaction() {
            // Calls SQLite directly instead of Exec, because an exception must not leave a
            // destructor. The mutex is freed after this body, so the next writer of this process
            // finds the file lock already released.
            if (!done_) sqlite3_exec(c_.db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
        void Commit() {
            c_.Exec("COMMIT");
            // Reached only if COMMIT succeeded; a failed one throws and leaves the rollback to the
            // destructor.
            done_ = true;
        }

    private:
        SqliteConnection& c_;
        std::unique_lock<std::timed_mutex> lock_;
        bool done_ = false;
    };

    // Claims a request key inside the write's transaction; true when it was there already
    // (the write is a repeat).
    bool ClaimKey(std::int64_t installation, const RequestKey& key) {
        // An empty key marks a write that isn't keyed, so it is never a repeat.
        if (key.key.empty()) return false;
        sqlite3_stmt* s = Prepare(sql::ClaimKeyText());
        sqlite3_bind_int64(s, 1, installation);
        sqlite3_bind_text(s, 2, key.key.c_str(), static_cast<int>(key.key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, key.fingerprint.c_str(), static_cast<int>(key.fingerprint.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 4, NowMs());
        int rc = sqlite3_step(s);
        Done(s, rc, "request key");
        // With ON CONFLICT DO NOTHING, no changed row means this installation had used the key
        // before. Whether the request was the same is left to StoredResult.
        return sqlite3_changes(db_.get()) == 0;
    }

    // Call it only after ClaimKey returned true, in the same transaction. The write lock means the
    // first write has already committed, so the row holds its real result and not the blank one of
    // the claim. A different fingerprint means the key was used for another request and gives
    // KeyReused.
    WriteStatus StoredResult(std::int64_t installation, const RequestKey& key, StoredObject* out) {
        sqlite3_stmt* s = Prepare(sql::StoredKeyText());
        sqlite3_bind_int64(s, 1, installation);
        sqlite3_bind_text(s, 2, key.key.c_str(), static_cast<int>(key.key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW) {
            Done(s, rc, "request key");
            throw std::runtime_error("sqlite: a claimed request key has no row");
        }
        const bool same = ColumnText(s, 0) == key.fingerprint;
        out->objectId = ColumnText(s, 1);
        out->createdAtMs = sqlite3_column_int64(s, 2);
        out->updatedAtMs = sqlite3_column_int64(s, 3);
        sqlite3_reset(s);
        return same ? WriteStatus::Ok : WriteStatus::KeyReused;
    }

    void StoreResult(std::int64_t installation, const RequestKey& key, const StoredObject& o) {
        if (key.key.empty()) return;
        sqlite3_stmt* s = Prepare(sql::KeyResultText());
        sqlite3_bind_int64(s, 1, installation);
        sqlite3_bind_text(s, 2, key.key.c_str(), static_cast<int>(key.key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, o.objectId.c_str(), static_cast<int>(o.objectId.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 4, o.createdAtMs);
        sqlite3_bind_int64(s, 5, o.updatedAtMs);
        Done(s, sqlite3_step(s), "request key");
        // Old keys are cleared on this connection's 1000th, 2000th and so on keyed write, inside
        // that write's transaction, which spreads the cost without a separate job.
        if (++keyedWrites_ % 1000 == 0) {
            sqlite3_stmt* p = Prepare(sql::PurgeKeysText());
            sqlite3_bind_int64(p, 1, NowMs() - kRequestKeyLifetimeMs);
            Done(p, sqlite3_step(p), "request key purge");
        }
    }

    // Returns a cached statement with its old bindings cleared, so a parameter left unbound is
    // NULL and not a value from an earlier call. The cache keeps ownership, and the pointer may
    // die at a later Prepare that empties the cache, so finish with one statement before asking
    // for the next.
    sqlite3_stmt* Prepare(const std::string& text) {
        auto it = cache_.find(text);
        if (it != cache_.end()) {
            sqlite3_reset(it->second.get());
            sqlite3_clear_bindings(it->second.get());
            return it->second.get();
        }
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(db_.get(), text.c_str(), static_cast<int>(text.size()),
                               SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
            Fail(db_.get(), "prepare");
        }
        // The check comes before the insertion, so the cache peaks at 257 statements; the next new
        // text empties it and starts again at one.
        if (cache_.size() > 256) cache_.clear();  // query shapes are few; never grow without bound
        return cache_.emplace(text, StmtPtr(raw)).first->second.get();
    }

    void Exec(const std::string& text) {
        if (sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(db_.get(), text);
    }

    std::int64_t Count(const std::string& text) {
        sqlite3_stmt* s = Prepare(text);
        int rc = sqlite3_step(s);
        std::int64_t n = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
        // Ending without a row gives 0, while an error throws.
        if (rc != SQLITE_ROW) Done(s, rc, "count");
        sqlite3_reset(s);
        return n;
    }

    // Resets before throwing, so the cached statement is left ready for its next use. The reset
    // reports the failed step's error again, so Fail can still read it from the handle. Both a row
    // and a normal end count as success.
    void Done(sqlite3_stmt* s, int rc, const char* what) {
        sqlite3_reset(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(db_.get(), what);
    }

    static void Bind(sqlite3_stmt* s, int i, const FieldValue& v) {
        if (auto* n = std::get_if<std::int64_t>(&v)) {
            sqlite3_bind_int64(s, i, *n);
        } else if (auto* t = std::get_if<std::string>(&v)) {
            sqlite3_bind_text(s, i, t->c_str(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
        } else if (auto* l = std::get_if<std::vector<std::int64_t>>(&v)) {
            std::string text = EncodeIntList(*l);
            // SQLITE_TRANSIENT makes SQLite copy the bytes now; `text` is gone by the time the
            // statement is stepped.
            sqlite3_bind_text(s, i, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        } else {
            // A value that holds none of the three types is stored as NULL, which ReadObject
            // leaves unset again.
            sqlite3_bind_null(s, i);
        }
    }

    static std::string ColumnText(sqlite3_stmt* s, int col) {
        // The text has to be fetched before its byte count, so that the count describes the
        // converted text. Using the count also keeps embedded zero bytes. NULL becomes an empty
        // string.
        const unsigned char* t = sqlite3_column_text(s, col);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<std::size_t>(sqlite3_column_bytes(s, col)))
                 : std::string();
    }

    static StoredObject ReadObject(sqlite3_stmt* s, const ClassDef& cls) {
        StoredObject o;
        o.objectId = ColumnText(s, 0);
        o.createdAtMs = sqlite3_column_int64(s, 1);
        o.updatedAtMs = sqlite3_column_int64(s, 2);
        o.values.resize(cls.fields.size());
        for (std::size_t i = 0; i < cls.fields.size(); ++i) {
            // Skips the id and the two times that SelectColumns puts first, so fields[0] is read
            // from column 3.
            int col = static_cast<int>(i + 3);
            if (sqlite3_column_type(s, col) == SQLITE_NULL) continue;
            switch (cls.fields[i].type) {
                case FieldType::Int:
                    o.values[i] = static_cast<std::int64_t>(sqlite3_column_int64(s, col));
                    break;
                case FieldType::Text:
                    o.values[i] = ColumnText(s, col);
                    break;
                case FieldType::IntList: {
                    std::vector<std::int64_t> l;
                    // A list that can't be decoded is left unset and doesn't fail the whole read.
                    if (DecodeIntList(ColumnText(s, col), &l)) o.values[i] = std::move(l);
                    break;
                }
            }
        }
        return o;
    }

    // The outer SELECT yields one row in any case. An installation that doesn't exist shows as
    // NULL in the first column and is Forbidden; a ban on either the installation or the user id
    // gives Banned. With a null userId the comparison is never true, so only the installation
    // counts.
    WriteStatus CheckWriter(std::int64_t installation, const std::string* userId) {
        sqlite3_stmt* s = Prepare(
            "SELECT (SELECT banned FROM installations WHERE id = ?1),"
            " CASE WHEN EXISTS (SELECT 1 FROM bans WHERE user_id = ?2) THEN 1 ELSE 0 END");
        sqlite3_bind_int64(s, 1, installation);
        if (userId) {
            sqlite3_bind_text(s, 2, userId->c_str(), static_cast<int>(userId->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(s, 2);
        }
        int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW) Done(s, rc, "writer check");
        bool known = sqlite3_column_type(s, 0) != SQLITE_NULL;
        bool banned = sqlite3_column_int(s, 0) != 0 || sqlite3_column_int(s, 1) != 0;
        sqlite3_reset(s);
        if (!known) return WriteStatus::Forbidden;
        return banned ? WriteStatus::Banned : WriteStatus::Ok;
    }

    // Records the first installation to write `userId`; another one is refused.
    WriteStatus ClaimUserId(std::int64_t installation, const std::string& userId) {
        sqlite3_stmt* s =
            Prepare("INSERT INTO user_owners (user_id, installation) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
        sqlite3_bind_text(s, 1, userId.c_str(), static_cast<int>(userId.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, installation);
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) Fail(db_.get(), "user id owner");
        // A row was added, so the user id had no owner until now.
        if (sqlite3_changes(db_.get()) > 0) return WriteStatus::Ok;
        sqlite3_stmt* q = Prepare("SELECT installation FROM user_owners WHERE user_id = ?1");
        sqlite3_bind_text(q, 1, userId.c_str(), static_cast<int>(userId.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(q);
        std::int64_t owner = rc == SQLITE_ROW ? sqlite3_column_int64(q, 0) : 0;
        Done(q, rc, "user id owner");
        // If installation 7 owns the id, a further insert from 7 hits the conflict and passes
        // here, while one from 9 gets UserIdTaken.
        return owner == installation ? WriteStatus::Ok : WriteStatus::UserIdTaken;
    }

    // The bans row decides: if it was already there, or already gone, nothing else is touched and
    // false is returned.
    bool SetBan(const std::string& userId, bool ban) {
        Timed timed(*this);
        Transaction tx(*this);
        sqlite3_stmt* s =
            Prepare(ban ? "INSERT INTO bans (user_id, created_at) VALUES (?1, ?2) ON CONFLICT DO NOTHING"
                        : "DELETE FROM bans WHERE user_id = ?1");
        sqlite3_bind_text(s, 1, userId.c_str(), static_cast<int>(userId.size()), SQLITE_TRANSIENT);
        // The DELETE has only one parameter, so the time is bound just for a ban.
        if (ban) sqlite3_bind_int64(s, 2, NowMs());
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) Fail(db_.get(), "ban");
        if (sqlite3_changes(db_.get()) == 0) return false;
        // The order matters. When a ban is lifted, the last statement frees an installation only
        // if it has no rows left with hidden = 1, so this user's rows must be shown again first.
        for (const std::string& stmt : sql::BanStatements(ban)) {
            sqlite3_stmt* u = Prepare(stmt);
            sqlite3_bind_text(u, 1, userId.c_str(), static_cast<int>(userId.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(u);
            sqlite3_reset(u);
            if (rc != SQLITE_DONE) Fail(db_.get(), "ban");
        }
        tx.Commit();
        return true;
    }

private:
    // Shared ownership lets a connection outlive the storage that created it.
    std::shared_ptr<SqliteShared> shared_;
    std::unique_ptr<Deadline> deadline_;  // the handlers hold its address
    // Declared after deadline_, so the handle is closed before the deadline its handlers point to
    // is destroyed.
    DbPtr db_;
    // Declared after db_, so the statements are finalized before the handle is closed.
    std::unordered_map<std::string, StmtPtr> cache_;
    std::uint64_t keyedWrites_ = 0;
};

class SqliteStorage : public Storage {
public:
    // Strips the optional suffix, so "game.db?synchronous=full" opens "game.db" with full sync.
    // The options, sync setting and path must be in place before the first connection, because
    // OpenDb reads them.
    SqliteStorage(std::string path, const StorageOptions& options)
        : shared_(std::make_shared<SqliteShared>()) {
        shared_->options = options;
        const std::string kFull = "?synchronous=full";
        if (path.size() > kFull.size() &&
            path.compare(path.size() - kFull.size(), kFull.size(), kFull) == 0) {
            path.resize(path.size() - kFull.size());
            shared_->fullSync = true;
        }
        shared_->path = std::move(path);
        // A short-lived connection brings the schema up to date before Connect can be called, so
        // later connections can rely on the tables being there.
        SqliteConnection c(shared_);
        c.Migrate();
    }
    std::unique_ptr<StorageConnection> Connect() override {
        return std::make_unique<SqliteConnection>(shared_);
    }
    // Opens a connection just for this and reports what the file has recorded, not what the
    // program's migration list says.
    int SchemaVersion() override { return SqliteConnection(shared_).Version(); }
    const char* Kind() const override { return "sqlite"; }

private:
    std::shared_ptr<SqliteShared> shared_;
};

}  // namespace

// Returns only once the file is open and migrated; a failure in either comes out as an exception.
std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path, const StorageOptions& options) {
    return std::make_unique<SqliteStorage>(path, options);
}

}  // namespace backend

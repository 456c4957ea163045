/*
 * Keeps settings in one SQLite table, reached through a single connection that each SettingsStore
 * object owns. Open builds a file store with OpenFile and puts it in a process-wide slot, which
 * Current reads and fills with an in-memory store when it is empty. A read or single write
 * prepares, binds, steps and finalises its own statement, while SetStrings and KeepAside group
 * several statements in an explicit transaction and roll it back on failure. An empty m_file marks
 * an in-memory store: its single writes are not reported to DataSync and its Flush does nothing.
 */
#include "engine/SettingsStore.h"

#include <sqlite3.h>

#include <system_error>
#include <utility>

#include "engine/DataSync.h"
#include "engine/Log.h"

namespace {

std::unique_ptr<SettingsStore>& CurrentSlot() {
    static std::unique_ptr<SettingsStore> s_current;  // process setting: the data folder's store
    return s_current;
}

// A prepared statement that finalises itself.
class Statement {
public:
    // The length -1 makes SQLite read `sql` up to its terminating NUL. When preparing fails m_stmt
    // stays null, which the bool conversion reports; SQLite's bind and step calls then return an
    // error instead of running.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }
    void BindText(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may go away before the
        // statement is stepped.
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Extended result codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY.
bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace

SettingsStore::SettingsStore(sqlite3* db, std::filesystem::path file) : m_db(db), m_file(std::move(file)) {}

SettingsStore::~SettingsStore() {
    sqlite3_close_v2(m_db);
}

bool SettingsStore::Exec(const char* sql) const {
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        Log::Error("settings store {}: {} failed: {}", m_file.string(), sql,
                   message ? message : sqlite3_errstr(rc));
    }
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenFile(const std::filesystem::path& file, std::string* error,
                                                       int waitMs) {
    auto fail = [&](std::string message) -> std::unique_ptr<SettingsStore> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails; the error text has to be
        // taken from it before it is closed.
        std::string message = fmt::format("cannot open the settings store {}: {}", file.string(),
                                          db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return fail(std::move(message));
    }
    // Set before the setup statements, since they are the ones that meet another process's lock
    // and have to wait.
    sqlite3_busy_timeout(db, waitMs);
    // Exclusive locking keeps the write-ahead log's index in this process (no shared-memory
    // file) and holds the lock until the store is closed, so no second process can write.
    // FULL synchronisation makes every commit durable with one sync of the log.
    const char* setup[] = {
        "PRAGMA locking_mode=EXCLUSIVE",
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=FULL",
        "BEGIN EXCLUSIVE",
        "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
        "COMMIT",
    };
    // Order matters: the locking mode has to be chosen before WAL is first used, or the
    // shared-memory index would be made. BEGIN EXCLUSIVE then claims the lock during opening
    // rather than at the first write, and the locking mode keeps it after COMMIT. When a step
    // fails midway, closing the connection drops the unfinished transaction.
    for (const char* sql : setup) {
        char* message = nullptr;
        rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            std::string text = IsBusy(rc)
                                   ? fmt::format(
                                         "the settings store {} is in use by another process "
                                         "(waited {} ms); close the other copy of the game and try again",
                                         file.string(), waitMs)
                                   : fmt::format("cannot open the settings store {}: {}", file.string(),
                                                 message ? message : sqlite3_errstr(rc));
            sqlite3_free(message);
            sqlite3_close_v2(db);
            return fail(std::move(text));
        }
        sqlite3_free(message);
    }
    return std::unique_ptr<SettingsStore>(new SettingsStore(db, file));
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                    nullptr);
    auto store = std::unique_ptr<SettingsStore>(new SettingsStore(db, {}));
    store->Exec("CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
    return store;
}

bool SettingsStore::Open(const std::filesystem::path& dataDir, std::string* error, int waitMs) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // An existing folder leaves `ec` clear, so it is no error. A failure here returns before the
    // slot is touched and the old store stays current.
    if (ec) {
        if (error)
            *error = fmt::format("cannot create the data folder {}: {}", dataDir.string(), ec.message());
        return false;
    }
    // Release the old store's lock before taking the new one (it may be the same file).
    CurrentSlot().reset();
    // If this fails the slot stays empty, so the next Current() creates an in-memory store; the
    // old file is not reopened.
    auto store = OpenFile(dataDir / kFileName, error, waitMs);
    if (!store) return false;
    CurrentSlot() = std::move(store);
    return true;
}

// The reference holds until the slot is changed by Open, SetCurrent or CloseCurrent, which destroy
// the store behind it.
SettingsStore& SettingsStore::Current() {
    auto& slot = CurrentSlot();
    if (!slot) slot = OpenInMemory();
    return *slot;
}

void SettingsStore::SetCurrent(std::unique_ptr<SettingsStore> store) {
    CurrentSlot() = std::move(store);
}

void SettingsStore::CloseCurrent() {
    CurrentSlot().reset();
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    Statement st(m_db, "SELECT value FROM settings WHERE key = ?1");
    if (!st) return std::string(defaultValue);
    st.BindText(1, key);
    // The type is tested before the text is fetched because sqlite3_column_text would convert an
    // integer: a key set with SetInt to 5 gives the default, not "5".
    if (sqlite3_step(st.get()) == SQLITE_ROW && sqlite3_column_type(st.get(), 0) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        // The text belongs to the statement and dies with it, so it is copied here; taking the
        // byte count keeps NUL characters inside the value.
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 0)));
    }
    return std::string(defaultValue);
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    Statement st(m_db, "SELECT value FROM settings WHERE key = ?1");
    if (!st) return defaultValue;
    st.BindText(1, key);
    if (sqlite3_step(st.get()) == SQLITE_ROW && sqlite3_column_type(st.get(), 0) == SQLITE_INTEGER) {
        return sqlite3_column_int(st.get(), 0);
    }
    return defaultValue;
}

// OR REPLACE replaces the stored type along with the value: after SetString on a key that held an
// integer, GetInt returns its default.
void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Statement st(m_db, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)");
    st.BindText(1, key);
    st.BindText(2, value);
    if (!st || sqlite3_step(st.get()) != SQLITE_DONE) {
        Log::Error("settings store: cannot write {}: {}", key, sqlite3_errmsg(m_db));
        return;
    }
    if (!m_file.empty()) DataSync::Written();
}

void SettingsStore::SetInt(std::string_view key, int value) {
    Statement st(m_db, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)");
    st.BindText(1, key);
    sqlite3_bind_int(st.get(), 2, value);
    if (!st || sqlite3_step(st.get()) != SQLITE_DONE) {
        Log::Error("settings store: cannot write {}: {}", key, sqlite3_errmsg(m_db));
        return;
    }
    if (!m_file.empty()) DataSync::Written();
}

bool SettingsStore::Has(std::string_view key) const {
    Statement st(m_db, "SELECT 1 FROM settings WHERE key = ?1");
    if (!st) return false;
    st.BindText(1, key);
    return sqlite3_step(st.get()) == SQLITE_ROW;
}

void SettingsStore::Delete(std::string_view key) {
    Statement st(m_db, "DELETE FROM settings WHERE key = ?1");
    st.BindText(1, key);
    if (!st || sqlite3_step(st.get()) != SQLITE_DONE) {
        Log::Error("settings store: cannot delete {}: {}", key, sqlite3_errmsg(m_db));
        return;
    }
    if (!m_file.empty()) DataSync::Written();
}

bool SettingsStore::SetStrings(const std::vector<std::pair<std::string_view, std::string_view>>& values) {
    if (!Exec("BEGIN IMMEDIATE")) return false;
    for (const auto& [key, value] : values) {
        Statement st(m_db, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)");
        st.BindText(1, key);
        st.BindText(2, value);
        if (!st || sqlite3_step(st.get()) != SQLITE_DONE) {
            Log::Error("settings store: cannot write {}: {}; nothing of this change was kept", key,
                       sqlite3_errmsg(m_db));
            Exec("ROLLBACK");
            return false;
        }
    }
    if (Exec("COMMIT")) return true;
    // A COMMIT that fails can leave the transaction open; rolling back ends it, so the next BEGIN
    // is not refused.
    Exec("ROLLBACK");
    return false;
}

std::string SettingsStore::KeepAside(std::string_view key) {
    std::string kept;
    for (int n = 1;; ++n) {
        kept = fmt::format("{}.unreadable.{}", key, n);
        if (!Has(kept)) break;
    }
    if (!Exec("BEGIN IMMEDIATE")) return {};
    // Selecting the value inside SQLite carries it over with its type, text or integer. As a plain
    // INSERT it fails on a key already in use instead of overwriting it.
    Statement copy(m_db, "INSERT INTO settings(key, value) SELECT ?2, value FROM settings WHERE key = ?1");
    copy.BindText(1, key);
    copy.BindText(2, kept);
    Statement remove(m_db, "DELETE FROM settings WHERE key = ?1");
    remove.BindText(1, key);
    // Short-circuiting fixes the order: the copy has to finish before the original is deleted, and
    // COMMIT runs only when both did.
    if (!copy || sqlite3_step(copy.get()) != SQLITE_DONE || !remove ||
        sqlite3_step(remove.get()) != SQLITE_DONE || !Exec("COMMIT")) {
        Log::Error("settings store: cannot move {} aside: {}", key, sqlite3_errmsg(m_db));
        Exec("ROLLBACK");
        return {};
    }
    return kept;
}

bool SettingsStore::Flush() {
    if (m_file.empty()) return true;
    // Every Set is already committed and synced; folding the log into the main file keeps
    // the log short. A passive checkpoint never waits, and it runs only now and then so that
    // a Flush after each save stays one sync.
    if (++m_writesSinceCheckpoint < 64) return true;
    // The counter moves once per Flush call on a file store: 63 calls return early, the 64th
    // resets it and runs the checkpoint.
    m_writesSinceCheckpoint = 0;
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("settings store {}: flush failed: {}", m_file.string(), sqlite3_errmsg(m_db));
        return false;
    }
    return true;
}

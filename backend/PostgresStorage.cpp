/*
 * Keeps the objects, installations and bans in PostgreSQL through libpqxx. OpenPostgresStorage
 * builds a PgStorage, which first brings the schema up to date over a connection of its own;
 * Connect then hands out independent PgConnection objects. Their methods open a transaction,
 * collect the parameters in Params and call Run, which caches prepared statements per connection.
 * That cache has no lock, so a PgConnection must be used by one thread at a time. A write that
 * returns before commit is rolled back when its transaction object is destroyed, and the refusals
 * in the middle of DoInsert and DoUpdate rely on this.
 */
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include <pqxx/pqxx>

#include "backend/SqlText.h"
#include "backend/Storage.h"

namespace backend {
namespace {

using sql::Dialect;

// Parameters travel as texts (NULL as a null pointer); the server infers each one's type
// from the column it is compared with or stored in.
class Params {
public:
    // Each Add appends the next parameter, so the order of the calls must match ?1, ?2 and so on
    // in the statement.
    void Add(const FieldValue& v) {
        if (auto* n = std::get_if<std::int64_t>(&v)) {
            Push(std::to_string(*n));
        } else if (auto* t = std::get_if<std::string>(&v)) {
            Push(*t);
        } else if (auto* l = std::get_if<std::vector<std::int64_t>>(&v)) {
            Push(EncodeIntList(*l));
        } else {
            // The empty text keeps texts_ and isNull_ the same length. The flag alone makes the
            // parameter NULL, so an empty string stays distinct from it.
            texts_.emplace_back();
            isNull_.push_back(true);
        }
    }
    void Add(std::int64_t n) { Push(std::to_string(n)); }
    void Add(const std::string& s) { Push(s); }

    // Pointers into texts_: valid until the next Add.
    const std::vector<const char*>& Pointers() {
        // Rebuilt on each call, because texts_ may have moved its strings while growing.
        ptrs_.clear();
        for (std::size_t i = 0; i < texts_.size(); ++i)
            ptrs_.push_back(isNull_[i] ? nullptr : texts_[i].c_str());
        return ptrs_;
    }

private:
    void Push(std::string s) {
        texts_.push_back(std::move(s));
        isNull_.push_back(false);
    }
    std::vector<std::string> texts_;
    std::vector<bool> isNull_;
    std::vector<const char*> ptrs_;
};

// A statement cancelled by statement_timeout (or a lock wait that long) is a time-out.
template <typename F>
auto Timed(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const pqxx::sql_error& e) {
        // 57014: cancelled by statement_timeout (or by an operator); 55P03: lock wait.
        if (e.sqlstate() == "57014" || e.sqlstate() == "55P03")
            throw StorageTimeout(std::string("postgresql: ") + e.what());
        // Other SQL errors go on with their own type.
        throw;
    }
}

class PgConnection : public StorageConnection {
public:
    PgConnection(const std::string& conninfo, int statementTimeoutMs) : conn_(conninfo) {
        // With 0 the server's own setting stays in force; PgStorage connects that way to migrate,
        // so this limit does not cut off a long schema step.
        if (statementTimeoutMs > 0) {
            // Outside a transaction block, SET lasts for the whole session. In a transaction it
            // would be undone unless committed.
            pqxx::nontransaction tx(conn_);
            tx.exec("SET statement_timeout = " + std::to_string(statementTimeoutMs));
        }
    }

    std::vector<StoredObject> Query(const QuerySpec& q) override {
        return Timed([&] { return DoQuery(q); });
    }
    WriteStatus Insert(const ClassDef& cls, std::int64_t installation, const std::vector<FieldValue>& values,
                       StoredObject* out, const WriteRules& rules) override {
        return Timed([&] { return DoInsert(cls, installation, values, out, rules); });
    }
    WriteStatus Update(const ClassDef& cls, std::int64_t installation, const std::string& objectId,
                       const std::vector<std::pair<int, FieldValue>>& changes, StoredObject* out) override {
        return Timed([&] { return DoUpdate(cls, installation, objectId, changes, out); });
    }
    std::int64_t CreateInstallation(const std::string& secretHash) override {
        return Timed([&] { return DoCreateInstallation(secretHash); });
    }
    std::optional<InstallationRecord> FindInstallation(std::int64_t id) override {
        return Timed([&] { return DoFindInstallation(id); });
    }

    bool TakeToken(const std::string& key, double perSecond, double burst, int* retryAfterSec) override {
        return Timed([&] {
            pqxx::work tx(conn_);
            Params p;
            p.Add(key);
            // The rate is passed per millisecond to match the clock from NowMs: 2 per second
            // becomes 0.002.
            p.Add(std::to_string(perSecond / 1000.0));
            p.Add(std::to_string(burst));
            p.Add(NowMs());
            pqxx::result r = Run(tx, sql::TakeTokenText(Dialect::Postgres), p);
            tx.commit();
            // No row back means the request is refused. The advised wait is the time for one
            // token, rounded up to at least a second: 0.5 per second gives 2, and 10 per second
            // gives 1. perSecond must be above 0.
            if (r.empty()) *retryAfterSec = std::max(1, static_cast<int>(std::ceil(1.0 / perSecond)));
            return !r.empty();
        });
    }

    bool Hide(const std::string& objectId, bool hide) override {
        pqxx::work tx(conn_);
        std::size_t changed = 0;
        // An object id does not tell its class, so both tables are tried within one transaction.
        for (const ClassDef* cls : AllClasses()) {
            Params p;
            p.Add(objectId);
            // Moves hidden only between 0 and 2. A row with another non-zero mark is left alone,
            // and repeating a call changes nothing and returns false.
            changed += Run(tx,
                           std::string("UPDATE ") + cls->table + " SET hidden = " + (hide ? "2" : "0") +
                               " WHERE object_id = ?1 AND hidden = " + (hide ? "0" : "2"),
                           p)
                           .affected_rows();
        }
        tx.commit();
        return changed > 0;
    }

private:
    std::vector<StoredObject> DoQuery(const QuerySpec& q) {
        std::vector<FieldValue> values;
        std::string text = sql::QueryText(q, &values);
        Params p;
        for (const auto& v : values) p.Add(v);
        // A single SELECT is consistent in itself, so no transaction block is needed.
        pqxx::nontransaction tx(conn_);
        pqxx::result r = Run(tx, text, p);
        std::vector<StoredObject> out;
        out.reserve(r.size());
        for (const auto& row : r) out.push_back(ReadObject(row, *q.cls));
        return out;
    }

    WriteStatus DoInsert(const ClassDef& cls, std::int64_t installation,
                         const std::vector<FieldValue>& values, StoredObject* out, const WriteRules& rules) {
        pqxx::work tx(conn_);
        // Null when the user id is unset, and then the ownership step is skipped.
        // ObjectApi::Insert refuses such objects beforehand. values must hold an entry for each
        // field of the class.
        const std::string* userId =
            std::get_if<std::string>(&values[static_cast<std::size_t>(cls.userIdField)]);
        if (WriteStatus w = CheckWriter(tx, installation, userId); w != WriteStatus::Ok) return w;
        if (userId) {
            // The first installation to write a user id owns it; the row lock makes a
            // concurrent first write of the same id wait for this one.
            Params c;
            c.Add(*userId);
            c.Add(installation);
            // An existing owner is kept, so this insert alone does not tell who owns the id; the
            // SELECT below does. If the object is refused later on, the rollback also drops a
            // claim made here.
            Run(tx, "INSERT INTO user_owners (user_id, installation) VALUES (?1, ?2) ON CONFLICT DO NOTHING",
                c);
            Params q;
            q.Add(*userId);
            // Must be a statement of its own: under PostgreSQL's default isolation it then sees an
            // owner that another transaction committed while the insert above waited.
            pqxx::result owner = Run(tx, "SELECT installation FROM user_owners WHERE user_id = ?1", q);
            if (owner.empty() || owner[0][0].as<std::int64_t>() != installation)
                return WriteStatus::UserIdTaken;
        }
        // Comparing addresses works because HeroClass returns the same static object each time. A
        // limit of 0 switches the quota off.
        if (&cls == &HeroClass() && rules.heroesPerDay > 0) {
            // Lock the installation's row: two inserts of one installation count in turn.
            Params l;
            l.Add(installation);
            Run(tx, "SELECT 1 FROM installations WHERE id = ?1 FOR UPDATE", l);
            Params c;
            c.Add(installation);
            // The window is the last 86400000 ms, not a calendar day.
            c.Add(NowMs() - 24 * 3600 * 1000);
            pqxx::result n =
                Run(tx, "SELECT COUNT(*) FROM hero_data WHERE installation = ?1 AND created_at > ?2", c);
            // The new hero is not in the count yet, hence >=: with a limit of 5, the sixth within
            // the window is refused.
            if (n[0][0].as<std::int64_t>() >= rules.heroesPerDay) return WriteStatus::QuotaExceeded;
        }
        StoredObject obj;
        obj.objectId = RandomToken(16);
        obj.createdAtMs = obj.updatedAtMs = NowMs();
        obj.values = values;
        Params p;
        // The order must match the placeholders of sql::InsertText: id, installation, the two
        // times, then the values in class order.
        p.Add(obj.objectId);
        p.Add(installation);
        p.Add(obj.createdAtMs);
        p.Add(obj.updatedAtMs);
        for (const auto& v : values) p.Add(v);
        // *out is filled after the commit, so a refused insert leaves it untouched.
        try {
            Run(tx, sql::InsertText(cls), p);
            tx.commit();
        } catch (const pqxx::unique_violation&) {
            return WriteStatus::Conflict;
        }
        *out = std::move(obj);
        return WriteStatus::Ok;
    }

    WriteStatus DoUpdate(const ClassDef& cls, std::int64_t installation, const std::string& objectId,
                         const std::vector<std::pair<int, FieldValue>>& changes, StoredObject* out) {
        pqxx::work tx(conn_);
        Params sel;
        sel.Add(objectId);
        // FOR UPDATE: the owner and ban checks hold until the row is rewritten.
        pqxx::result r = Run(tx,
                             std::string("SELECT installation, user_id, hidden, level, updated_at FROM ") +
                                 cls.table + " WHERE object_id = ?1 FOR UPDATE",
                             sel);
        // A hidden object is answered as if it did not exist, even to the installation that
        // created it.
        if (r.empty() || r[0][2].as<int>() != 0) return WriteStatus::NotFound;
        // Tested before the bans, so a stranger to the object gets Forbidden whether or not its
        // player is banned.
        if (r[0][0].as<std::int64_t>() != installation) return WriteStatus::Forbidden;
        std::string userId = r[0][1].is_null() ? std::string() : r[0][1].c_str();
        if (WriteStatus w = CheckWriter(tx, installation, &userId); w != WriteStatus::Ok) return w;
        std::optional<std::int64_t> level;
        if (!r[0][3].is_null()) level = r[0][3].as<std::int64_t>();
        // When LowersLevel returns true, none of the changes is written, yet the answer is Ok with
        // the stored updated_at. The client sees success and an unchanged time, and the row lock
        // ends with the transaction.
        if (LowersLevel(cls, changes, level)) {
            out->objectId = objectId;
            out->updatedAtMs = r[0][4].as<std::int64_t>();
            return WriteStatus::Ok;
        }
        std::int64_t now = NowMs();
        Params p;
        // ?1 is the time and ?2 the object id, so the changed values start at ?3; sql::UpdateText
        // must number them the same way.
        p.Add(now);
        p.Add(objectId);
        for (const auto& [field, value] : changes) p.Add(value);
        try {
            Run(tx, sql::UpdateText(cls, changes), p);
            tx.commit();
        } catch (const pqxx::unique_violation&) {
            return WriteStatus::Conflict;
        }
        out->objectId = objectId;
        out->updatedAtMs = now;
        return WriteStatus::Ok;
    }

    std::int64_t DoCreateInstallation(const std::string& secretHash) {
        pqxx::work tx(conn_);
        Params p;
        p.Add(secretHash);
        p.Add(NowMs());
        pqxx::result r =
            Run(tx, "INSERT INTO installations (secret_hash, created_at) VALUES (?1, ?2) RETURNING id", p);
        tx.commit();
        // The result holds its own data and stays readable after the commit. The id is the one the
        // database assigned.
        return r[0][0].as<std::int64_t>();
    }

    std::optional<InstallationRecord> DoFindInstallation(std::int64_t id) {
        pqxx::nontransaction tx(conn_);
        Params p;
        p.Add(id);
        pqxx::result r = Run(tx, "SELECT secret_hash, banned FROM installations WHERE id = ?1", p);
        if (r.empty()) return std::nullopt;
        return InstallationRecord{id, r[0][0].c_str(), r[0][1].as<int>() != 0};
    }

public:
    std::string SessionKey() override {
        pqxx::nontransaction tx(conn_);
        Params p;
        pqxx::result r = Run(tx, "SELECT key_hex FROM session_key WHERE id = 1", p);
        // Migrate writes this row together with the first schema step. A missing row is reported
        // instead of being replaced by a new key, which would make the tokens already issued fail.
        if (r.empty()) throw std::runtime_error("the database has no session key");
        return r[0][0].c_str();
    }

    bool Ban(const std::string& userId) override { return SetBan(userId, true); }
    bool Unban(const std::string& userId) override { return SetBan(userId, false); }

    StorageStats Stats() override {
        pqxx::nontransaction tx(conn_);
        // exec1 throws unless exactly one row comes back, and COUNT(*) gives one even for an empty
        // table. The counts are separate statements, so with writes going on they need not
        // describe the same moment.
        auto count = [&](const char* text) { return tx.exec1(text)[0].as<std::int64_t>(); };
        StorageStats st;
        st.heroes = count("SELECT COUNT(*) FROM hero_data");
        st.hiddenHeroes = count("SELECT COUNT(*) FROM hero_data WHERE hidden <> 0");
        st.rankingEntries = count("SELECT COUNT(*) FROM ranking_data");
        st.installations = count("SELECT COUNT(*) FROM installations");
        st.bannedUsers = count("SELECT COUNT(*) FROM bans");
        return st;
    }

    // Runs the migrations not applied yet. The advisory lock makes server processes that
    // start together take turns.
    int Migrate() {
        pqxx::work tx(conn_);
        // Taken before the version is read, so that a process that had to wait sees the version
        // its predecessor committed. The lock is released when the transaction ends, also after a
        // failure.
        tx.exec("SELECT pg_advisory_xact_lock(7316001)");
        tx.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        // MAX over an empty table is NULL, which COALESCE turns into 0, so a new database starts
        // with the first step.
        int version = tx.exec1("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0].as<int>();
        auto steps = sql::Migrations(Dialect::Postgres);
        // steps[v] takes the schema from version v to v + 1: at version 2 of 4, steps[2] and
        // steps[3] run. They share one transaction, so a failing statement leaves the old schema
        // in place. Editing a step has no effect on databases that are past it.
        for (std::size_t v = static_cast<std::size_t>(version); v < steps.size(); ++v) {
            for (const std::string& stmt : steps[v]) tx.exec(stmt);
            // Done with the first step alone, so a database gets its session key once and later
            // migrations keep it.
            if (v == 0) {
                Params p;
                p.Add(RandomToken(64));
                Run(tx, "INSERT INTO session_key (id, key_hex) VALUES (1, ?1)", p);
            }
            Params p;
            p.Add(static_cast<std::int64_t>(v + 1));
            Run(tx, "INSERT INTO schema_version (version) VALUES (?1)", p);
            spdlog::info("storage: postgresql schema migrated to version {}", v + 1);
        }
        tx.commit();
        return static_cast<int>(steps.size());
    }

    int Version() {
        pqxx::nontransaction tx(conn_);
        return tx.exec1("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0].as<int>();
    }

private:
    // Prepares each statement text once per connection and runs it with its parameters.
    pqxx::result Run(pqxx::transaction_base& tx, const std::string& text, Params& p) {
        auto it = prepared_.find(text);
        if (it == prepared_.end()) {
            // Query and update texts vary with their conditions and fields, so the cache is
            // bounded. Past 256 entries it is emptied on the server as well as here, and
            // statements are prepared again when next used.
            if (prepared_.size() > 256) {
                for (auto& [t, name] : prepared_) conn_.unprepare(name);
                prepared_.clear();
            }
            std::string name = "s";
            // The counter is not reset when the cache is emptied, so a name is not used twice on a
            // connection.
            name += std::to_string(nextName_++);
            conn_.prepare(name, sql::ForDialect(text, Dialect::Postgres));
            // Cached under the text as given, not its PostgreSQL form, so a hit skips the
            // translation too. The entry is made after prepare, so a text for which prepare throws
            // is not cached.
            it = prepared_.emplace(text, name).first;
        }
        return tx.exec_prepared(it->second, pqxx::prepare::make_dynamic_params(p.Pointers()));
    }

    // One field iterator walks the row: each field made by indexing would share (and
    // count a reference to) the whole result, sixteen times a row.
    static StoredObject ReadObject(const pqxx::row& row, const ClassDef& cls) {
        StoredObject o;
        auto f = row.begin();
        o.objectId = std::string(f->c_str(), f->size());
        ++f;
        o.createdAtMs = f->as<std::int64_t>();
        ++f;
        o.updatedAtMs = f->as<std::int64_t>();
        o.values.resize(cls.fields.size());
        for (std::size_t i = 0; i < cls.fields.size(); ++i) {
            // Advances first because the iterator still stands on the previous column. The query
            // must return the id, the two times and then the fields in class order, or values
            // would land in the wrong fields.
            ++f;
            // resize left the value unset, which is how NULL is represented.
            if (f->is_null()) continue;
            switch (cls.fields[i].type) {
                case FieldType::Int:
                    o.values[i] = f->as<std::int64_t>();
                    break;
                case FieldType::Text:
                    o.values[i] = std::string(f->c_str(), f->size());
                    break;
                case FieldType::IntList: {
                    std::vector<std::int64_t> l;
                    // A list text that does not decode leaves this one field unset and does not
                    // fail the whole query.
                    if (DecodeIntList(std::string_view(f->c_str(), f->size()), &l))
                        o.values[i] = std::move(l);
                    break;
                }
            }
        }
        return o;
    }

    WriteStatus CheckWriter(pqxx::transaction_base& tx, std::int64_t installation,
                            const std::string* userId) {
        Params p;
        p.Add(installation);
        // A missing user id is sent as NULL, which equals no banned id, so just the installation
        // is checked.
        p.Add(userId ? FieldValue(*userId) : FieldValue());
        pqxx::result r =
            Run(tx,
                "SELECT (SELECT banned FROM installations WHERE id = ?1),"
                " CASE WHEN EXISTS (SELECT 1 FROM bans WHERE user_id = ?2::text) THEN 1 ELSE 0 END",
                p);
        // The statement gives one row even for an unknown installation, whose subquery then yields
        // NULL. That case has to be handled before as<int>, which cannot convert NULL.
        if (r[0][0].is_null()) return WriteStatus::Forbidden;
        return (r[0][0].as<int>() != 0 || r[0][1].as<int>() != 0) ? WriteStatus::Banned : WriteStatus::Ok;
    }

    bool SetBan(const std::string& userId, bool ban) {
        pqxx::work tx(conn_);
        Params p;
        p.Add(userId);
        // The DELETE has a single placeholder, and PostgreSQL refuses a parameter too many.
        if (ban) p.Add(NowMs());
        pqxx::result r =
            Run(tx,
                ban ? "INSERT INTO bans (user_id, created_at) VALUES (?1, ?2) ON CONFLICT DO NOTHING"
                    : "DELETE FROM bans WHERE user_id = ?1",
                p);
        // The player was banned already, or was not banned when lifting a ban, so the statements
        // below are skipped.
        if (r.affected_rows() == 0) return false;
        // Run in the same transaction as the change to bans, so both take effect together or not
        // at all.
        for (const std::string& stmt : sql::BanStatements(ban)) {
            Params u;
            u.Add(userId);
            Run(tx, stmt, u);
        }
        tx.commit();
        return true;
    }

    pqxx::connection conn_;
    // Maps a statement text to the name it is prepared under on conn_; the names mean nothing on
    // another connection.
    std::unordered_map<std::string, std::string> prepared_;
    int nextName_ = 0;
};

// Adds a connect time-out to a connection string that names none.
std::string WithConnectTimeout(const std::string& conninfo, int seconds) {
    // A plain substring search: a string that mentions connect_timeout anywhere is left as it is.
    if (seconds <= 0 || conninfo.find("connect_timeout") != std::string::npos) return conninfo;
    const std::string value = "connect_timeout=" + std::to_string(seconds);
    // A URI takes the setting as a query parameter, after "?" or, if it has parameters already,
    // after "&". The keyword form takes it after a blank: "host=db" with 5 seconds becomes
    // "host=db connect_timeout=5".
    if (conninfo.rfind("postgresql://", 0) == 0 || conninfo.rfind("postgres://", 0) == 0)
        return conninfo + (conninfo.find('?') == std::string::npos ? "?" : "&") + value;
    return conninfo + (conninfo.empty() ? "" : " ") + value;
}

class PgStorage : public Storage {
public:
    PgStorage(const std::string& conninfo, const StorageOptions& options)
        : conninfo_(WithConnectTimeout(conninfo, options.connectTimeoutSec)),
          timeoutMs_(options.statementTimeoutMs) {
        // Runs before the object exists for callers, so connections from Connect find the schema
        // in place. If the server cannot be reached, construction fails.
        PgConnection c(conninfo_, 0);
        c.Migrate();
    }
    std::unique_ptr<StorageConnection> Connect() override {
        return std::make_unique<PgConnection>(conninfo_, timeoutMs_);
    }
    // Opens a connection for this one question and closes it again.
    int SchemaVersion() override { return PgConnection(conninfo_, 0).Version(); }
    const char* Kind() const override { return "postgresql"; }

private:
    std::string conninfo_;
    int timeoutMs_;
};

}  // namespace

std::unique_ptr<Storage> OpenPostgresStorage(const std::string& connectionString,
                                             const StorageOptions& options) {
    try {
        return std::make_unique<PgStorage>(connectionString, options);
    } catch (const pqxx::failure& e) {
        // Connection and SQL errors from the constructor, including failed migrations, become a
        // plain runtime_error, so the caller need not know pqxx types.
        throw std::runtime_error(std::string("postgresql: ") + e.what());
    }
}

}  // namespace backend

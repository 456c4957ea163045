#include <libpq-fe.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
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

// A number as a parameter text with every digit it has (std::to_string keeps six
// decimals: a slow rate per millisecond would become 0).
std::string Exact(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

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

// A transaction begun together with its time-out in one round trip. SET LOCAL ends with
// the transaction, so a pooler that hands the server connection to another client next
// hands over nothing. Rolled back unless committed.
class Tx {
public:
    Tx(pqxx::connection& c, const std::string& begin) : tx_(c) { tx_.exec(begin); }
    ~Tx() {
        if (done_) return;
        try {
            tx_.exec("ROLLBACK");
        } catch (const std::exception&) {
        }
    }
    Tx(const Tx&) = delete;
    Tx& operator=(const Tx&) = delete;
    pqxx::transaction_base& operator*() { return tx_; }
    void Commit() {
        tx_.exec("COMMIT");
        done_ = true;
    }

private:
    pqxx::nontransaction tx_;
    bool done_ = false;
};

// "16/B374D848" → its position; 0 when unreadable.
std::uint64_t ParseLsn(const char* text) {
    unsigned hi = 0, lo = 0;
    if (!text || std::sscanf(text, "%X/%X", &hi, &lo) != 2) return 0;
    return (static_cast<std::uint64_t>(hi) << 32) | lo;
}

// An address as a key=value list whose start-up options also carry `settings` (each
// "-c name=value"): libpq reads URLs and lists alike, and options of the address's own
// are kept in front of ours.
std::string WithStartupSettings(const std::string& conninfo, const std::string& settings) {
    char* error = nullptr;
    PQconninfoOption* parsed = PQconninfoParse(conninfo.c_str(), &error);
    if (!parsed) {
        std::string why = error ? error : "unreadable connection string";
        PQfreemem(error);
        throw pqxx::broken_connection(why);
    }
    std::string out;
    for (PQconninfoOption* o = parsed; o->keyword; ++o) {
        std::string value;
        if (std::strcmp(o->keyword, "options") == 0) {
            value = o->val && *o->val ? std::string(o->val) + " " + settings : settings;
        } else if (o->val) {
            value = o->val;
        } else {
            continue;
        }
        if (!out.empty()) out += ' ';
        out += o->keyword;
        out += "='";
        for (char ch : value) {
            if (ch == '\\' || ch == '\'') out += '\\';
            out += ch;
        }
        out += '\'';
    }
    PQconninfoFree(parsed);
    return out;
}

// A session as opened: the connection, and the marker its start-up options carried (empty
// when the server refused them and the address was used as given).
struct Session {
    std::unique_ptr<pqxx::connection> conn;
    std::string marker;
};

// A connection whose start-up options carry a marker of its own (a custom setting) and
// the statement time-out. Straight to PostgreSQL the session is this connection's alone
// and shows the marker; a pooler refuses the options (the connection is then remade
// without them) or drops them, and a server connection it shares shows no marker or
// another client's.
Session OpenSession(const std::string& conninfo, int timeoutMs) {
    Session s;
    s.marker = RandomToken(16);
    std::string settings = "-c vorlane.session=" + s.marker;
    if (timeoutMs > 0 && conninfo.find("statement_timeout") == std::string::npos)
        settings += " -c statement_timeout=" + std::to_string(timeoutMs);
    try {
        s.conn = std::make_unique<pqxx::connection>(WithStartupSettings(conninfo, settings));
    } catch (const pqxx::broken_connection& e) {
        if (std::string(e.what()).find("startup parameter") == std::string::npos) throw;
        s.conn = std::make_unique<pqxx::connection>(conninfo);
        s.marker.clear();
    }
    return s;
}

// What the one set-up query of a session finds: the statement time-out it has (from its
// start-up, or the role's or the database's settings), in milliseconds, and whether it is
// the connection's own.
struct SessionFacts {
    int timeoutMs = 0;
    bool own = false;
};

SessionFacts ReadSession(const Session& s) {
    pqxx::nontransaction tx(*s.conn);
    pqxx::row r = tx.exec1(
        "SELECT setting::int, current_setting('vorlane.session', true) FROM pg_settings"
        " WHERE name = 'statement_timeout'");
    return {r[0].as<int>(), !s.marker.empty() && !r[1].is_null() && s.marker == r[1].c_str()};
}

// What the connections of one storage share.
struct PgShared {
    std::string conninfo;
    std::vector<std::string> replicas;
    int timeoutMs = 0;
    int maxLagMs = 1000;
    std::atomic<unsigned> nextReplica{0};
};

// A read replica as one connection sees it: how fresh its data is, checked against the
// primary's WAL position every so often.
struct ReplicaLink {
    std::string conninfo;
    std::unique_ptr<pqxx::connection> conn;
    bool needsLocalTimeout = true;
    std::int64_t checkedMs = 0;
    std::int64_t freshAtMs = 0;  // the replica holds everything the primary had then
    std::int64_t retryMs = 0;    // after a failure, not before this
};

constexpr std::int64_t kReplicaCheckMs = 100;
constexpr std::int64_t kReplicaRetryMs = 5000;
// How long a statement prepared by name keeps its plan before it is prepared again, and
// how many one session keeps.
constexpr std::int64_t kReplanMs = 1000;
constexpr std::size_t kMaxNamed = 64;

class PgConnection : public StorageConnection {
public:
    PgConnection(const std::string& conninfo, int statementTimeoutMs, PgShared* shared = nullptr)
        : session_(OpenSession(conninfo, statementTimeoutMs)),
          conn_(*session_.conn),
          timeoutMs_(statementTimeoutMs) {
        // Only when the session does not have the time-out already (from its start-up or a
        // role setting) does each transaction set it. Only a session of its own keeps
        // statements prepared by name.
        const SessionFacts facts = ReadSession(session_);
        needsLocalTimeout_ = timeoutMs_ > 0 && facts.timeoutMs != timeoutMs_;
        named_ = facts.own;
        static std::atomic<bool> toldNamed{false}, toldUnnamed{false};
        if (!(named_ ? toldNamed : toldUnnamed).exchange(true))
            spdlog::info(named_ ? "storage: postgresql connections are their sessions' own: statements are "
                                  "prepared by name"
                                : "storage: postgresql connections are pooled (the start-up marker did not "
                                  "come through): statements go unnamed");
        beginText_ = "BEGIN";
        if (needsLocalTimeout_) beginText_ += "; SET LOCAL statement_timeout = " + std::to_string(timeoutMs_);
        if (shared && !shared->replicas.empty()) {
            unsigned first = shared->nextReplica++;
            for (std::size_t i = 0; i < shared->replicas.size(); ++i) {
                ReplicaLink link;
                link.conninfo = shared->replicas[(first + i) % shared->replicas.size()];
                replicas_.push_back(std::move(link));
            }
            maxLagMs_ = shared->maxLagMs;
        }
    }

    std::vector<StoredObject> Query(const QuerySpec& q) override {
        return Timed([&] { return DoQuery(q); });
    }
    WriteStatus Insert(const ClassDef& cls, std::int64_t installation, const std::vector<FieldValue>& values,
                       StoredObject* out, const WriteRules& rules, const RequestKey& key) override {
        return Timed([&] {
            return Keyed(installation, key, out,
                         [&](Tx& tx) { return DoInsert(tx, cls, installation, values, out, rules); });
        });
    }
    WriteStatus Update(const ClassDef& cls, std::int64_t installation, const std::string& objectId,
                       const std::vector<std::pair<int, FieldValue>>& changes, StoredObject* out,
                       const RequestKey& key) override {
        return Timed([&] {
            return Keyed(installation, key, out,
                         [&](Tx& tx) { return DoUpdate(tx, cls, installation, objectId, changes, out); });
        });
    }
    std::int64_t CreateInstallation(const std::string& secretHash) override {
        return Timed([&] { return DoCreateInstallation(secretHash); });
    }
    std::optional<InstallationRecord> FindInstallation(std::int64_t id) override {
        return Timed([&] { return DoFindInstallation(id); });
    }

    void TakeTokens(double perSecond, double burst, std::vector<TokenAsk>& asks) override {
        if (asks.empty()) return;
        Timed([&] {
            std::vector<std::string> keys, counts;
            std::unordered_map<std::string, TokenAsk*> byKey;
            for (TokenAsk& a : asks) {
                a.granted = 0;
                keys.push_back(a.key);
                counts.push_back(std::to_string(a.count));
                byKey[a.key] = &a;
            }
            Params p;
            p.Add(sql::TextArray(keys));
            p.Add(sql::TextArray(counts));
            p.Add(Exact(perSecond / 1000.0));
            p.Add(Exact(burst));
            p.Add(NowMs());
            static const std::string kText = sql::TakeTokensText();
            for (const auto& row : RunAlone(kText, p)) {
                auto it = byKey.find(row[0].c_str());
                if (it != byKey.end()) it->second->granted = row[1].as<int>();
            }
        });
    }

    bool Hide(const std::string& objectId, bool hide) override {
        Tx tx(conn_, beginText_);
        std::size_t changed = 0;
        for (const ClassDef* cls : AllClasses()) {
            Params p;
            p.Add(objectId);
            changed += Run(*tx,
                           std::string("UPDATE ") + cls->table + " SET hidden = " + (hide ? "2" : "0") +
                               " WHERE object_id = ?1 AND hidden = " + (hide ? "0" : "2"),
                           p)
                           .affected_rows();
        }
        tx.Commit();
        return changed > 0;
    }

private:
    std::vector<StoredObject> DoQuery(const QuerySpec& q) {
        std::vector<FieldValue> values;
        std::string text = sql::QueryText(q, &values);
        Params p;
        for (const auto& v : values) p.Add(v);
        std::optional<pqxx::result> fromReplica;
        if (q.mayBeStale && !replicas_.empty()) fromReplica = FromReplica(text, p);
        pqxx::result r = fromReplica ? std::move(*fromReplica) : RunAlone(text, p);
        std::vector<StoredObject> out;
        out.reserve(r.size());
        for (const auto& row : r) out.push_back(ReadObject(row, *q.cls));
        return out;
    }

    WriteStatus DoInsert(Tx& t, const ClassDef& cls, std::int64_t installation,
                         const std::vector<FieldValue>& values, StoredObject* out, const WriteRules& rules) {
        pqxx::transaction_base& tx = *t;
        const std::string* userId =
            std::get_if<std::string>(&values[static_cast<std::size_t>(cls.userIdField)]);
        if (WriteStatus w = CheckWriter(tx, installation, userId); w != WriteStatus::Ok) return w;
        if (userId) {
            // The first installation to write a user id owns it; the row lock makes a
            // concurrent first write of the same id wait for this one.
            Params c;
            c.Add(*userId);
            c.Add(installation);
            Run(tx, "INSERT INTO user_owners (user_id, installation) VALUES (?1, ?2) ON CONFLICT DO NOTHING",
                c);
            Params q;
            q.Add(*userId);
            pqxx::result owner = Run(tx, "SELECT installation FROM user_owners WHERE user_id = ?1", q);
            if (owner.empty() || owner[0][0].as<std::int64_t>() != installation)
                return WriteStatus::UserIdTaken;
        }
        if (&cls == &HeroClass() && rules.heroesPerDay > 0) {
            // Lock the installation's row: two inserts of one installation count in turn.
            Params l;
            l.Add(installation);
            Run(tx, "SELECT 1 FROM installations WHERE id = ?1 FOR UPDATE", l);
            Params c;
            c.Add(installation);
            c.Add(NowMs() - 24 * 3600 * 1000);
            pqxx::result n =
                Run(tx, "SELECT COUNT(*) FROM hero_data WHERE installation = ?1 AND created_at > ?2", c);
            if (n[0][0].as<std::int64_t>() >= rules.heroesPerDay) return WriteStatus::QuotaExceeded;
        }
        StoredObject obj;
        obj.objectId = RandomToken(16);
        obj.createdAtMs = obj.updatedAtMs = NowMs();
        obj.values = values;
        Params p;
        p.Add(obj.objectId);
        p.Add(installation);
        p.Add(obj.createdAtMs);
        p.Add(obj.updatedAtMs);
        for (const auto& v : values) p.Add(v);
        try {
            Run(tx, sql::InsertText(cls), p);
        } catch (const pqxx::unique_violation&) {
            return WriteStatus::Conflict;
        }
        *out = std::move(obj);
        return WriteStatus::Ok;
    }

    WriteStatus DoUpdate(Tx& t, const ClassDef& cls, std::int64_t installation, const std::string& objectId,
                         const std::vector<std::pair<int, FieldValue>>& changes, StoredObject* out) {
        pqxx::transaction_base& tx = *t;
        Params sel;
        sel.Add(objectId);
        // FOR UPDATE: the owner and ban checks hold until the row is rewritten.
        pqxx::result r = Run(tx,
                             std::string("SELECT installation, user_id, hidden, level, updated_at FROM ") +
                                 cls.table + " WHERE object_id = ?1 FOR UPDATE",
                             sel);
        if (r.empty() || r[0][2].as<int>() != 0) return WriteStatus::NotFound;
        if (r[0][0].as<std::int64_t>() != installation) return WriteStatus::Forbidden;
        std::string userId = r[0][1].is_null() ? std::string() : r[0][1].c_str();
        if (WriteStatus w = CheckWriter(tx, installation, &userId); w != WriteStatus::Ok) return w;
        std::optional<std::int64_t> level;
        if (!r[0][3].is_null()) level = r[0][3].as<std::int64_t>();
        if (LowersLevel(cls, changes, level)) {
            out->objectId = objectId;
            out->updatedAtMs = r[0][4].as<std::int64_t>();
            return WriteStatus::Ok;
        }
        std::int64_t now = NowMs();
        Params p;
        p.Add(now);
        p.Add(objectId);
        for (const auto& [field, value] : changes) p.Add(value);
        try {
            Run(tx, sql::UpdateText(cls, changes), p);
        } catch (const pqxx::unique_violation&) {
            return WriteStatus::Conflict;
        }
        out->objectId = objectId;
        out->updatedAtMs = now;
        return WriteStatus::Ok;
    }

    std::int64_t DoCreateInstallation(const std::string& secretHash) {
        Params p;
        p.Add(secretHash);
        p.Add(NowMs());
        pqxx::result r =
            RunAlone("INSERT INTO installations (secret_hash, created_at) VALUES (?1, ?2) RETURNING id", p);
        return r[0][0].as<std::int64_t>();
    }

    std::optional<InstallationRecord> DoFindInstallation(std::int64_t id) {
        Params p;
        p.Add(id);
        pqxx::result r = RunAlone("SELECT secret_hash, banned FROM installations WHERE id = ?1", p);
        if (r.empty()) return std::nullopt;
        return InstallationRecord{id, r[0][0].c_str(), r[0][1].as<int>() != 0};
    }

public:
    std::string SessionKey() override {
        Params p;
        pqxx::result r = RunAlone("SELECT key_hex FROM session_key WHERE id = 1", p);
        if (r.empty()) throw std::runtime_error("the database has no session key");
        return r[0][0].c_str();
    }

    bool Ban(const std::string& userId) override { return SetBan(userId, true); }
    bool Unban(const std::string& userId) override { return SetBan(userId, false); }

    std::vector<std::string> NamedStatements() override {
        pqxx::nontransaction tx(conn_);
        std::vector<std::string> names;
        for (const auto& row : tx.exec("SELECT name FROM pg_prepared_statements ORDER BY name"))
            names.emplace_back(row[0].c_str());
        return names;
    }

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
        {
            pqxx::nontransaction check(conn_);
            if (check.exec1("SELECT pg_is_in_recovery()")[0].as<bool>()) {
                spdlog::warn(
                    "storage: the database is a read-only standby: schema left as it is, writes fail "
                    "until it is promoted");
                return 0;
            }
        }
        pqxx::work tx(conn_);
        tx.exec("SELECT pg_advisory_xact_lock(7316001)");
        tx.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        int version = tx.exec1("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0].as<int>();
        auto steps = sql::Migrations(Dialect::Postgres);
        for (std::size_t v = static_cast<std::size_t>(version); v < steps.size(); ++v) {
            for (const std::string& stmt : steps[v]) tx.exec(stmt);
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

    bool InRecovery() {
        pqxx::nontransaction tx(conn_);
        return tx.exec1("SELECT pg_is_in_recovery()")[0].as<bool>();
    }

    int Version() {
        pqxx::nontransaction tx(conn_);
        return tx.exec1("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0].as<int>();
    }

private:
    // Runs a statement with its parameters. On a session of its own the statement is
    // prepared once under a name and executed by name. Elsewhere (a pooler in transaction
    // mode shares the server connection with other clients) it goes unnamed: nothing is
    // left on the server connection, and each run is planned for its own values.
    pqxx::result Run(pqxx::transaction_base& tx, const std::string& text, Params& p) {
        if (!named_ || &tx.conn() != &conn_)
            return tx.exec_params(DollarText(text), pqxx::prepare::make_dynamic_params(p.Pointers()));
        try {
            return tx.exec_prepared(Prepared(text), pqxx::prepare::make_dynamic_params(p.Pointers()));
        } catch (const pqxx::sql_error& e) {
            // 26000: no such statement, 42P05: it exists already: another client's statements
            // share the session after all. This request fails; the next ones go unnamed.
            if (e.sqlstate() != "26000" && e.sqlstate() != "42P05") throw;
            named_ = false;
            namedStatements_.clear();
            static std::atomic<bool> told{false};
            if (!told.exchange(true))
                spdlog::warn(
                    "storage: a named statement failed ({}): the session is shared; unnamed "
                    "statements from now on",
                    e.what());
            throw;
        }
    }

    // The name of `text` prepared on this session. A plan is made from the tables as they
    // are when it is prepared (PostgreSQL estimates from their current size), so each
    // statement is prepared again once it is older than kReplanMs: a plan made while a
    // table was small never outlives the data it was made for by longer than that.
    const std::string& Prepared(const std::string& text) {
        const std::int64_t now = NowMs();
        auto it = namedStatements_.find(text);
        if (it != namedStatements_.end() && now - it->second.preparedMs < kReplanMs) return it->second.name;
        if (it != namedStatements_.end()) {
            conn_.unprepare(it->second.name);
        } else {
            if (namedStatements_.size() >= kMaxNamed) {
                // Statement shapes are few; the one prepared longest ago makes room.
                auto oldest = std::min_element(
                    namedStatements_.begin(), namedStatements_.end(),
                    [](const auto& a, const auto& b) { return a.second.preparedMs < b.second.preparedMs; });
                conn_.unprepare(oldest->second.name);
                namedStatements_.erase(oldest);
            }
            it = namedStatements_.emplace(text, Named{"v" + std::to_string(++nameSerial_), 0}).first;
        }
        conn_.prepare(it->second.name, DollarText(text));
        it->second.preparedMs = now;
        return it->second.name;
    }

    // The PostgreSQL text of a statement, converted once per connection.
    const std::string& DollarText(const std::string& text) {
        auto it = texts_.find(text);
        if (it == texts_.end()) {
            if (texts_.size() > 256) texts_.clear();  // statement shapes are few; never grow without bound
            it = texts_.emplace(text, sql::ForDialect(text, Dialect::Postgres)).first;
        }
        return it->second;
    }

    // One statement in a transaction of its own: a single round trip when the sessions have
    // the time-out already.
    pqxx::result RunAlone(const std::string& text, Params& p) {
        return RunAloneOn(conn_, needsLocalTimeout_, text, p);
    }

    pqxx::result RunAloneOn(pqxx::connection& c, bool localTimeout, const std::string& text, Params& p) {
        if (!localTimeout) {
            pqxx::nontransaction tx(c);
            return Run(tx, text, p);
        }
        Tx tx(c, beginText_);
        pqxx::result r = Run(*tx, text, p);
        tx.Commit();
        return r;
    }

    // Runs `write` in a transaction; with a request key, first claims the key (a repeat
    // answers the stored result) and stores the result with the write.
    template <typename F>
    WriteStatus Keyed(std::int64_t installation, const RequestKey& key, StoredObject* out, F write) {
        Tx tx(conn_, beginText_);
        if (!key.key.empty()) {
            Params c;
            c.Add(installation);
            c.Add(key.key);
            c.Add(key.fingerprint);
            c.Add(NowMs());
            if (Run(*tx, sql::ClaimKeyText(), c).affected_rows() == 0)
                return StoredResult(*tx, installation, key, out);
        }
        WriteStatus w = write(tx);
        if (w != WriteStatus::Ok) return w;
        if (!key.key.empty()) {
            Params r;
            r.Add(installation);
            r.Add(key.key);
            r.Add(out->objectId);
            r.Add(out->createdAtMs);
            r.Add(out->updatedAtMs);
            Run(*tx, sql::KeyResultText(), r);
            if (++keyedWrites_ % 1000 == 0) {
                Params old;
                old.Add(NowMs() - kRequestKeyLifetimeMs);
                Run(*tx, sql::PurgeKeysText(), old);
            }
        }
        tx.Commit();
        return WriteStatus::Ok;
    }

    WriteStatus StoredResult(pqxx::transaction_base& tx, std::int64_t installation, const RequestKey& key,
                             StoredObject* out) {
        Params s;
        s.Add(installation);
        s.Add(key.key);
        pqxx::result r = Run(tx, sql::StoredKeyText(), s);
        if (r.empty()) throw std::runtime_error("postgresql: a claimed request key has no row");
        if (key.fingerprint != r[0][0].c_str()) return WriteStatus::KeyReused;
        out->objectId = r[0][1].c_str();
        out->createdAtMs = r[0][2].as<std::int64_t>();
        out->updatedAtMs = r[0][3].as<std::int64_t>();
        return WriteStatus::Ok;
    }

    // The query from a replica that is fresh enough, or nothing (the primary answers).
    std::optional<pqxx::result> FromReplica(const std::string& text, Params& p) {
        const std::int64_t now = NowMs();
        for (ReplicaLink& r : replicas_) {
            if (now < r.retryMs) continue;
            try {
                if (!r.conn) {
                    Session s = OpenSession(r.conninfo, timeoutMs_);
                    r.needsLocalTimeout = timeoutMs_ > 0 && ReadSession(s).timeoutMs != timeoutMs_;
                    r.conn = std::move(s.conn);
                    r.checkedMs = 0;
                }
                if (now - r.checkedMs >= kReplicaCheckMs) CheckReplica(r, now);
                if (now - r.freshAtMs > maxLagMs_) continue;
                return RunAloneOn(*r.conn, r.needsLocalTimeout, text, p);
            } catch (const pqxx::sql_error& e) {
                if (e.sqlstate() == "57014") throw;  // too slow: the time-out stands
                spdlog::warn("storage: read replica failed ({}); the primary answers for {} s", e.what(),
                             kReplicaRetryMs / 1000);
            } catch (const std::exception& e) {
                spdlog::warn("storage: read replica failed ({}); the primary answers for {} s", e.what(),
                             kReplicaRetryMs / 1000);
            }
            r.conn.reset();
            r.retryMs = now + kReplicaRetryMs;
        }
        return std::nullopt;
    }

    // Samples the primary's WAL position, then the replica's replayed one: the replica
    // holds everything the primary had at the newest sample it has passed.
    void CheckReplica(ReplicaLink& r, std::int64_t now) {
        {
            pqxx::nontransaction tx(conn_);
            primaryLsns_.push_back({now, ParseLsn(tx.exec1("SELECT pg_current_wal_lsn()::text")[0].c_str())});
            if (primaryLsns_.size() > 64) primaryLsns_.pop_front();
        }
        pqxx::nontransaction tx(*r.conn);
        std::uint64_t replayed = ParseLsn(
            tx.exec1("SELECT COALESCE(pg_last_wal_replay_lsn(), pg_current_wal_lsn())::text")[0].c_str());
        r.checkedMs = now;
        for (auto it = primaryLsns_.rbegin(); it != primaryLsns_.rend(); ++it) {
            if (it->second <= replayed) {
                r.freshAtMs = std::max(r.freshAtMs, it->first);
                break;
            }
        }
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

    // The writer's bans.
    WriteStatus CheckWriter(pqxx::transaction_base& tx, std::int64_t installation,
                            const std::string* userId) {
        Params p;
        p.Add(installation);
        p.Add(userId ? FieldValue(*userId) : FieldValue());
        static const std::string kCheck =
            "SELECT (SELECT banned FROM installations WHERE id = ?1),"
            " CASE WHEN EXISTS (SELECT 1 FROM bans WHERE user_id = ?2::text) THEN 1 ELSE 0 END";
        pqxx::result r = Run(tx, kCheck, p);
        if (r[0][0].is_null()) return WriteStatus::Forbidden;
        return (r[0][0].as<int>() != 0 || r[0][1].as<int>() != 0) ? WriteStatus::Banned : WriteStatus::Ok;
    }

    bool SetBan(const std::string& userId, bool ban) {
        Tx t(conn_, beginText_);
        pqxx::transaction_base& tx = *t;
        Params p;
        p.Add(userId);
        if (ban) p.Add(NowMs());
        pqxx::result r =
            Run(tx,
                ban ? "INSERT INTO bans (user_id, created_at) VALUES (?1, ?2) ON CONFLICT DO NOTHING"
                    : "DELETE FROM bans WHERE user_id = ?1",
                p);
        if (r.affected_rows() == 0) return false;
        for (const std::string& stmt : sql::BanStatements(ban)) {
            Params u;
            u.Add(userId);
            Run(tx, stmt, u);
        }
        t.Commit();
        return true;
    }

    Session session_;
    pqxx::connection& conn_;
    int timeoutMs_ = 0;
    bool needsLocalTimeout_ = false;
    std::string beginText_;
    std::unordered_map<std::string, std::string> texts_;
    // Statements prepared by name on this session: by their text, the name and when it was
    // (re)prepared.
    struct Named {
        std::string name;
        std::int64_t preparedMs = 0;
    };
    bool named_ = false;
    std::unordered_map<std::string, Named> namedStatements_;
    std::uint64_t nameSerial_ = 0;
    std::uint64_t keyedWrites_ = 0;
    std::vector<ReplicaLink> replicas_;
    int maxLagMs_ = 1000;
    std::deque<std::pair<std::int64_t, std::uint64_t>> primaryLsns_;  // (time, WAL position)
};

// Adds a setting to a connection string that names none of it (a URL's query or a
// key=value list).
std::string WithSetting(const std::string& conninfo, const std::string& name, const std::string& value) {
    if (conninfo.find(name) != std::string::npos) return conninfo;
    const std::string item = name + "=" + value;
    if (conninfo.rfind("postgresql://", 0) == 0 || conninfo.rfind("postgres://", 0) == 0)
        return conninfo + (conninfo.find('?') == std::string::npos ? "?" : "&") + item;
    return conninfo + (conninfo.empty() ? "" : " ") + item;
}

// The connect time-out, and a bound on how long the connection waits for a host that has
// gone silent (sent data or keep-alive probes unacknowledged): such a host never answers
// the statement time-out either.
std::string WithTimeouts(std::string conninfo, const StorageOptions& options) {
    if (options.connectTimeoutSec > 0)
        conninfo = WithSetting(conninfo, "connect_timeout", std::to_string(options.connectTimeoutSec));
    const int silentMs = std::max(2000, options.statementTimeoutMs + 1000);
    conninfo = WithSetting(conninfo, "tcp_user_timeout", std::to_string(silentMs));
    conninfo = WithSetting(conninfo, "keepalives_idle", "1");
    conninfo = WithSetting(conninfo, "keepalives_interval", "1");
    return conninfo;
}

std::string ConnInfo(const std::string& url) {
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) return url;
    if (url.rfind("postgresql:", 0) == 0) return url.substr(11);
    return url;
}

class PgStorage : public Storage {
public:
    PgStorage(const std::string& conninfo, const StorageOptions& options) {
        bool askedPrimary = false;
        for (const std::string& h : SplitPgHosts(conninfo, &askedPrimary))
            hosts_.push_back(WithTimeouts(h, options));
        checkPrimary_ = askedPrimary || hosts_.size() > 1;
        shared_.conninfo = hosts_.front();
        shared_.timeoutMs = options.statementTimeoutMs;
        shared_.maxLagMs = options.maxReplicaLagMs;
        for (const std::string& r : options.readUrls) {
            bool ignored = false;
            for (const std::string& h : SplitPgHosts(ConnInfo(r), &ignored))
                shared_.replicas.push_back(WithTimeouts(h, options));
        }
        // A standby alone still lets the server start (its schema is the primary's).
        ConnectPrimary(0, nullptr, true)->Migrate();
    }
    std::unique_ptr<StorageConnection> Connect() override {
        return ConnectPrimary(shared_.timeoutMs, &shared_, false);
    }
    int SchemaVersion() override { return ConnectPrimary(0, nullptr, true)->Version(); }
    const char* Kind() const override { return "postgresql"; }

private:
    // A connection to the writable host: the one that was last, else each in turn.
    std::unique_ptr<PgConnection> ConnectPrimary(int timeoutMs, PgShared* shared, bool standbyWill) {
        if (!checkPrimary_) return std::make_unique<PgConnection>(hosts_.front(), timeoutMs, shared);
        std::string why;
        std::unique_ptr<PgConnection> standby;
        const std::size_t first = preferred_.load();
        for (std::size_t i = 0; i < hosts_.size(); ++i) {
            const std::size_t h = (first + i) % hosts_.size();
            try {
                auto c = std::make_unique<PgConnection>(hosts_[h], timeoutMs, shared);
                if (!c->InRecovery()) {
                    preferred_ = h;
                    return c;
                }
                why += " host " + std::to_string(h + 1) + ": read-only;";
                if (!standby) standby = std::move(c);
            } catch (const pqxx::broken_connection& e) {
                why += " host " + std::to_string(h + 1) + ": " + e.what();
            }
        }
        if (standbyWill && standby) return standby;
        throw pqxx::broken_connection("no writable server:" + why);
    }

    std::vector<std::string> hosts_;
    bool checkPrimary_ = false;
    std::atomic<std::size_t> preferred_{0};
    PgShared shared_;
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

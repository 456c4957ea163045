#include "backend/SqlText.h"

#include <cctype>

namespace backend::sql {
namespace {

const char* ColumnType(FieldType t) {
    switch (t) {
        case FieldType::Int:
            return "BIGINT";
        case FieldType::Text:
        case FieldType::IntList:
            return "TEXT";
    }
    return "TEXT";
}

std::string ObjectTable(const ClassDef& cls) {
    std::string s = std::string("CREATE TABLE ") + cls.table +
                    " (object_id TEXT PRIMARY KEY, installation BIGINT NOT NULL,"
                    " hidden INTEGER NOT NULL DEFAULT 0, created_at BIGINT NOT NULL,"
                    " updated_at BIGINT NOT NULL";
    for (const FieldDef& f : cls.fields) {
        s += ", ";
        s += f.column;
        s += ' ';
        s += ColumnType(f.type);
    }
    s += ')';
    return s;
}

// The batch's upsert over the buckets `keys` (text[]), `wanted` tokens of each (int[]), at
// `perMs` tokens per millisecond up to `burst`, at `now` (ms). A new bucket starts full; an
// old one refills from its stamp, and gives what it holds whole, up to what is wanted. Rows
// are taken in bucket order, so that two batches that share buckets lock them in one order
// and never deadlock.
std::string TokenUpsert(const std::string& keys, const std::string& wanted, const std::string& perMs,
                        const std::string& burst, const std::string& now) {
    const std::string refill =
        "LEAST(" + burst + ", b.tokens + GREATEST(0, " + now + " - b.stamp) * " + perMs + ")";
    const std::string fresh = "LEAST(u.n, FLOOR(" + burst + "))";
    const std::string taken = "LEAST(EXCLUDED.granted, FLOOR(" + refill + "))";
    return "INSERT INTO rate_buckets AS b (bucket, tokens, stamp, granted) SELECT u.bucket, " + burst +
           " - " + fresh + ", " + now + ", " + fresh + " FROM unnest(" + keys + ", " + wanted +
           ") AS u(bucket, n) ORDER BY u.bucket"
           " ON CONFLICT (bucket) DO UPDATE SET granted = " +
           taken + ", tokens = " + refill + " - " + taken +
           ", stamp = GREATEST(b.stamp, EXCLUDED.stamp) RETURNING b.bucket, b.granted";
}

}  // namespace

std::vector<std::vector<std::string>> Migrations(Dialect d) {
    const std::string autoId =
        d == Dialect::Sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY";
    std::vector<std::vector<std::string>> m;
    // Version 1: the two classes, installations, bans and the session key. The (hidden,
    // level) indexes serve both the opponent window (a level range, highest first) and
    // the top-100 ranking; the unique index keeps one ranking entry per user id even
    // when two first sends race.
    m.push_back({
        "CREATE TABLE installations (id " + autoId +
            ", secret_hash TEXT NOT NULL, banned INTEGER NOT NULL DEFAULT 0, created_at BIGINT NOT NULL)",
        "CREATE TABLE session_key (id INTEGER PRIMARY KEY, key_hex TEXT NOT NULL)",
        "CREATE TABLE bans (user_id TEXT PRIMARY KEY, created_at BIGINT NOT NULL)",
        ObjectTable(HeroClass()),
        "CREATE INDEX hero_data_level ON hero_data (hidden, level)",
        "CREATE INDEX hero_data_user ON hero_data (user_id)",
        "CREATE INDEX hero_data_installation ON hero_data (installation)",
        ObjectTable(RankingClass()),
        "CREATE UNIQUE INDEX ranking_data_user ON ranking_data (user_id)",
        "CREATE INDEX ranking_data_level ON ranking_data (hidden, level)",
        "CREATE INDEX ranking_data_installation ON ranking_data (installation)",
    });
    // Version 2: who owns each user id (the first installation that wrote it, taken over
    // from the objects already stored, oldest first), the rate buckets shared by every
    // server process, and an index for the daily hero quota. A hidden value of 2 marks an
    // object a moderator hid on its own; bans use 1.
    const std::string real = d == Dialect::Sqlite ? "REAL" : "DOUBLE PRECISION";
    m.push_back({
        "CREATE TABLE user_owners (user_id TEXT PRIMARY KEY, installation BIGINT NOT NULL)",
        "INSERT INTO user_owners (user_id, installation) SELECT user_id, installation FROM hero_data"
        " WHERE user_id IS NOT NULL ORDER BY created_at ON CONFLICT DO NOTHING",
        "INSERT INTO user_owners (user_id, installation) SELECT user_id, installation FROM ranking_data"
        " WHERE user_id IS NOT NULL ORDER BY created_at ON CONFLICT DO NOTHING",
        "CREATE TABLE rate_buckets (bucket TEXT PRIMARY KEY, tokens " + real +
            " NOT NULL, stamp BIGINT NOT NULL)",
        "CREATE INDEX hero_data_installation_time ON hero_data (installation, created_at)",
    });
    // Version 3: the results of keyed writes (so that a retried write answers its first
    // result, whichever server process it reaches), and, in PostgreSQL, rate buckets that
    // skip the write-ahead log: taking a token is then no durable commit (and no wait for a
    // synchronous standby). After a crash or a failover the buckets start full.
    std::vector<std::string> v3 = {
        "CREATE TABLE request_keys (installation BIGINT NOT NULL, request_key TEXT NOT NULL,"
        " fingerprint TEXT NOT NULL, object_id TEXT NOT NULL, created_at BIGINT NOT NULL,"
        " updated_at BIGINT NOT NULL, stored_at BIGINT NOT NULL, PRIMARY KEY (installation, request_key))",
        "CREATE INDEX request_keys_stored ON request_keys (stored_at)",
    };
    if (d == Dialect::Postgres) v3.push_back("ALTER TABLE rate_buckets SET UNLOGGED");
    m.push_back(std::move(v3));
    // Version 4: how many tokens a bucket's last batch took (see TakeTokensText).
    m.push_back({"ALTER TABLE rate_buckets ADD COLUMN granted INTEGER NOT NULL DEFAULT 0"});
    // Version 5, PostgreSQL: the batch's upsert in a function. Its plan is made once per
    // database session and kept there, so it is not planned again for every batch even
    // where statements go unnamed (through a pooler in transaction mode, whose server
    // sessions outlive any one client).
    std::vector<std::string> v5;
    if (d == Dialect::Postgres) {
        v5.push_back(
            "CREATE OR REPLACE FUNCTION vorlane_take_tokens(keys text[], wanted integer[], per_ms float8,"
            " burst float8, now_ms bigint) RETURNS TABLE (taken_bucket text, taken integer)"
            " LANGUAGE plpgsql AS $body$ BEGIN RETURN QUERY " +
            TokenUpsert("keys", "wanted", "per_ms", "burst", "now_ms") + "; END $body$");
    }
    m.push_back(std::move(v5));
    return m;
}

std::string SelectColumns(const ClassDef& cls) {
    std::string s = "object_id, created_at, updated_at";
    for (const FieldDef& f : cls.fields) {
        s += ", ";
        s += f.column;
    }
    return s;
}

std::string QueryText(const QuerySpec& q, std::vector<FieldValue>* params) {
    const ClassDef& cls = *q.cls;
    std::string s = "SELECT " + SelectColumns(cls) + " FROM " + cls.table + " WHERE hidden = 0";
    for (const Condition& c : q.where) {
        params->push_back(c.value);
        s += " AND ";
        s += cls.fields[static_cast<std::size_t>(c.field)].column;
        s += c.op == CompareOp::Equal ? " = " : c.op == CompareOp::LessThan ? " < " : " > ";
        s += '?' + std::to_string(params->size());
    }
    if (q.orderField >= 0) {
        s += " ORDER BY ";
        s += cls.fields[static_cast<std::size_t>(q.orderField)].column;
        s += q.descending ? " DESC" : " ASC";
    }
    s += " LIMIT " + std::to_string(q.limit);
    return s;
}

std::string InsertText(const ClassDef& cls) {
    std::string s =
        std::string("INSERT INTO ") + cls.table + " (object_id, installation, created_at, updated_at";
    for (const FieldDef& f : cls.fields) {
        s += ", ";
        s += f.column;
    }
    s += ") VALUES (?1, ?2, ?3, ?4";
    for (std::size_t i = 0; i < cls.fields.size(); ++i) s += ", ?" + std::to_string(i + 5);
    s += ')';
    return s;
}

std::string UpdateText(const ClassDef& cls, const std::vector<std::pair<int, FieldValue>>& changes) {
    std::string s = std::string("UPDATE ") + cls.table + " SET updated_at = ?1";
    int n = 3;
    for (const auto& [field, value] : changes) {
        s += ", ";
        s += cls.fields[static_cast<std::size_t>(field)].column;
        s += " = ?" + std::to_string(n++);
    }
    s += " WHERE object_id = ?2";
    return s;
}

std::vector<std::string> BanStatements(bool ban) {
    const std::string h = ban ? "1" : "0";
    std::vector<std::string> v = {
        "UPDATE hero_data SET hidden = " + h + " WHERE user_id = ?1 AND hidden = " + (ban ? "0" : "1"),
        "UPDATE ranking_data SET hidden = " + h + " WHERE user_id = ?1 AND hidden = " + (ban ? "0" : "1"),
    };
    const std::string writers =
        "id IN (SELECT installation FROM hero_data WHERE user_id = ?1"
        " UNION SELECT installation FROM ranking_data WHERE user_id = ?1)";
    if (ban) {
        v.push_back("UPDATE installations SET banned = 1 WHERE " + writers);
    } else {
        // An installation stays banned while any user id it wrote is still banned.
        v.push_back("UPDATE installations SET banned = 0 WHERE " + writers +
                    " AND NOT EXISTS (SELECT 1 FROM hero_data h WHERE h.installation = installations.id AND "
                    "h.hidden = 1)"
                    " AND NOT EXISTS (SELECT 1 FROM ranking_data r WHERE r.installation = installations.id "
                    "AND r.hidden = 1)");
    }
    return v;
}

std::string TakeTokenText() {
    // ?1 bucket, ?2 tokens per millisecond, ?3 burst, ?4 now (ms). A bucket refills from its
    // last stamp; the row comes back only when a token was there to take.
    const std::string refill = "MIN(?3, b.tokens + MAX(0, ?4 - b.stamp) * ?2)";
    return "INSERT INTO rate_buckets AS b (bucket, tokens, stamp) VALUES (?1, ?3 - 1, ?4)"
           " ON CONFLICT (bucket) DO UPDATE SET tokens = " +
           refill + " - 1, stamp = MAX(b.stamp, ?4) WHERE " + refill + " >= 1 RETURNING tokens";
}

std::string TakeTokensText() {
    // ?1 buckets (text[]), ?2 tokens wanted of each (int[]), ?3 tokens per millisecond, ?4
    // burst, ?5 now (ms): the upsert runs inside vorlane_take_tokens (schema version 5).
    return "SELECT taken_bucket, taken FROM vorlane_take_tokens(?1::text[], ?2::int[], ?3::float8, "
           "?4::float8, ?5::bigint)";
}

std::string TextArray(const std::vector<std::string>& items) {
    std::string out = "{";
    for (const std::string& item : items) {
        if (out.size() > 1) out += ',';
        out += '"';
        for (char c : item) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    out += '}';
    return out;
}

const char* ClaimKeyText() {
    return "INSERT INTO request_keys (installation, request_key, fingerprint, object_id, created_at, "
           "updated_at,"
           " stored_at) VALUES (?1, ?2, ?3, '', 0, 0, ?4) ON CONFLICT DO NOTHING";
}

const char* StoredKeyText() {
    return "SELECT fingerprint, object_id, created_at, updated_at FROM request_keys"
           " WHERE installation = ?1 AND request_key = ?2";
}

const char* KeyResultText() {
    return "UPDATE request_keys SET object_id = ?3, created_at = ?4, updated_at = ?5"
           " WHERE installation = ?1 AND request_key = ?2";
}

const char* PurgeKeysText() {
    return "DELETE FROM request_keys WHERE stored_at < ?1";
}

std::string ForDialect(const std::string& text, Dialect d) {
    if (d == Dialect::Sqlite) return text;
    std::string out = text;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '?' && std::isdigit(static_cast<unsigned char>(out[i + 1]))) out[i] = '$';
    }
    return out;
}

}  // namespace backend::sql

#pragma once

#include <string>
#include <vector>

#include "backend/Storage.h"

// SQL text shared by the SQLite and PostgreSQL storages. Placeholders are written as
// "?1", "?2", … and turned into "$1" for PostgreSQL; only schema names are pasted in.
namespace backend::sql {

enum class Dialect { Sqlite, Postgres };

// The statements of each schema version, in order. Version n is migrations[n - 1].
std::vector<std::vector<std::string>> Migrations(Dialect d);

// Columns read back for an object: object_id, created_at, updated_at, then the fields.
std::string SelectColumns(const ClassDef& cls);

// A parameterised SELECT for `q`; the condition values go to *params in order.
std::string QueryText(const QuerySpec& q, std::vector<FieldValue>* params);

// INSERT of every field: ?1 object_id, ?2 installation, ?3 created_at, ?4 updated_at,
// then one per field in order.
std::string InsertText(const ClassDef& cls);

// UPDATE of the given fields: ?1 updated_at, ?2 object_id, then one per changed field.
std::string UpdateText(const ClassDef& cls, const std::vector<std::pair<int, FieldValue>>& changes);

// Run after a ban is recorded or lifted (?1 is the user id): hide or show the user id's
// objects and mark the installations that wrote them.
std::vector<std::string> BanStatements(bool ban);

// Takes one token from a shared rate bucket (see StorageConnection::TakeToken); its four
// values are numbered from ?first.
std::string TakeTokenText(Dialect d, int first = 1);

// PostgreSQL: the token (?1-?4 as for TakeTokenText) and the query for `q` (its values from
// ?5 on, appended to *params) in one statement. Always one row or more; the first column is
// 1 when the token was taken (then the query's rows follow in the others) and 0 when not;
// a row with a NULL object_id is no object.
std::string TokenAndQueryText(const QuerySpec& q, std::vector<FieldValue>* params);

// Keyed writes (see RequestKey). Claim: ?1 installation, ?2 key, ?3 fingerprint, ?4 now;
// inserts nothing when the key is there (after waiting for a concurrent claim of it to
// commit or roll back). Stored: ?1, ?2 → fingerprint, object_id, created_at, updated_at.
// Result: ?1, ?2, ?3 object_id, ?4 created_at, ?5 updated_at. Purge: ?1 oldest kept.
const char* ClaimKeyText();
const char* StoredKeyText();
const char* KeyResultText();
const char* PurgeKeysText();

// "?n" → "$n" for PostgreSQL.
std::string ForDialect(const std::string& text, Dialect d);

}  // namespace backend::sql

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

// SQLite: takes one token from a shared rate bucket (?1 bucket, ?2 tokens per millisecond,
// ?3 burst, ?4 now in ms); a row comes back when it was taken.
std::string TakeTokenText();

// PostgreSQL: takes tokens from many buckets in one statement (see
// StorageConnection::TakeTokens): ?1 the buckets and ?2 the tokens wanted of each, as array
// texts (TextArray), ?3 tokens per millisecond, ?4 burst, ?5 now in ms. Returns (bucket,
// granted) for every bucket asked.
std::string TakeTokensText();

// A PostgreSQL array text ("{\"a\",\"b\"}") of `items`, each quoted; a parameter's value, never
// SQL text.
std::string TextArray(const std::vector<std::string>& items);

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

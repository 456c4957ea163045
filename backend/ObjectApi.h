#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "backend/Storage.h"

// The object API of the online service, apart from its transport: JSON bodies in, a
// status and a JSON body out. vorlane-server puts HTTP around it; the game's embedded
// default calls it in-process. Everything a caller sends is checked against the class's
// typed fields before storage sees it; refusals are 4xx with {"code": "...", "error": "..."}:
// "code" is a fixed word a program can act on (for example "unknown_installation"),
// "error" says the same for a person.
namespace backend {

inline constexpr std::size_t kMaxBodyBytes = 16 * 1024;
inline constexpr std::size_t kMaxConditions = 8;

struct ApiReply {
    int status = 200;
    std::string body;
};

ApiReply ApiError(int status, std::string_view code, std::string_view message);
// With the usual code for `status` ("bad_request", "not_found", ...).
ApiReply ApiError(int status, std::string_view message);

// Parses the where (JSON text), order ("Level" or "-Level", may be empty) and limit
// (decimal, may be empty: 100) of a query. Conditions are {"Field": value} for equal-to
// and {"Field": {"$lt": v, "$gt": w}} for less-than and greater-than. Only indexed fields
// (UserId and Level) may be named.
bool ParseQuery(const ClassDef& cls, std::string_view where, std::string_view order, std::string_view limit,
                QuerySpec* out, std::string* error);

class ObjectApi {
public:
    explicit ObjectApi(StorageConnection& conn, WriteRules rules = {}) : conn_(conn), rules_(rules) {}

    // POST /classes/{Class}: 201 {"objectId", "createdAt"}. Every field of the class is
    // required (400 naming the first one missing); an update can set none to null either,
    // since null is no value of any field's type. Rows stored before this rule stay as they
    // are. With a request key (the Idempotency-Key header), a repeat of the same request
    // answers the first result.
    ApiReply Insert(std::int64_t installation, std::string_view className, std::string_view body,
                    std::string_view requestKey = {});

    // GET /classes/{Class}?where=&order=&limit=: 200 {"results": [objects]}.
    // `mayBeStale`: a read replica may answer, unless the query names a UserId (a player
    // looking up their own objects sees their own writes).
    ApiReply Find(std::string_view className, std::string_view where, std::string_view order,
                  std::string_view limit, bool mayBeStale = false);

    // PUT /classes/{Class}/{objectId}: 200 {"updatedAt"}. Only the installation that
    // created an object may change it; "UserId" never changes; insert-only classes refuse.
    ApiReply Update(std::int64_t installation, std::string_view className, std::string_view objectId,
                    std::string_view body, std::string_view requestKey = {});

private:
    StorageConnection& conn_;
    WriteRules rules_;
};

// A request key as a client may send it: 1 to 128 visible ASCII characters.
bool ValidRequestKey(std::string_view key);

// An object as the API shows it.
std::string ObjectJson(const ClassDef& cls, const StoredObject& o);

// "2026-01-02T03:04:05.678Z".
std::string IsoTime(std::int64_t ms);

}  // namespace backend

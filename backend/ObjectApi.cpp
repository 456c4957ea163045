/*
 * Turns insert, find and update requests into checked storage calls, and storage results into JSON
 * replies. A request passes the class lookup, then ReadBody or ParseQuery, which resolve field
 * names to indexes and check the values; only then is conn_ called, and a write that fails goes
 * through FromStatus to an HTTP status and code. Refusals share one JSON shape from ApiError.
 * Stored objects are written by the Append functions, which add to a single string, while the
 * small replies go through the JSON library.
 */
#include "backend/ObjectApi.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

#include "backend/Credentials.h"
#include "backend/TextRules.h"
#include "backend/UntrustedJson.h"

namespace backend {
namespace {

using nlohmann::json;

bool IsInt32(const json& v) {
    // Unsigned values are tested first and in their own type: a number above the signed 64-bit
    // maximum would turn negative if read as int64. A value such as 3.0 is a float to the library
    // and is refused.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
    if (v.is_number_integer()) {
        std::int64_t n = v.get<std::int64_t>();
        return n >= INT32_MIN && n <= INT32_MAX;
    }
    return false;
}

// Counts the code points of `s` and refuses broken UTF-8 and control and format characters.
bool CheckText(const std::string& s, int maxChars, std::string* why) {
    int chars = 0;
    // The loop relies on NextCodePoint to advance i, so chars counts code points and not bytes:
    // twenty characters of three bytes each are 60 bytes and still fit a limit of 20.
    for (std::size_t i = 0; i < s.size(); ++chars) {
        char32_t cp = 0;
        if (!NextCodePoint(s, i, cp)) {
            *why = "not valid UTF-8";
            return false;
        }
        if (IsControl(cp) || IsFormat(cp)) {
            *why = "control and format characters are not allowed";
            return false;
        }
    }
    if (chars > maxChars) {
        *why = "longer than " + std::to_string(maxChars) + " characters";
        return false;
    }
    return true;
}

// Converts one JSON value for field `f`; false with a reason when the type or size is wrong.
bool ToFieldValue(const FieldDef& f, const json& v, FieldValue* out, std::string* error) {
    std::string why;
    switch (f.type) {
        case FieldType::Int:
            if (!IsInt32(v)) {
                *error = std::string(f.name) + " must be a 32-bit integer";
                return false;
            }
            if (!f.range.Contains(v.get<std::int64_t>())) {
                *error = std::string(f.name) + " must be " + f.range.Describe();
                return false;
            }
            *out = v.get<std::int64_t>();
            return true;
        case FieldType::Text:
            if (!v.is_string()) {
                *error = std::string(f.name) + " must be a string";
                return false;
            }
            if (!CheckText(v.get_ref<const std::string&>(), f.maxChars, &why)) {
                *error = std::string(f.name) + ": " + why;
                return false;
            }
            *out = v.get<std::string>();
            return true;
        case FieldType::IntList: {
            if (!v.is_array() || static_cast<int>(v.size()) != f.listSize) {
                *error =
                    std::string(f.name) + " must be a list of " + std::to_string(f.listSize) + " integers";
                return false;
            }
            // The entries are collected apart and moved into *out at the end, so a bad entry
            // leaves *out as it was.
            std::vector<std::int64_t> list;
            for (const json& e : v) {
                if (!IsInt32(e)) {
                    *error = std::string(f.name) + " must hold 32-bit integers";
                    return false;
                }
                if (!f.range.Contains(e.get<std::int64_t>())) {
                    *error = std::string(f.name) + " entries must be " + f.range.Describe();
                    return false;
                }
                list.push_back(e.get<std::int64_t>());
            }
            *out = std::move(list);
            return true;
        }
    }
    return false;
}

// Reads a JSON object body into (field index, value) pairs.
bool ReadBody(const ClassDef& cls, std::string_view body, std::vector<std::pair<int, FieldValue>>* out,
              ApiReply* refusal) {
    // Tested before parsing, so the parser is not given a body above the limit.
    if (body.size() > kMaxBodyBytes) {
        *refusal = ApiError(413, "the body is larger than 16 KiB");
        return false;
    }
    json doc;
    std::string problem;
    if (!ParseUntrusted(body, "the body", &doc, &problem)) {
        *refusal = ApiError(400, problem);
        return false;
    }
    if (!doc.is_object()) {
        *refusal = ApiError(400, "the body must be a JSON object");
        return false;
    }
    // The parsed object holds each key once, so a field index appears at most once in *out. The
    // pairs come in the order of the keys, not in the class's field order; Insert rearranges them.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        int idx = cls.FieldIndex(it.key());
        // One unknown key refuses the whole body, which also keeps a client from sending objectId
        // or the timestamps as if they were fields.
        if (idx < 0) {
            *refusal = ApiError(400, "unknown field for " + std::string(cls.name));
            return false;
        }
        FieldValue v;
        std::string error;
        if (!ToFieldValue(cls.fields[static_cast<std::size_t>(idx)], it.value(), &v, &error)) {
            *refusal = ApiError(400, error);
            return false;
        }
        out->emplace_back(idx, std::move(v));
    }
    return true;
}

// The switch has no default label, so a compiler that warns about unhandled enumerators will point
// here when WriteStatus grows. Until a case is added, the new status is answered with 500.
ApiReply FromStatus(WriteStatus w) {
    switch (w) {
        case WriteStatus::Ok:
            return {200, "{}"};
        case WriteStatus::NotFound:
            return ApiError(404, "no such object");
        case WriteStatus::Forbidden:
            return ApiError(403, "not_owner", "only the installation that created this object may change it");
        case WriteStatus::Conflict:
            return ApiError(409, "conflict", "a ranking entry for this UserId exists already");
        case WriteStatus::Banned:
            return ApiError(403, "banned", "this player is banned");
        case WriteStatus::UserIdTaken:
            return ApiError(403, "user_id_taken", "this UserId belongs to another installation");
        case WriteStatus::QuotaExceeded:
            return ApiError(429, "quota_exceeded", "this installation has registered its heroes for today");
        case WriteStatus::KeyReused:
            return ApiError(422, "idempotency_key_reused", "this Idempotency-Key came with another request");
    }
    return ApiError(500, "internal error");
}

}  // namespace

ApiReply ApiError(int status, std::string_view code, std::string_view message) {
    json j = {{"code", std::string(code)}, {"error", std::string(message)}};
    return {status, j.dump()};
}

// Picks the general code for a status. One that is not listed, such as 422, gets "error", so a
// caller that needs a telling code there must use the three-argument form, as FromStatus does.
ApiReply ApiError(int status, std::string_view message) {
    const char* code = "error";
    switch (status) {
        case 400:
            code = "bad_request";
            break;
        case 401:
            code = "unauthorized";
            break;
        case 403:
            code = "forbidden";
            break;
        case 404:
            code = "not_found";
            break;
        case 405:
            code = "method_not_allowed";
            break;
        case 409:
            code = "conflict";
            break;
        case 413:
            code = "body_too_large";
            break;
        case 429:
            code = "rate_limited";
            break;
        case 431:
            code = "headers_too_large";
            break;
        case 500:
            code = "internal";
            break;
        case 503:
            code = "unavailable";
            break;
        default:
            break;
    }
    return ApiError(status, code, message);
}

namespace {

// Days since 1970-01-01 → civil date (proleptic Gregorian); no locale, no lock.
void CivilFromDays(std::int64_t z, int* y, unsigned* m, unsigned* d) {
    // Shifts the count so that day 0 is 1 March of year 0. With years starting in March the leap
    // day falls at the end of a year and does not disturb the month arithmetic. Traced for
    // 1970-01-01: z becomes 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, which gives day
    // 1, month 1 and year 369 + 1600 + 1 = 1970.
    z += 719468;
    // Division truncates towards zero, so a negative z is first lowered to make it round down: -1
    // gives era -1, and doe then becomes 146096 instead of a negative number.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out of the day count before dividing by 365. The last term matters only
    // on the final day of the 400 years, which would otherwise count as year 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Five months from March on last 31+30+31+30+31 = 153 days, and this formula inverts that
    // pattern. Here mp counts from March as 0, so 10 and 11 are January and February, which belong
    // to the next calendar year; the last line adds that year.
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (*m <= 2));
}

// Fills the buffer from the right and pads with zeros: 7 in width 3 gives "007". Digits beyond the
// width are dropped, and width must not exceed the 12 characters of buf.
void Digits(std::string& out, unsigned v, int width) {
    char buf[12];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    out.append(buf, static_cast<std::size_t>(width));
}

void AppendIso(std::string& out, std::int64_t ms) {
    // Rounds down for times before 1970 as well, so that the remainders stay positive. For ms =
    // -1, secs is -1, milli 999, days -1 and sod 86399, which prints as 1969-12-31T23:59:59.999Z.
    std::int64_t secs = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    unsigned milli = static_cast<unsigned>(ms - secs * 1000);
    std::int64_t days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
    unsigned sod = static_cast<unsigned>(secs - days * 86400);
    int y;
    unsigned m, d;
    CivilFromDays(days, &y, &m, &d);
    Digits(out, static_cast<unsigned>(y), 4);
    out += '-';
    Digits(out, m, 2);
    out += '-';
    Digits(out, d, 2);
    out += 'T';
    Digits(out, sod / 3600, 2);
    out += ':';
    Digits(out, sod / 60 % 60, 2);
    out += ':';
    Digits(out, sod % 60, 2);
    out += '.';
    Digits(out, milli, 3);
    out += 'Z';
}

// A JSON string; the text is valid UTF-8 (checked when it was stored).
void AppendJsonString(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        // Where char is signed, the bytes of a multi-byte character are negative and would pass
        // the test for control characters below; as unsigned they are 0x80 or more and are copied
        // unchanged.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
}

void AppendValue(std::string& out, const FieldValue& v) {
    if (auto* n = std::get_if<std::int64_t>(&v)) {
        out += std::to_string(*n);
    } else if (auto* t = std::get_if<std::string>(&v)) {
        AppendJsonString(out, *t);
    } else if (auto* l = std::get_if<std::vector<std::int64_t>>(&v)) {
        out += '[';
        for (std::size_t i = 0; i < l->size(); ++i) {
            if (i) out += ',';
            out += std::to_string((*l)[i]);
        }
        out += ']';
    } else {
        out += "null";
    }
}

void AppendObject(std::string& out, const ClassDef& cls, const StoredObject& o) {
    out += "{\"objectId\":";
    AppendJsonString(out, o.objectId);
    out += ",\"createdAt\":\"";
    AppendIso(out, o.createdAtMs);
    out += "\",\"updatedAt\":\"";
    AppendIso(out, o.updatedAtMs);
    out += '"';
    // The position i ties a value to its name, so values must follow the class's field order. The
    // second bound keeps the loop inside a shorter values list.
    for (std::size_t i = 0; i < cls.fields.size() && i < o.values.size(); ++i) {
        // An unset field is left out together with its key, so the null that AppendValue can write
        // does not occur in an object.
        if (std::holds_alternative<std::monostate>(o.values[i])) continue;
        out += ",\"";
        out += cls.fields[i].name;
        out += "\":";
        AppendValue(out, o.values[i]);
    }
    out += '}';
}

// The key and a digest of what it came with (SHA-256 of the operation and the body).
RequestKey MakeRequestKey(std::string_view key, std::string_view operation, std::string_view body) {
    // Without a key the digest is not computed and the result is an empty RequestKey. With one,
    // the digest covers the exact bytes of the body, so the same JSON with different spacing
    // counts as a different request.
    if (key.empty()) return {};
    std::string text(operation);
    text += '\n';
    text.append(body.data(), body.size());
    return {std::string(key), HashSecret(text)};
}

}  // namespace

bool ValidRequestKey(std::string_view key) {
    if (key.empty() || key.size() > 128) return false;
    for (char c : key) {
        // Excludes the space and DEL. Bytes from 0x80 up are refused whether char is signed or
        // not: they are either negative or above 0x7E.
        if (c < 0x21 || c > 0x7E) return false;
    }
    return true;
}

std::string IsoTime(std::int64_t ms) {
    std::string out;
    AppendIso(out, ms);
    return out;
}

std::string ObjectJson(const ClassDef& cls, const StoredObject& o) {
    std::string out;
    AppendObject(out, cls, o);
    return out;
}

// Fills *out from the three texts, where an empty one means no conditions, no order or the largest
// limit. On false *out may be partly filled, so a caller must drop it and use *error.
bool ParseQuery(const ClassDef& cls, std::string_view where, std::string_view order, std::string_view limit,
                QuerySpec* out, std::string* error) {
    out->cls = &cls;
    out->where.clear();
    if (!where.empty()) {
        json w;
        std::string problem;
        if (!ParseUntrusted(where, "where", &w, &problem)) {
            *error = problem;
            return false;
        }
        if (!w.is_object()) {
            *error = "where must be a JSON object";
            return false;
        }
        for (auto it = w.begin(); it != w.end(); ++it) {
            int idx = cls.FieldIndex(it.key());
            if (idx < 0) {
                *error = "unknown field in where";
                return false;
            }
            const FieldDef& f = cls.fields[static_cast<std::size_t>(idx)];
            if (!f.indexed) {
                *error = std::string(f.name) + " cannot be queried (only UserId and Level)";
                return false;
            }
            // Adds one condition on the current field. An integer is held only to 32 bits and not
            // to the field's range, so bounds just outside it, such as Level above 0, are
            // accepted. A text is limited in bytes, since a code point takes at most four in
            // UTF-8: 80 bytes for a UserId of 20 characters.
            auto add = [&](CompareOp op, const json& v) {
                FieldValue fv;
                if (f.type == FieldType::Int && !IsInt32(v)) {
                    *error = std::string(f.name) + " must be compared with a 32-bit integer";
                    return false;
                }
                if (f.type == FieldType::Int) {
                    fv = v.get<std::int64_t>();
                } else if (v.is_string() && v.get_ref<const std::string&>().size() <=
                                                4 * static_cast<std::size_t>(f.maxChars)) {
                    fv = v.get<std::string>();
                } else {
                    *error = std::string(f.name) + " must be compared with a string";
                    return false;
                }
                out->where.push_back({idx, op, std::move(fv)});
                return true;
            };
            // An object holds operators, each giving its own condition on the field:
            // {"Level":{"$gt":5,"$lt":10}} adds two. A bare value, as in {"Level":5}, means $eq.
            if (it.value().is_object()) {
                if (it.value().empty()) {
                    *error = "empty condition";
                    return false;
                }
                for (auto c = it.value().begin(); c != it.value().end(); ++c) {
                    CompareOp op;
                    if (c.key() == "$lt") {
                        op = CompareOp::LessThan;
                    } else if (c.key() == "$gt") {
                        op = CompareOp::GreaterThan;
                    } else if (c.key() == "$eq") {
                        op = CompareOp::Equal;
                    } else {
                        *error = "unknown operator in where (use $lt, $gt or $eq)";
                        return false;
                    }
                    if (!add(op, c.value())) return false;
                }
            } else if (!add(CompareOp::Equal, it.value())) {
                return false;
            }
        }
        // Counting after the loop is enough: two fields are indexed in each class and three
        // operators exist, so no more than six conditions can have gathered.
        if (out->where.size() > kMaxConditions) {
            *error = "too many conditions";
            return false;
        }
    }
    out->orderField = -1;
    out->descending = false;
    if (!order.empty()) {
        std::string_view name = order;
        // "-Level" becomes the name "Level" with descending set. A lone "-" leaves an empty name,
        // which is refused below as an unknown field.
        if (name.front() == '-') {
            out->descending = true;
            name.remove_prefix(1);
        }
        int idx = cls.FieldIndex(name);
        // The test for a negative index must come first, as the others use it to reach into
        // fields. UserId is indexed but is a text, so it is refused here.
        if (idx < 0 || !cls.fields[static_cast<std::size_t>(idx)].indexed ||
            cls.fields[static_cast<std::size_t>(idx)].type != FieldType::Int) {
            *error = "order must be Level or -Level";
            return false;
        }
        out->orderField = idx;
    }
    out->limit = kMaxLimit;
    if (!limit.empty()) {
        int n = 0;
        auto [ptr, ec] = std::from_chars(limit.data(), limit.data() + limit.size(), n);
        // from_chars stops at the first character it cannot use, so "10x" yields 10; comparing ptr
        // with the end is what refuses it.
        if (ec != std::errc() || ptr != limit.data() + limit.size() || n < 1 || n > kMaxLimit) {
            *error = "limit must be a whole number from 1 to 100";
            return false;
        }
        out->limit = n;
    }
    return true;
}

ApiReply ObjectApi::Insert(std::int64_t installation, std::string_view className, std::string_view body,
                           std::string_view requestKey) {
    const ClassDef* cls = FindClass(className);
    if (!cls) return ApiError(404, "unknown_class", "unknown class");
    if (!requestKey.empty() && !ValidRequestKey(requestKey))
        return ApiError(400, "bad_idempotency_key",
                        "Idempotency-Key must be 1 to 128 visible ASCII characters");
    std::vector<std::pair<int, FieldValue>> fields;
    ApiReply refusal;
    if (!ReadBody(*cls, body, &fields, &refusal)) return refusal;
    // One slot for each field of the class, all unset at first; moving the pairs in puts them into
    // class order, as storage and the checks below expect.
    std::vector<FieldValue> values(cls->fields.size());
    for (auto& [idx, v] : fields) values[static_cast<std::size_t>(idx)] = std::move(v);
    // Every object carries the user id it belongs to, so that a ban reaches it.
    if (!std::holds_alternative<std::string>(values[static_cast<std::size_t>(cls->userIdField)])) {
        // The loop below would refuse a missing UserId too, but only with the general code
        // bad_request.
        return ApiError(400, "user_id_required", "UserId is required");
    }
    // The game sends every field of both classes, and its client drops a whole answer when
    // an object in it lacks one: an object stored without one would empty the versus list
    // of every player near its level.
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A slot is unset only when its key was absent, because ToFieldValue refuses a JSON null
        // as the wrong type.
        if (std::holds_alternative<std::monostate>(values[i]))
            return ApiError(400, std::string(cls->fields[i].name) + " is required");
    }
    StoredObject stored;
    // The operation text names the method and the class, so one key used with the same body for
    // another class gives a different digest.
    WriteStatus w = conn_.Insert(*cls, installation, values, &stored, rules_,
                                 MakeRequestKey(requestKey, std::string("POST ") + cls->name, body));
    if (w != WriteStatus::Ok) return FromStatus(w);
    json j = {{"objectId", stored.objectId}, {"createdAt", IsoTime(stored.createdAtMs)}};
    return {201, j.dump()};
}

ApiReply ObjectApi::Find(std::string_view className, std::string_view where, std::string_view order,
                         std::string_view limit, bool mayBeStale) {
    const ClassDef* cls = FindClass(className);
    if (!cls) return ApiError(404, "unknown_class", "unknown class");
    QuerySpec q;
    std::string error;
    if (!ParseQuery(*cls, where, order, limit, &q, &error)) return ApiError(400, error);
    // A query with a condition on the user id is not marked as allowed to be stale, even when the
    // caller permits it; one on Level alone keeps the caller's choice.
    q.mayBeStale = mayBeStale && std::none_of(q.where.begin(), q.where.end(), [cls](const Condition& c) {
                       return c.field == cls->userIdField;
                   });
    std::vector<StoredObject> found = conn_.Query(q);
    std::string body;
    // An estimate that saves repeated growth, about 40 KB for a full 100 objects; a longer body
    // still fits, as the string grows.
    body.reserve(64 + found.size() * 400);
    body += "{\"results\":[";
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (i) body += ',';
        AppendObject(body, *cls, found[i]);
    }
    body += "]}";
    return {200, std::move(body)};
}

ApiReply ObjectApi::Update(std::int64_t installation, std::string_view className, std::string_view objectId,
                           std::string_view body, std::string_view requestKey) {
    const ClassDef* cls = FindClass(className);
    if (!cls) return ApiError(404, "unknown_class", "unknown class");
    if (!requestKey.empty() && !ValidRequestKey(requestKey))
        return ApiError(400, "bad_idempotency_key",
                        "Idempotency-Key must be 1 to 128 visible ASCII characters");
    // Decided before the body is read, so an update of a hero gets 405 whatever it contains.
    if (!cls->updatable) return ApiError(405, std::string(cls->name) + " objects cannot be changed");
    // An id of impossible length gets the same 404 as one that storage does not find, without a
    // storage call.
    if (objectId.empty() || objectId.size() > 32) return ApiError(404, "no such object");
    std::vector<std::pair<int, FieldValue>> fields;
    ApiReply refusal;
    if (!ReadBody(*cls, body, &fields, &refusal)) return refusal;
    // The body "{}" passes ReadBody with no pairs, so it has to be caught here.
    if (fields.empty()) return ApiError(400, "nothing to update");
    // Refused even if the value would stay the same, so an object keeps the user id it was
    // inserted with.
    for (const auto& [idx, v] : fields) {
        if (idx == cls->userIdField) return ApiError(400, "UserId cannot be changed");
    }
    StoredObject stored;
    // Unlike Insert, this passes only the pairs that were sent, so absent fields need no value.
    // The object id is part of the operation text, so one key used with the same body on two
    // objects gives two digests.
    WriteStatus w = conn_.Update(
        *cls, installation, std::string(objectId), fields, &stored,
        MakeRequestKey(requestKey, std::string("PUT ") + cls->name + "/" + std::string(objectId), body));
    if (w != WriteStatus::Ok) return FromStatus(w);
    json j = {{"updatedAt", IsoTime(stored.updatedAtMs)}};
    return {200, j.dump()};
}

}  // namespace backend

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "backend/FieldRanges.h"

// The two object classes of the online service and their typed fields. Everything that
// reaches storage is checked against these definitions first, and every column name that
// appears in SQL comes from here, never from a request.
namespace backend {

enum class FieldType { Text, Int, IntList };

struct FieldDef {
    const char* name;    // as exchanged with clients ("Level")
    const char* column;  // as stored ("level")
    FieldType type;
    int maxChars = 0;  // Text: longest accepted value in code points
    int listSize = 0;  // IntList: exact number of entries
    // Backed by an index: queries may filter on it (and order by it, for whole numbers).
    // Only the fields the game queries are indexed, so that no request can make storage
    // scan or sort the whole table.
    bool indexed = false;
    IntRange range{INT32_MIN, INT32_MAX};  // Int, and each entry of an IntList
};

struct ClassDef {
    const char* name;   // "HeroData_ja"
    const char* table;  // "hero_data"
    std::vector<FieldDef> fields;
    bool updatable;   // false: insert-only
    int userIdField;  // index of "UserId" in fields

    // Index of the field called `fieldName`, or -1.
    int FieldIndex(std::string_view fieldName) const;
};

inline constexpr int kMaxLimit = 100;  // most objects one query returns

// The class called `className`, or nullptr for any other name.
const ClassDef* FindClass(std::string_view className);
const ClassDef& HeroClass();
const ClassDef& RankingClass();
const std::vector<const ClassDef*>& AllClasses();

// One field's value: unset (SQL NULL), a whole number, a text or a list of whole numbers.
using FieldValue = std::variant<std::monostate, std::int64_t, std::string, std::vector<std::int64_t>>;

// A stored object as storage returns it; `values` follows the class's field order.
struct StoredObject {
    std::string objectId;
    std::int64_t createdAtMs = 0;
    std::int64_t updatedAtMs = 0;
    std::vector<FieldValue> values;
};

// The stored text form of an IntList ("[1,2,3]") and back; false on anything else.
std::string EncodeIntList(const std::vector<std::int64_t>& list);
bool DecodeIntList(std::string_view text, std::vector<std::int64_t>* out);

}  // namespace backend

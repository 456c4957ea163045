/*
 * Reads typed values out of a map object's properties and keeps the table from type names to
 * factories. The getters find a property through Need and convert it by its stored kind; what is
 * missing or does not convert ends in Fail, which throws with the place that Where describes. The
 * registry functions all work on the one map behind Table.
 */
#include "engine/MapTypeRegistry.h"

#include <cmath>
#include <sstream>

#include "engine/RunStatic.h"

namespace {
// The transparent std::less<> lets Find search with a string_view without building a std::string.
std::map<std::string, MapTypeRegistry::Factory, std::less<>>& Table() {
    static RegistryStatic<std::map<std::string, MapTypeRegistry::Factory, std::less<>>> table{
        "MapTypeRegistry::table"};
    return table.get();
}
}  // namespace

std::string MapObjectData::Where() const {
    // An unnamed object with id 12 and type Chest reads "#12 Chest", or just "#12" without a type.
    std::string who = !name.empty() ? name : ("#" + std::to_string(id) + (type.empty() ? "" : " " + type));
    return "map " + mapName + ", object " + who;
}

void MapObjectData::Fail(const std::string& what) const {
    throw MapLoadError(Where() + ": " + what);
}

namespace {
// The reference points into d.properties, so it lasts only as long as that entry. Fail does not
// return, so the end iterator is never dereferenced.
const MapObjectData::Value& Need(const MapObjectData& d, std::string_view p) {
    auto it = d.properties.find(p);
    if (it == d.properties.end()) d.Fail("missing property " + std::string(p));
    return it->second;
}
}  // namespace

// Takes an Int, a Float without a fraction (3.0 but not 3.5), or a String that is an integer to
// its last character.
int MapObjectData::GetInt(std::string_view p) const {
    const Value& v = Need(*this, p);
    if (v.kind == Value::Kind::Int) return static_cast<int>(v.number);
    if (v.kind == Value::Kind::Float && std::floor(v.number) == v.number) return static_cast<int>(v.number);
    if (v.kind == Value::Kind::String) {
        try {
            std::size_t used = 0;
            const int n = std::stoi(v.text, &used);
            // stoi stops at the first character it cannot use: "12abc" uses 2 of 5 characters and
            // falls through to Fail. What stoi throws is swallowed for the same reason, so the
            // caller gets an error that names the property.
            if (used == v.text.size()) return n;
        } catch (const std::exception&) {
        }
    }
    Fail("property " + std::string(p) + " is not an integer");
}

float MapObjectData::GetFloat(std::string_view p) const {
    const Value& v = Need(*this, p);
    if (v.kind == Value::Kind::Int || v.kind == Value::Kind::Float) return static_cast<float>(v.number);
    if (v.kind == Value::Kind::String) {
        try {
            std::size_t used = 0;
            const float n = std::stof(v.text, &used);
            // As in GetInt, trailing text refuses the value: "1.5x" uses 3 of 4 characters.
            if (used == v.text.size()) return n;
        } catch (const std::exception&) {
        }
    }
    Fail("property " + std::string(p) + " is not a number");
}

// An Int is true unless zero; a String must be exactly "true" or "false", so "True" fails, as does
// a Float.
bool MapObjectData::GetBool(std::string_view p) const {
    const Value& v = Need(*this, p);
    if (v.kind == Value::Kind::Bool) return v.boolean;
    if (v.kind == Value::Kind::Int) return v.number != 0;
    if (v.kind == Value::Kind::String && (v.text == "true" || v.text == "false")) return v.text == "true";
    Fail("property " + std::string(p) + " is not a bool");
}

std::string MapObjectData::GetString(std::string_view p) const {
    const Value& v = Need(*this, p);
    if (v.kind == Value::Kind::String) return v.text;
    if (v.kind == Value::Kind::Bool) return v.boolean ? "true" : "false";
    std::ostringstream s;
    s << v.number;
    return s.str();
}

// The fallback covers only a missing property; one that is present but does not convert still
// throws. The other getters with a fallback work alike.
int MapObjectData::GetIntOr(std::string_view p, int fallback) const {
    return Has(p) ? GetInt(p) : fallback;
}
float MapObjectData::GetFloatOr(std::string_view p, float fallback) const {
    return Has(p) ? GetFloat(p) : fallback;
}
bool MapObjectData::GetBoolOr(std::string_view p, bool fallback) const {
    return Has(p) ? GetBool(p) : fallback;
}
std::string MapObjectData::GetStringOr(std::string_view p, std::string fallback) const {
    return Has(p) ? GetString(p) : fallback;
}

// Empty pieces are kept: "a||b" gives "a", "" and "b", and an empty string gives one empty entry,
// so the list always has at least one.
std::vector<std::string> MapObjectData::GetStringList(std::string_view p, char sep) const {
    std::vector<std::string> out;
    const std::string s = GetString(p);
    std::size_t start = 0;
    while (true) {
        const auto at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        // After a trailing separator start equals the length, which substr accepts, giving a last
        // empty piece.
        start = at + 1;
    }
    return out;
}

namespace MapTypeRegistry {

// Registering a name again replaces its earlier factory.
void Register(std::string typeName, Factory factory) {
    Table()[std::move(typeName)] = std::move(factory);
}

// The pointer leads into the table: adding other types leaves it valid, Clear does not.
const Factory* Find(std::string_view typeName) {
    auto it = Table().find(typeName);
    return it == Table().end() ? nullptr : &it->second;
}

// The names come out sorted, the order in which std::map iterates.
std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& [n, f] : Table()) out.push_back(n);
    return out;
}

void Clear() {
    Table().clear();
}

}  // namespace MapTypeRegistry

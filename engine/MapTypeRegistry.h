#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

class GameObject;

// A load error of a map: names the map, the object and what is wrong, e.g.
// "map Town1, object stairs: missing property nextFloorName".
class MapLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One object of a map's object layers as read from the Tiled file, in world units.
// The typed getters throw MapLoadError naming the map, the object and the property when a
// property is missing or has the wrong type, so a factory simply reads what it needs.
class MapObjectData {
public:
    std::string mapName;
    std::string name;          // the object's name in Tiled (may be empty)
    std::string type;          // its class: the game's class name
    int id = 0;                // Tiled object id (object-reference properties hold these)
    std::string layer;         // the object layer it is on
    Vec2 position;             // centre of its rectangle (a point object: the point), world units
    Vec2 size;                 // width and height in world units (0 for a point)
    std::vector<Vec2> points;  // polyline/polygon points in world units (absolute)
    bool visible = true;

    // Custom properties: Tiled types int, float, bool, string, color, file and object
    // (object ids), kept as written.
    struct Value {
        enum class Kind { Int, Float, Bool, String } kind = Kind::String;
        double number = 0;
        bool boolean = false;
        std::string text;
    };
    std::map<std::string, Value, std::less<>> properties;

    bool Has(std::string_view property) const { return properties.count(property) != 0; }
    int GetInt(std::string_view property) const;
    float GetFloat(std::string_view property) const;
    bool GetBool(std::string_view property) const;
    std::string GetString(std::string_view property) const;
    int GetIntOr(std::string_view property, int fallback) const;
    float GetFloatOr(std::string_view property, float fallback) const;
    bool GetBoolOr(std::string_view property, bool fallback) const;
    std::string GetStringOr(std::string_view property, std::string fallback) const;
    // A list written as one string property separated by `sep` (talk lines "a|b|c").
    std::vector<std::string> GetStringList(std::string_view property, char sep = '|') const;

    // "map M, object O" (O: the name, or "#id type" for an unnamed object).
    std::string Where() const;
    [[noreturn]] void Fail(const std::string& what) const;
};

// Maps each object type name of the maps to a factory that builds its runtime object.
// Every layer registers its types at boot (app/Composition). A map object with a type that
// has no factory is a load error naming map and object.
namespace MapTypeRegistry {

using Factory = std::function<std::unique_ptr<GameObject>(const MapObjectData&)>;

void Register(std::string typeName, Factory factory);
const Factory* Find(std::string_view typeName);
std::vector<std::string> Names();
void Clear();

}  // namespace MapTypeRegistry

#pragma once

#include "engine/Math.h"

class GameObject;
class MapObjectData;

// Bodies of the field's map objects, sized from their rectangle in the map.
namespace FieldBodies {

// A trigger area (reports the hero entering, blocks nothing).
void AddTrigger(GameObject& obj, Vec2 size);
// A solid the hero bumps into (characters, bosses, the heaven's new-life object).
void AddSolid(GameObject& obj, Vec2 size);
// The object's size in the map, or `fallback` for a point object.
Vec2 SizeOr(const MapObjectData& data, Vec2 fallback);

}  // namespace FieldBodies

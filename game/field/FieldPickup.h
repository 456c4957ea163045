#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"

class GameObject;
class MapObjectData;

// What the three pickups share: the picture, the trigger, and the check of their flag.
namespace FieldPickup {

// Adds the picture and the 1 x 1 trigger.
void Build(GameObject& obj, const std::string& picture, Color fallback);
// The pickup's index must lie inside its flag list (a defect of the map otherwise).
int CheckedIndex(const MapObjectData& data, const char* property, std::size_t listSize);
// True when flag `index` of `list` is set (an index outside the list counts as unset).
bool Taken(const std::vector<int>& list, int index);
void MarkTaken(std::vector<int>& list, int index);

}  // namespace FieldPickup

/*
 * Shared parts of the field pickups: Build gives the object its picture and trigger, CheckedIndex
 * validates the flag index from the map, and Taken and MarkTaken read and set that flag in a list
 * the caller owns.
 */
#include "game/field/FieldPickup.h"

#include <fmt/format.h>

#include "engine/MapTypeRegistry.h"
#include "engine/SpriteObject.h"
#include "game/field/FieldBodies.h"

namespace FieldPickup {

void Build(GameObject& obj, const std::string& picture, Color fallback) {
    auto* image = obj.AddChild<SpriteObject>("Image", Sprites::Load(picture));
    image->fallbackSize = {0.6f, 0.6f};
    // White leaves a loaded picture's own colours unchanged; the fallback colour shows only when
    // the picture is missing.
    image->color = image->sprite.Valid() ? Color::White() : fallback;
    image->sortingOrder = 3;
    // An object that already has a body keeps it and gets no second trigger.
    if (obj.BodyCount() == 0) FieldBodies::AddTrigger(obj, {0.8f, 0.8f});
}

int CheckedIndex(const MapObjectData& data, const char* property, std::size_t listSize) {
    const int index = data.GetInt(property);
    if (index < 0 || static_cast<std::size_t>(index) >= listSize)
        data.Fail(fmt::format("property {} is {}, outside 0..{}", property, index, listSize - 1));
    return index;
}

bool Taken(const std::vector<int>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() && list[index] != 0;
}

// Changes only the list in memory, so the caller has to save afterwards. An index outside the list
// is ignored.
void MarkTaken(std::vector<int>& list, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) list[index] = 1;
}

}  // namespace FieldPickup

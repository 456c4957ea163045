/*
 * Builds an exit from map data: Awake adds the picture and a trigger area, and OnTriggerEnter
 * sends the hero to the floor and point named by the map.
 */
#include "game/field/Uramen.h"

#include "engine/MapTypeRegistry.h"
#include "engine/SpriteObject.h"
#include "game/field/FieldBodies.h"
#include "game/field/MoveFloor.h"

Uramen::Uramen(const MapObjectData& data)
    : GameObject(data.name.empty() ? data.type : data.name),
      nextFloorName(data.GetString("nextFloorName")),
      nextFloorPointNum(data.GetInt("nextFloorPointNum")),
      size(FieldBodies::SizeOr(data, {1, 1})) {
    SetLocalPosition(data.position);
}

void Uramen::Awake() {
    auto* image = AddChild<SpriteObject>("Image", Sprites::Load("Field/warp"));
    image->fallbackSize = size;
    // White leaves a loaded sprite's own colours; without one, a translucent purple marks the
    // spot.
    image->color = image->sprite.Valid() ? Color::White() : Color{160, 90, 255, 200};
    image->sortingOrder = 2;
    // An object that already has a body keeps it as its trigger.
    if (BodyCount() == 0) FieldBodies::AddTrigger(*this, size);
}

void Uramen::OnTriggerEnter(GameObject& other) {
    if (other.CompareTag("Hero")) MoveFloor::ChangeFloor(nextFloorName, nextFloorPointNum);
}

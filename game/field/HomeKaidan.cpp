/*
 * Gives the stairs a picture and a trigger of the same size, and opens the go-home panel when the
 * hero enters. Nothing here changes the scene itself.
 */
#include "game/field/HomeKaidan.h"

#include "engine/MapTypeRegistry.h"
#include "engine/SpriteObject.h"
#include "game/field/FieldBodies.h"
#include "game/field/FieldShell.h"

// An unnamed map object is called "HomeKaidan", and {1, 1} is the fallback size.
HomeKaidan::HomeKaidan(const MapObjectData& data)
    : HomeKaidan(data.name.empty() ? "HomeKaidan" : data.name, data.position,
                 FieldBodies::SizeOr(data, {1, 1})) {}

HomeKaidan::HomeKaidan(std::string name, Vec2 position, Vec2 sz) : GameObject(std::move(name)), size(sz) {
    SetLocalPosition(position);
}

void HomeKaidan::Awake() {
    // The picture of the stairs is the object template's own ("HomeKaidan").
    auto* image = AddChild<SpriteObject>("Image", Sprites::Load("HomeKaidan"));
    image->fallbackSize = size;
    image->color = Color::White();
    image->sortingOrder = 2;
    // A body that already exists is left as it is.
    if (BodyCount() == 0) FieldBodies::AddTrigger(*this, size);
}

void HomeKaidan::OnTriggerEnter(GameObject& other) {
    if (other.CompareTag("Hero")) FieldShell::OpenGoHomePanel();
}

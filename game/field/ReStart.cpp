/*
 * Shows a solid object that opens the restart panel when the hero walks against it. It holds no
 * state of the offer itself and reaches the panel through HeavenGate.
 */
#include "game/field/ReStart.h"

#include "engine/Log.h"
#include "engine/MapTypeRegistry.h"
#include "engine/SpriteObject.h"
#include "game/field/FieldBodies.h"
#include "game/field/FieldHandover.h"

ReStart::ReStart(const MapObjectData& data)
    : GameObject(data.name.empty() ? "ReStart" : data.name), size(FieldBodies::SizeOr(data, {1, 1})) {
    SetLocalPosition(data.position);
}

void ReStart::Awake() {
    auto* image = AddChild<SpriteObject>("Image", Sprites::Load("Field/restart"));
    image->fallbackSize = size;
    image->sortingOrder = 2;
    // The body is solid, not a trigger, because the reaction hangs on OnCollisionEnter.
    if (BodyCount() == 0) FieldBodies::AddSolid(*this, size);
}

void ReStart::OnCollisionEnter(GameObject& other) {
    if (!other.CompareTag("Hero")) return;
    if (HeavenGate* heaven = HeavenGate::Get("the new-life offer")) heaven->OpenReStartPanel();
}

/*
 * Takes the hero to another scene when it touches the exit's trigger. The actual change sits in
 * the static ChangeFloor, so code without a MoveFloor object can use it too.
 */
#include "game/field/MoveFloor.h"

#include "engine/MapTypeRegistry.h"
#include "engine/SceneManager.h"
#include "engine/SpriteObject.h"
#include "game/field/FieldBodies.h"
#include "game/field/FieldShell.h"
#include "game/field/GameMaster.h"

MoveFloor::MoveFloor(const MapObjectData& data)
    : MoveFloor(data.name.empty() ? data.type : data.name, FieldBodies::SizeOr(data, {1, 1}),
                data.GetString("nextFloorName"), data.GetInt("nextFloorPointNum")) {
    SetLocalPosition(data.position);
}

MoveFloor::MoveFloor(std::string name, Vec2 sz, std::string next, std::int32_t point)
    : GameObject(std::move(name)), nextFloorName(std::move(next)), nextFloorPointNum(point), size(sz) {}

void MoveFloor::Awake() {
    if (BodyCount() == 0) FieldBodies::AddTrigger(*this, size);
}

// The scene record and the start point are both written before the load is requested, so they are
// already in place when the new scene starts and looks for them.
void MoveFloor::ChangeFloor(const std::string& next, std::int32_t point) {
    FieldShell::PlaySE(2);
    FieldShell::SetSceneData(next);
    GameMaster::s_StartPointNumber = point;
    SceneManager::LoadScene(next);
}

void MoveFloor::OnTriggerEnter(GameObject& other) {
    if (other.CompareTag("Hero")) ChangeFloor(nextFloorName, nextFloorPointNum);
}

/*
 * Sends the hero through a floor exit if the saved best level is high enough, and otherwise shows
 * a message. It shares MoveFloor::ChangeFloor with the open exits, so sound, scene record and
 * start point are handled the same way.
 */
#include "game/field/MoveFlooeLimit.h"

#include <fmt/format.h>

#include "engine/MapTypeRegistry.h"
#include "game/field/FieldBodies.h"
#include "game/field/FieldShell.h"
#include "game/field/MoveFloor.h"
#include "game/shell/SaveData.h"

MoveFlooeLimit::MoveFlooeLimit(const MapObjectData& data)
    : GameObject(data.name.empty() ? data.type : data.name),
      nextFloorName(data.GetString("nextFloorName")),
      nextFloorPointNum(data.GetInt("nextFloorPointNum")),
      checkLevel(data.GetInt("checkLevel")),
      size(FieldBodies::SizeOr(data, {1, 1})) {
    SetLocalPosition(data.position);
}

std::string MoveFlooeLimit::LimitMessage(std::int32_t level) {
    return fmt::format("入场等级限制「Lv.{}」", level);
}

void MoveFlooeLimit::Awake() {
    // Adds the default trigger only when the object has no body yet.
    if (BodyCount() == 0) FieldBodies::AddTrigger(*this, size);
}

void MoveFlooeLimit::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("Hero")) return;
    // A level equal to the limit passes: with checkLevel 30, 30 enters and 29 gets the message.
    if (SaveData::Instance().playerSaveData.maxLevel >= checkLevel)
        MoveFloor::ChangeFloor(nextFloorName, nextFloorPointNum);
    else
        FieldShell::ShowMsgText(LimitMessage(checkLevel));
}

/*
 * A crystal pickup on the map. The constructor reads its flag index and amount from the map data,
 * Awake builds the picture and trigger, and Start removes the object if its flag is already set.
 * When the hero touches it, the crystals and the flag are written to the save and the display is
 * refreshed.
 */
#include "game/field/CrystalObject.h"

#include <fmt/format.h>

#include "engine/MapTypeRegistry.h"
#include "game/field/FieldPickup.h"
#include "game/field/FieldShell.h"
#include "game/shell/SaveData.h"

// The index is checked against the flag list of a freshly constructed SaveData, so the list's
// default size sets the limit.
CrystalObject::CrystalObject(const MapObjectData& data)
    : GameObject(data.name.empty() ? "CrystalObject" : data.name),
      indexNum(FieldPickup::CheckedIndex(data, "indexNum", SaveData().crystalObjectList.size())),
      crystalAmount(data.GetInt("crystalAmount")) {
    SetLocalPosition(data.position);
}

std::string CrystalObject::Message(std::int32_t amount) {
    return fmt::format("写着「道歉」的彩虹沙漏<color=yellow> {} </color>个掉落了……", amount);
}

void CrystalObject::Awake() {
    FieldPickup::Build(*this, "Field/crystal", Color{120, 220, 255, 255});
}

void CrystalObject::Start() {
    if (FieldPickup::Taken(SaveData::Instance().crystalObjectList, indexNum)) GameObject::Destroy(this);
}

void CrystalObject::OnTriggerEnter(GameObject& other) {
    // The IsDestroyed test keeps a second contact from paying out again once the object is marked
    // for removal.
    if (!other.CompareTag("Hero") || IsDestroyed()) return;
    SaveData& save = SaveData::Instance();
    FieldShell::PlaySE(4);
    save.AddCrystal(crystalAmount);
    FieldPickup::MarkTaken(save.crystalObjectList, indexNum);
    // Saved after both changes, so the crystals and the taken flag are stored together.
    save.Save();
    FieldShell::SetMoneyText();
    FieldShell::ShowMsgText(Message(crystalAmount));
    GameObject::Destroy(this);
}

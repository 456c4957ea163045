/*
 * Gives the hero crystals once per save. Awake removes a drop whose flag is already set; otherwise
 * the trigger sets the flag, pays the amount, shows the message and removes the object.
 */
#include "game/field/OneDropItem.h"

#include <fmt/format.h>

#include "engine/MapTypeRegistry.h"
#include "game/field/FieldPickup.h"
#include "game/field/FieldShell.h"
#include "game/shell/SaveData.h"

// A default-built SaveData supplies the list length against which the map's index is checked.
OneDropItem::OneDropItem(const MapObjectData& data)
    : GameObject(data.name.empty() ? "OneDropItem" : data.name),
      oneDropItemNumber(
          FieldPickup::CheckedIndex(data, "oneDropItemNumber", SaveData().oneDropItemList.size())),
      amount(data.GetInt("amount")) {
    SetLocalPosition(data.position);
}

std::string OneDropItem::Message(std::int32_t n) {
    return fmt::format("<color=red>水晶</color>を{}个取得。", n);
}

void OneDropItem::Awake() {
    if (FieldPickup::Taken(SaveData::Instance().oneDropItemList, oneDropItemNumber)) {
        GameObject::Destroy(this);
        return;
    }
    FieldPickup::Build(*this, "Field/onedrop", Color{255, 80, 80, 255});
}

void OneDropItem::OnTriggerEnter(GameObject& other) {
    // A drop already destroyed but still touched must not pay twice.
    if (!other.CompareTag("Hero") || IsDestroyed()) return;
    SaveData& save = SaveData::Instance();
    // The flag is saved before the crystals are added, so a stop between the two saves cannot
    // leave a paid drop still collectable.
    FieldPickup::MarkTaken(save.oneDropItemList, oneDropItemNumber);
    save.Save();
    save.AddCrystal(amount);
    save.Save();
    FieldShell::ShowTalk({Message(amount)});
    FieldShell::SetMoneyText();
    GameObject::Destroy(this);
}

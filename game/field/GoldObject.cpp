/*
 * Pays out a bag of gold once, using indexNum as its slot in the save's goldObjectList. Start
 * removes a bag whose slot is already marked; otherwise the hero's touch pays, marks, saves and
 * reports.
 */
#include "game/field/GoldObject.h"

#include <fmt/format.h>

#include "engine/MapTypeRegistry.h"
#include "game/field/FieldPickup.h"
#include "game/field/FieldShell.h"
#include "game/shell/SaveData.h"

// The temporary SaveData only supplies the length of its list as the bound for indexNum.
GoldObject::GoldObject(const MapObjectData& data)
    : GameObject(data.name.empty() ? "GoldObject" : data.name),
      indexNum(FieldPickup::CheckedIndex(data, "indexNum", SaveData().goldObjectList.size())),
      goldAmount(data.GetInt("goldAmount")) {
    SetLocalPosition(data.position);
}

std::string GoldObject::Message(std::int32_t amount) {
    return fmt::format("金钱<color=yellow> {} </color>G拾得了。", amount);
}

void GoldObject::Awake() {
    FieldPickup::Build(*this, "Field/gold", Color{255, 210, 40, 255});
}

void GoldObject::Start() {
    if (FieldPickup::Taken(SaveData::Instance().goldObjectList, indexNum)) GameObject::Destroy(this);
}

void GoldObject::OnTriggerEnter(GameObject& other) {
    // The IsDestroyed test stops a further contact from paying again after the bag has been
    // destroyed.
    if (!other.CompareTag("Hero") || IsDestroyed()) return;
    SaveData& save = SaveData::Instance();
    FieldShell::PlaySE(4);
    // The gold and the mark are both set before the single Save, so they are written together.
    save.AddGold(goldAmount);
    FieldPickup::MarkTaken(save.goldObjectList, indexNum);
    save.Save();
    FieldShell::SetMoneyText();
    FieldShell::ShowMsgText(Message(goldAmount));
    GameObject::Destroy(this);
}

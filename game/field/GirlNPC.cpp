/*
 * Decides whether a heroine stands on the floor and records her when the hero touches her. Awake
 * builds the marker, GameMaster::GirlListInit calls Init to settle her presence, and HitedHero
 * later adds one to the counter set there. boolInt links the two: 1 means owned, and it blocks a
 * second find.
 */
#include "game/field/GirlNPC.h"

#include "engine/MapTypeRegistry.h"
#include "engine/SpriteObject.h"
#include "game/field/FieldShell.h"
#include "game/shell/SaveData.h"

GirlNPC::GirlNPC(const MapObjectData& data)
    : NPC(data),
      minAppearNum(data.GetInt("minAppearNum")),
      maxAppearNum(data.GetInt("maxAppearNum")),
      getGirlNumber(data.GetInt("getGirlNumber")),
      girlTalkList(data.Has("girlTalkList") ? data.GetStringList("girlTalkList")
                                            : std::vector<std::string>{}) {
    imagePassName = "Hero/";  // a heroine wears her own looks from the first frame
}

std::string GirlNPC::FoundMessage(const std::string& name) {
    return "＜新勇者获得＞\n<color=orange>" + name + "</color>下次起可以选择了！";
}

void GirlNPC::Awake() {
    auto* mark = AddChild<SpriteObject>("checkImageObject", Sprites::Load("Field/check"));
    mark->SetLocalPosition({0, 0.75f});
    mark->fallbackSize = {0.3f, 0.3f};
    // White leaves a loaded picture in its own colours; without one the marker turns yellow.
    mark->color = mark->sprite.Valid() ? Color::White() : Color{255, 240, 80, 255};
    mark->sortingOrder = 7;
    checkImageObject = mark;
    NPC::Awake();
}

namespace {
// A row outside the list, or one whose entry is empty, counts as not owned.
bool Owned(int row) {
    const auto& list = SaveData::Instance().girlSaveDataList;
    return row >= 0 && static_cast<std::size_t>(row) < list.size() && list[row] && list[row]->getBoolInt != 0;
}
}  // namespace

int GirlNPC::Init() {
    imagePassName = "Hero/";
    SetUp();
    const int d = FieldShell::CalcEndCount();
    boolInt = Owned(getGirlNumber) ? 1 : 0;
    // Both ends belong to the window: with 10 and 20 she is present at 10 and at 20 days left, but
    // not at 9 or 21. Ownership is read before this test, so the return value does not depend on
    // the day.
    if (d < minAppearNum || d > maxAppearNum) {
        SetActive(false);
    } else if (boolInt != 0) {
        SetActive(false);
        if (checkImageObject) checkImageObject->SetActive(false);
    } else {
        SetActive(true);
        if (checkImageObject) checkImageObject->SetActive(true);
    }
    return boolInt != 0 ? 1 : 0;
}

void GirlNPC::HitedHero() {
    // Touching her again before the next Init hides her must not raise the counter twice.
    if (boolInt != 0) return;
    SaveData& save = SaveData::Instance();
    boolInt = 1;
    if (checkImageObject) checkImageObject->SetActive(false);
    auto& list = save.girlSaveDataList;
    if (getGirlNumber >= 0 && static_cast<std::size_t>(getGirlNumber) < list.size()) {
        // The entry can be empty for a heroine never owned, so it is created before its flag is
        // set.
        if (!list[getGirlNumber]) list[getGirlNumber] = GirlSaveData{};
        list[getGirlNumber]->getBoolInt = 1;
    }
    save.Save();
    FieldShell::PlaySE(15);
    FieldShell::ShowText(girlTalkList, FoundMessage(FieldShell::GirlName(getGirlNumber)));
    FieldShell::SetCharaCount(FieldShell::GetCharaCount() + 1, FieldShell::AllCharaCount());
}

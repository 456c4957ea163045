/*
 * Places a character who grants one extra day of life, and records the grant in the save. Start
 * decides whether the character appears, and HitedHero pays once. Both use boolInt, where 0 means
 * the grant is still open and 1 means it is spent or absent.
 */
#include "game/field/YomeiNPC.h"

#include "engine/MapTypeRegistry.h"
#include "engine/Random.h"
#include "game/field/FieldShell.h"
#include "game/shell/SaveData.h"

const char* const YomeiNPC::kGetMessage = "＜余命获得＞\n<color=orange></color>永久寿命增加了1天。";

YomeiNPC::YomeiNPC(const MapObjectData& data)
    : NPC(data),
      syutugenRate(data.GetFloatOr("syutugenRate", 100.0f)),
      indexNumber(data.GetInt("indexNumber")),
      getTalkList(data.Has("getTalkList") ? data.GetStringList("getTalkList") : std::vector<std::string>{}) {
    // The index picks the character's slot in plusEndCountList, so two characters sharing a number
    // would share one grant.
    if (indexNumber < 0 || indexNumber >= 100) data.Fail("property indexNumber is outside 0..99");
}

void YomeiNPC::Start() {
    const std::vector<int>& given = SaveData::Instance().plusEndCountList;
    if (indexNumber < static_cast<int>(given.size()) && given[indexNumber] != 0) {
        SetActive(false);
        boolInt = 1;
        return;
    }
    const int r = Random::Range(0, 100);
    if (syutugenRate >= static_cast<float>(r)) {
        SetActive(true);
        boolInt = 0;
    } else {
        SetActive(false);
        boolInt = 1;
    }
}

void YomeiNPC::HitedHero() {
    if (boolInt != 0) {
        NPC::HitedHero();
        return;
    }
    // Set before the grant, so a further touch takes the plain NPC path above instead of paying
    // again.
    boolInt = 1;
    FieldShell::PlaySE(15);
    SaveData& save = SaveData::Instance();
    if (indexNumber < static_cast<int>(save.plusEndCountList.size())) save.plusEndCountList[indexNumber] = 1;
    save.plusEndCount = SaveData::SaturatingAdd(save.plusEndCount, 1);
    save.Save();
    FieldShell::ShowText(getTalkList, kGetMessage);
    FieldShell::SetEndCountText();
}

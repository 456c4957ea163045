/*
 * Prepares the town when its scene starts: finds the entrance object, sets the level display and
 * shows or hides the entrance by the saved flag.
 */
#include "game/field/TownMaster.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/MapTypeRegistry.h"
#include "game/field/FieldShell.h"
#include "game/field/Uramen.h"
#include "game/shell/SaveData.h"

TownMaster::TownMaster(const MapObjectData& data)
    : GameObject("TownMaster"), m_uramenName(data.GetStringOr("uramenObject", "")) {}

void TownMaster::Start() {
    // An empty name accepts any entrance; if several match, the last one found is used.
    for (Uramen* u : Engine::FindObjectsOfType<Uramen>(true))
        if (!u->Persistent() && (m_uramenName.empty() || u->Name() == m_uramenName)) uramenObject = u;
    if (!uramenObject) Log::Warn("the town has no entrance to the hidden side");

    FieldShell::SetTekiseiLevelText(-1);
    SaveData& save = SaveData::Instance();
    // Only ever sets the flag, so a later, lower count does not hide the entrance again. 20 is not
    // enough, 21 is.
    if (save.bossGekihaNumber > kUramenBossCount) save.uramenGetBoolInt = 1;
    if (uramenObject) uramenObject->SetActive(save.uramenGetBoolInt != 0);
    save.Save();
}

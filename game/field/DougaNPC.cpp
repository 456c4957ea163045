#include "game/field/DougaNPC.h"

#include "game/field/FieldHandover.h"
#include "game/shell/SaveData.h"

// Opens the video panel only while dougaGetBoolInt is 0 and an installed heaven gate reports a
// video ready; otherwise behaves as an ordinary NPC.
void DougaNPC::HitedHero() {
    HeavenGate* heaven = HeavenGate::Installed();
    if (SaveData::Instance().dougaGetBoolInt != 0 || !heaven || !heaven->DougaKakunin()) {
        NPC::HitedHero();
        return;
    }
    heaven->OpenDougaPanel();
}

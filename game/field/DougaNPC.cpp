/*
 * Picks one of three answers to a touch: normal talk once dougaGetBoolInt is set or without a
 * heaven gate, a notice while no video is ready, else the video panel.
 */
#include "game/field/DougaNPC.h"

#include "game/field/FieldHandover.h"
#include "game/field/FieldShell.h"
#include "game/shell/SaveData.h"

void DougaNPC::HitedHero() {
    HeavenGate* heaven = HeavenGate::Installed();
    if (SaveData::Instance().dougaGetBoolInt != 0 || !heaven) {
        NPC::HitedHero();  // the blessing of this life was given
        return;
    }
    if (!heaven->DougaKakunin()) {
        FieldShell::ShowTalk({kNoVideoTalk[0], kNoVideoTalk[1]});
        return;
    }
    heaven->OpenDougaPanel();
}

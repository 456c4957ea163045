/*
 * Runs the checks for touching the versus character in a fixed order, level first, then this
 * life's fight, then the opponent fetch, and stops at the first that applies.
 */
#include "game/afterlife/TaisenNPC.h"

#include "game/afterlife/EnemyHeroPanel.h"
#include "game/afterlife/TengokuCanvas.h"
#include "game/field/FieldShell.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"

TaisenNPC::TaisenNPC(const MapObjectData& data) : NPC(data) {}

std::string TaisenNPC::NotLevelText() {
    return "唔，你还不够成熟！\n你需要至少1次到达<color=orange>等级" + std::to_string(TAISEN_LEVEL) +
           "</color>超过后，就可以\n和其他玩家对战！";
}

void TaisenNPC::HitedHero() {
    const SaveData& save = SaveData::Instance();
    if (save.playerSaveData.maxLevel < TAISEN_LEVEL) {
        notLevelTextList = {NotLevelText()};
        FieldShell::ShowTalk(notLevelTextList);
        return;
    }
    if (save.taisenBoolInt != 0) {
        NPC::HitedHero();
        return;
    }
    // Any value but 1, so also a fetch still under way, falls through to the no-connection talk.
    if (TengokuCanvas::isGotDataBoolInt == 1) {
        PanelHost::Open<EnemyHeroPanel>();
        return;
    }
    FieldShell::ShowTalk(notGetDataTextList);
}

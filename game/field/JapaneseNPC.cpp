/*
 * Start decides presence from the best level: 999 shows the character, 1000 hides it.
 */
#include "game/field/JapaneseNPC.h"

#include "game/shell/SaveData.h"

void JapaneseNPC::Start() {
    SetActive(SaveData::Instance().playerSaveData.maxLevel < kLevelLimit);
}

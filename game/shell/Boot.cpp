/*
 * Works directly on the save record passed in and keeps no state of its own. Init,
 * MergeLegacyAccessory and UpdateVersion write the save themselves, and only after changing
 * something, while SetSceneData leaves its change in memory. RouteScene joins the version update,
 * the day count and the redirect into one decision.
 */
#include "game/shell/Boot.h"

#include <algorithm>

#include "game/shell/SaveData.h"

namespace Boot {

void Init(SaveData& save) {
    if (save.firstGameSceneBoolInt != 0) return;
    for (std::size_t i = 0; i < save.bukiSaveDataList.size(); ++i) {
        // The four lists share the weapon list's length (100 in every fresh record).
        save.bukiSaveDataList[i] = SoubiSaveData{};
        // A list shorter than the weapon list keeps its length, and entries beyond the weapon
        // list's length stay untouched.
        if (i < save.bouguSaveDataList.size()) save.bouguSaveDataList[i] = SoubiSaveData{};
        if (i < save.girlSaveDataList.size()) save.girlSaveDataList[i] = GirlSaveData{};
        if (i < save.akuseSaveDataList.size()) save.akuseSaveDataList[i] = AkuseSaveData{};
    }
    if (!save.bukiSaveDataList.empty()) save.bukiSaveDataList[0]->getBoolInt = 1;
    if (!save.bouguSaveDataList.empty() && save.bouguSaveDataList[0])
        save.bouguSaveDataList[0]->getBoolInt = 1;
    if (!save.girlSaveDataList.empty() && save.girlSaveDataList[0]) save.girlSaveDataList[0]->getBoolInt = 1;
    save.firstGameSceneBoolInt = 1;
    save.Save();
}

int CalcEndCount(const SaveData& save, int addPlayCount) {
    // The cast comes first so the additions run in 64 bits: 2147483647 + 5 + 0 ends at 2147483647
    // instead of wrapping, and 3 - 5 + 0 ends at 0.
    const long long days =
        static_cast<long long>(save.heroSaveData.endCount) + addPlayCount + save.plusEndCount;
    return static_cast<int>(std::clamp<long long>(days, 0, 0x7fffffff));
}

bool MergeLegacyAccessory(SaveData& save) {
    auto& list = save.akuseSaveDataList;
    if (static_cast<int>(list.size()) <= kMergeFrom || !list[kMergeFrom] ||
        list[kMergeFrom]->plusAmount == 0) {
        return false;
    }
    if (!list[kMergeInto]) list[kMergeInto] = AkuseSaveData{};
    AkuseSaveData& into = *list[kMergeInto];
    AkuseSaveData& from = *list[kMergeFrom];
    into.getBoolInt = 1;
    // For example, 70 and 45 give 100, not 115.
    into.plusAmount = std::min(into.plusAmount + from.plusAmount, kMergePlusCap);
    // Emptying the source makes the merge happen once: the next call stops at the plusAmount
    // check.
    from.plusAmount = 0;
    save.Save();
    return true;
}

bool UpdateVersion(SaveData& save, std::string_view appVersion) {
    if (save.playerSaveData.verString == appVersion) return false;
    save.playerSaveData.verString = std::string(appVersion);
    save.Save();
    return true;
}

void SetSceneData(SaveData& save, std::string_view sceneName) {
    save.heroSaveData.nowStageName = std::string(sceneName);
    save.heroSaveData.heroPosX = 0.0f;
    save.heroSaveData.heroPosY = 0.0f;
}

std::string RouteScene(SaveData& save, int addPlayCount, std::string_view appVersion) {
    UpdateVersion(save, appVersion);
    if (CalcEndCount(save, addPlayCount) <= 0) SetSceneData(save, "Tengoku");
    return save.heroSaveData.nowStageName;
}

}  // namespace Boot

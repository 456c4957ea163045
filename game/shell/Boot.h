#pragma once

#include <string>
#include <string_view>

class SaveData;

// The boot's decisions on the save record, without a window: CommonCanvas calls these
// when the boot scene "Load" starts.
namespace Boot {

// Enhancement cap of the legacy accessory merge (not PLUS_AMOUNT_MAX).
constexpr int kMergePlusCap = 100;
constexpr int kMergeFrom = 63;  // legacy accessory record folded into...
constexpr int kMergeInto = 62;  // ...this one

// First-game preparation: on the very first run (firstGameSceneBoolInt 0) puts an empty
// record at every index of the four owned lists, marks weapon 0, armour 0 and heroine 0
// as owned, sets firstGameSceneBoolInt and saves. Otherwise does nothing.
void Init(SaveData& save);

// Days left: max(0, endCount + addPlayCount + plusEndCount), where addPlayCount is the
// days given by the equipped accessories.
int CalcEndCount(const SaveData& save, int addPlayCount);

// Folds accessory record 63 into 62 when 63 has an enhancement: 62 becomes owned with
// min(plus62 + plus63, 100), 63 drops to 0, and the save is written. True when it did.
bool MergeLegacyAccessory(SaveData& save);

// Brings playerSaveData.verString up to `appVersion`, saving only when it changed.
// True when it changed.
bool UpdateVersion(SaveData& save, std::string_view appVersion);

// Records a scene change: nowStageName = sceneName and the hero position (0, 0), which
// places the hero at the next field scene's start point. Neither saves nor loads.
void SetSceneData(SaveData& save, std::string_view sceneName);

// The routing of the boot scene, run once per run: updates the version string, then
// returns the scene to load — "Tengoku" when no day is left (the changed scene name is
// not saved here), otherwise the scene the save names.
std::string RouteScene(SaveData& save, int addPlayCount, std::string_view appVersion);

}  // namespace Boot

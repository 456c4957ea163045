#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Sprites.h"

// The field's calls into the shell (panels, heads-up display, sound, the persistent
// canvas), gathered in one place. Each does nothing (and logs once) when the shell part
// it needs does not exist, as in a unit test that builds only the field.
namespace FieldShell {

bool IsSomeThingPanelOpen();
bool IsNotField();
void SetNotField(bool notField);

// Accessory totals.
int AddEncount();
int AddMove();

// Days left (endCount + accessory days + days given by characters, at least 0).
int CalcEndCount();
// Records a scene change in the save (name, position 0, 0); neither saves nor loads.
void SetSceneData(std::string_view sceneName);

// The current heroine's twelve frames.
std::vector<Sprite> NowGirlImages();
// Name_ja of a heroine row, empty when out of range.
std::string GirlName(int row);
// ImageString of a boss row, empty when out of range.
std::string BossImageString(int row);

// Heads-up display.
void SetLevelText(int level);
void SetMoneyText();
void SetEndCountText();
void SetTekiseiLevelText(int level);
void SetBattleLimitText(float limit);
// The found-heroines counter: getCharaCount / allCharaCount.
void SetCharaCount(int got, int all);
int GetCharaCount();
int AllCharaCount();

// Panels and the talk box.
void ShowMsgText(const std::string& msg);
void ShowText(const std::vector<std::string>& talk, const std::string& msg);
void ShowTalk(const std::vector<std::string>& talk);  // no closing message
void OpenDangerPanel();
void OpenGoHomePanel();
void OpenLogoPanel(const std::string& mapName);
void CloseGirlPanel();
void JoyPadInit();

// Sound.
void PlayBGM(int number);
void PlaySE(int number);

}  // namespace FieldShell

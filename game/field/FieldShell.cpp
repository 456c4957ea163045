#include "game/field/FieldShell.h"

#include <set>

#include "engine/Log.h"
#include "game/shell/Boot.h"
#include "game/shell/SaveData.h"

namespace FieldShell {

namespace {
bool s_panelOpen = false;
bool s_notField = false;
int s_got = 0, s_all = 0;

void Missing(const char* what) {
    static std::set<std::string> logged;
    if (logged.insert(what).second) Log::Info("the shell has no {} yet", what);
}
}  // namespace

bool IsSomeThingPanelOpen() { return s_panelOpen; }
void SetSomeThingPanelOpen(bool open) { s_panelOpen = open; }
bool IsNotField() { return s_notField; }
void SetNotField(bool notField) { s_notField = notField; }
int AddEncount() { return 0; }
int AddMove() { return 0; }
int CalcEndCount() { return Boot::CalcEndCount(SaveData::Instance(), 0); }
void SetSceneData(std::string_view sceneName) { Boot::SetSceneData(SaveData::Instance(), sceneName); }
std::vector<Sprite> NowGirlImages() {
    return Sprites::LoadAll("Hero/" + std::to_string(SaveData::Instance().heroSaveData.girlNumber));
}
std::string GirlName(int) { return {}; }
std::string BossImageString(int row) { return std::to_string(row); }
void SetLevelText(int) { Missing("HUD"); }
void SetMoneyText() { Missing("HUD"); }
void SetEndCountText() { Missing("HUD"); }
void SetTekiseiLevelText(int) { Missing("HUD"); }
void SetBattleLimitText(float) { Missing("HUD"); }
void SetCharaCount(int got, int all) { s_got = got, s_all = all; }
int GetCharaCount() { return s_got; }
int AllCharaCount() { return s_all; }
void ShowMsgText(const std::string&) { Missing("talk box"); }
void ShowText(const std::vector<std::string>&, const std::string&) { Missing("talk box"); }
void ShowTalk(const std::vector<std::string>&) { Missing("talk box"); }
void OpenDangerPanel() { Missing("danger panel"); }
void OpenGoHomePanel() { Missing("go-home panel"); }
void OpenLogoPanel(const std::string&) { Missing("logo panel"); }
void CloseGirlPanel() {}
void JoyPadInit() {}
void PlayBGM(int) { Missing("sound manager"); }
void PlaySE(int) { Missing("sound manager"); }

}  // namespace FieldShell

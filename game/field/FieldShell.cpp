/*
 * The field's access to the shared canvas, heads-up display, talk box, panels and sound. Each call
 * looks up its target afresh and tolerates its absence: actions then do nothing, and queries
 * return a neutral or computed value. A missing display, talk box or one of the danger, go-home
 * and logo panels is also logged; the other lookups fail silently.
 */
#include "game/field/FieldShell.h"

#include <set>

#include "engine/Log.h"
#include "game/shell/Boot.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/DangerPanel.h"
#include "game/shell/GameStatic.h"
#include "game/shell/GoHomePanel.h"
#include "game/shell/Header.h"
#include "game/shell/LogoPanel.h"
#include "game/shell/PanelHost.h"
#include "game/shell/PanelParent.h"
#include "game/shell/SaveData.h"
#include "game/shell/SoundManager.h"
#include "game/shell/TextPanel.h"

namespace FieldShell {

namespace {
// What the field already said it could not find (said once a run).
GameStatic<std::set<std::string>> s_logged{"FieldShell::logged"};
void Missing(const char* what) {
    // insert reports true only for a name not yet in the set, so a call repeated every frame does
    // not flood the log.
    if (s_logged->insert(what).second) Log::Info("the field found no {}", what);
}
CommonCanvas* Canvas() {
    return CommonCanvas::s_CommonCanvas;
}
// For calls that write to the display. The character count getters read s_header directly, so a
// query never logs.
Header* Hud() {
    if (Header::s_header) return Header::s_header;
    Missing("heads-up display");
    return nullptr;
}
// The canvas keeps ownership of the totals; callers use the pointer at once and do not store it.
const AkuseAbility* Akuse() {
    CommonCanvas* c = Canvas();
    return c && c->akuseAbility ? c->akuseAbility.get() : nullptr;
}
}  // namespace

bool IsSomeThingPanelOpen() {
    return CommonCanvas::isSomeThingPanelOpen;
}
bool IsNotField() {
    return CommonCanvas::isNotField;
}
// The flag is a static of CommonCanvas, so it can be set and read without a canvas instance.
void SetNotField(bool notField) {
    CommonCanvas::isNotField = notField;
}

// Without accessory totals the bonus is 0, which leaves the caller's rate unchanged when added.
int AddEncount() {
    return Akuse() ? Akuse()->addEncount : 0;
}
int AddMove() {
    return Akuse() ? Akuse()->addMove : 0;
}

// Without a canvas the count is worked out from the save record by Boot.
int CalcEndCount() {
    if (CommonCanvas* c = Canvas()) return c->CalcEndCount();
    return Boot::CalcEndCount(SaveData::Instance(), 0);
}

void SetSceneData(std::string_view sceneName) {
    CommonCanvas::SetSceneData(std::string(sceneName));
}

// Prefers the list the canvas already holds. If that is empty or there is no canvas, the pictures
// are loaded by the saved heroine number, for example from "Hero/3" for number 3.
std::vector<Sprite> NowGirlImages() {
    if (CommonCanvas* c = Canvas(); c && !c->nowGirlImageList.empty()) return c->nowGirlImageList;
    return Sprites::LoadAll("Hero/" + std::to_string(SaveData::Instance().heroSaveData.girlNumber));
}

// A row outside the table, or a missing canvas, gives an empty name.
std::string GirlName(int row) {
    CommonCanvas* c = Canvas();
    if (!c || row < 0 || row >= static_cast<int>(c->girlMasterTable.masters.size())) return {};
    return c->girlMasterTable.masters[row].Name_ja;
}

// Falls back to the row number as text, so row 12 without a table entry gives "12".
std::string BossImageString(int row) {
    CommonCanvas* c = Canvas();
    if (!c || row < 0 || row >= static_cast<int>(c->bossMasterTable.masters.size()))
        return std::to_string(row);
    return c->bossMasterTable.masters[row].ImageString;
}

void SetLevelText(int level) {
    if (Header* h = Hud()) h->SetLevelText(level);
}
void SetMoneyText() {
    if (Header* h = Hud()) h->SetMoneyText();
}
void SetEndCountText() {
    if (Header* h = Hud()) h->SetEndCountText();
}
void SetTekiseiLevelText(int level) {
    if (Header* h = Hud()) h->SetTekiseiLevelText(level);
}
void SetBattleLimitText(float limit) {
    if (Header* h = Hud()) h->SetBattleLimitText(limit);
}
// The display object itself stores the two counts that GetCharaCount and AllCharaCount read back.
// Without one the values are dropped and both getters return 0. The text takes the form "3/20".
void SetCharaCount(int got, int all) {
    Header* h = Hud();
    if (!h) return;
    h->getCharaCount = got;
    h->allCharaCount = all;
    if (h->newCharacterText) h->newCharacterText->SetText(std::to_string(got) + "/" + std::to_string(all));
}
int GetCharaCount() {
    return Header::s_header ? Header::s_header->getCharaCount : 0;
}
int AllCharaCount() {
    return Header::s_header ? Header::s_header->allCharaCount : 0;
}

namespace {
// A canvas without a talk box is treated like no canvas at all: the absence is logged and the
// caller skips its text.
TextPanel* Talk() {
    if (CommonCanvas* c = Canvas(); c && c->textPanel) return c->textPanel;
    Missing("talk box");
    return nullptr;
}
}  // namespace

void ShowMsgText(const std::string& msg) {
    if (TextPanel* t = Talk()) t->ShowMsgText(msg);
}
void ShowText(const std::vector<std::string>& talk, const std::string& msg) {
    if (TextPanel* t = Talk()) t->ShowText(talk, msg);
}
// Passes nullopt, so the panel receives no message at all rather than an empty one.
void ShowTalk(const std::vector<std::string>& talk) {
    if (TextPanel* t = Talk()) t->ShowText(talk, std::nullopt);
}

// The else branch covers both a missing canvas and a canvas without this panel.
void OpenDangerPanel() {
    if (CommonCanvas* c = Canvas(); c && c->dangerPanel)
        c->dangerPanel->Show();
    else
        Missing("danger panel");
}
void OpenGoHomePanel() {
    if (CommonCanvas* c = Canvas(); c && c->goHomePanel)
        c->goHomePanel->Init();
    else
        Missing("go-home panel");
}
void OpenLogoPanel(const std::string& mapName) {
    if (CommonCanvas* c = Canvas())
        c->OpenLogoPanel(mapName);
    else
        Missing("logo panel");
}
// The panel is looked up by name in PanelHost instead of through the canvas; if none is found,
// there is nothing to close.
void CloseGirlPanel() {
    if (PanelParent* girls = PanelHost::Find("GirlPanel")) girls->SelfClose();
}
void JoyPadInit() {
    if (CommonCanvas* c = Canvas()) c->JoyPadInit();
}

// Without a sound manager the request is dropped, so callers need no check of their own.
void PlayBGM(int number) {
    if (SoundManager* s = SoundManager::Instance()) s->PlayBGM(number);
}
void PlaySE(int number) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(number);
}

}  // namespace FieldShell

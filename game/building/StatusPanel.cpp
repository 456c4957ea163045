/*
 * Builds the stat-point panel and commits or drops the points its rows hand out. Init copies the
 * saved free points into s_nokoriPoint and zeroes s_usePoint; the rows then move points between
 * these counters and report back through SetFuriwakeText and CheckButtons. Until decide, pending
 * amounts live only in the counters and each row's nowPoint. Decide and cancel both end in Init,
 * which reloads from the save data.
 */
#include "game/building/StatusPanel.h"

#include <string>

#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/UIToggle.h"
#include "game/building/MenuPanel.h"
#include "game/building/StatusPanelContent.h"
#include "game/field/Hero.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/SoundManager.h"

namespace {
constexpr Rect kBox{0, 60, 540, 840};
constexpr int kRowTop = 240;
constexpr int kRowHeight = 64;

void Effect(int n) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(n);
}
}  // namespace

StatusPanel::StatusPanel() : PanelParent("statusPanel") {
    color = Color{0, 0, 0, 160};
    auto* box = AddChild<UIImage>("box", kBox, Color{25, 35, 70, 245});
    ShellStyle::Frame(*box);
    heroImage = box->AddChild<UIImage>("heroImage", Rect{20, 20, 120, 120});
    levelText = box->AddChild<UIText>("levelText", Rect{160, 20, 200, 40}, "", 28);
    box->AddChild<UIText>("pointLabel", Rect{160, 70, 140, 36}, "剩余点数", 22);
    huriwakePointText = box->AddChild<UIText>("huriwakePointText", Rect{300, 70, 100, 36}, "", 24);
    useFuriwakePointText = box->AddChild<UIText>("useFuriwakePointText", Rect{400, 70, 100, 36}, "", 24);
    openToggle = box->AddChild<UIToggle>("openToggle", Rect{160, 120, 340, 50}, "战斗胜利后自动打开",
                                         SaveData::Instance().statusPanelBoolInt == 1);
    openToggle->onValueChanged = [this](bool) { ChangeOpenBool(); };
    for (int i = 0; i < kRows; ++i) {
        // Rows are placed relative to the box, so its y is subtracted: row 0 starts at 240 - 60 =
        // 180, and row 6 at 180 + 6 * 64 = 564, ending at 628, above the buttons at 700.
        const Rect row{10, kRowTop - kBox.y + i * kRowHeight, 520, kRowHeight};
        contentList[static_cast<std::size_t>(i)] = box->AddChild<StatusPanelContent>(*this, i, row);
        auto* effect = box->AddChild<UIImage>("upEffect" + std::to_string(i), row, Color{255, 230, 120, 90});
        effect->SetActive(false);
        upEffectList[static_cast<std::size_t>(i)] = effect;
    }
    decideButton = box->AddChild<UIButton>("decideButton", Rect{20, 700, 240, 60}, "决定",
                                           [this] { PressDecideButton(); });
    cancelButton = box->AddChild<UIButton>("cancelButton", Rect{280, 700, 240, 60}, "取消",
                                           [this] { PressFuriwakeCancelButton(); });
    auto* closeButton =
        box->AddChild<UIButton>("closeButton", Rect{20, 770, 500, 56}, "返回", [this] { SelfClose(); });
    for (UIButton* b : {decideButton, cancelButton, closeButton}) ShellStyle::Button(*b);
}

const CharaStatus& StatusPanel::Status() const {
    return Hero::s_hero ? Hero::s_hero->status : m_status;
}

void StatusPanel::Init() {
    SaveData& save = SaveData::Instance();
    if (save.statusPanelBoolInt == 0) openToggle->SetIsOn(false, false);
    CommonCanvas* canvas = CommonCanvas::s_CommonCanvas;
    if (canvas && !canvas->nowGirlImageList.empty()) heroImage->sprite = canvas->nowGirlImageList.front();
    // The counters and the rebuilt status must be ready before the rows' Init, which reads the
    // pool for its buttons and Status() for its total.
    s_nokoriPoint = save.heroSaveData.furiwakePoint;
    s_usePoint = 0;
    if (Hero::s_hero) {
        Hero::s_hero->status.HeroStatusInit();
    } else {
        m_status.HeroStatusInit();
    }
    levelText->SetText("Lv." + std::to_string(Hero::s_hero ? Status().level : save.heroSaveData.saveLevel));
    huriwakePointText->SetText(std::to_string(s_nokoriPoint));
    useFuriwakePointText->SetText("");
    for (int i = 0; i < kRows; ++i) contentList[static_cast<std::size_t>(i)]->Init(i);
    decideButton->interactable = false;
    cancelButton->interactable = false;
    SetActive(true);
}

void StatusPanel::PressDecideButton() {
    SaveData& save = SaveData::Instance();
    auto& points = save.heroSaveData.pointList;
    // A shorter saved list is padded with zeros so that each row can be indexed below; existing
    // entries keep their values.
    if (points.size() < static_cast<std::size_t>(kRows)) points.resize(static_cast<std::size_t>(kRows), 0);
    for (int i = 0; i < kRows; ++i) {
        const int now = contentList[static_cast<std::size_t>(i)]->nowPoint;
        points[static_cast<std::size_t>(i)] += now;
        if (now > 0) upEffectList[static_cast<std::size_t>(i)]->SetActive(true);
    }
    // With 10 points free and 3 used this leaves 7, the figure Init then reads back. Both changes
    // precede Save, so they are stored together.
    save.heroSaveData.furiwakePoint -= s_usePoint;
    save.Save();
    After(kUpEffectSeconds, [this] { SetUpEffectFalse(); });
    Effect(3);
    // Comes last because it zeroes each row's nowPoint, which the loop above still needs. The
    // highlights stay on until the delayed call.
    Init();
}

void StatusPanel::PressFuriwakeCancelButton() {
    Effect(1);
    // Pending points have not reached the save data, so reloading from it undoes them.
    Init();
}

void StatusPanel::SetUpEffectFalse() {
    for (Widget* e : upEffectList) e->SetActive(false);
}

void StatusPanel::SetFuriwakeText() {
    huriwakePointText->SetText(std::to_string(s_nokoriPoint));
    useFuriwakePointText->SetText(s_usePoint > 0 ? "-" + std::to_string(s_usePoint) : "");
}

void StatusPanel::CheckButtons() {
    // The pool is shared, so a change in one row can enable or disable the plus buttons of the
    // others.
    for (StatusPanelContent* c : contentList) c->CheckPlusButton();
    const bool any = s_usePoint > 0;
    decideButton->interactable = any;
    cancelButton->interactable = any;
}

void StatusPanel::ChangeOpenBool() {
    Effect(0);
    SaveData& save = SaveData::Instance();
    // Stored at once, without waiting for decide; pending points are not in the save data yet, so
    // this Save does not commit them.
    save.statusPanelBoolInt = openToggle->IsOn() ? 1 : 0;
    save.Save();
}

PanelParent* StatusPanel::OpensOver() const {
    return PanelHost::Get<MenuPanel>();
}

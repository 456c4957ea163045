/*
 * Builds the options screen and writes each change straight to the save. The constructor creates
 * the toggles, the buttons and two hidden sub-panels, and the first OnEnable copies the saved
 * settings into the toggles. After that control runs the other way: a toggle calls its Change
 * method, which updates SaveData, passes sound settings on to the SoundManager if there is one,
 * and saves. Giving up a life takes two steps, the question in akirameruPanel and then GameEnd.
 */
#include "game/building/OptionPanel.h"

#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/UIToggle.h"
#include "game/building/MenuPanel.h"
#include "game/building/NewLife.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/PanelHost.h"
#include "game/shell/PromptPanel.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/SoundManager.h"

namespace {
constexpr Rect kBox{40, 160, 460, 640};

// Plays nothing when no SoundManager exists, so the handlers below can call it without a check.
void Effect(int n) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(n);
}

// A covering sub-panel with a box, hidden until opened; Esc closes it as `close` does.
Widget* SubPanel(Widget& parent, const char* name, Rect box, UIImage*& inner, std::function<void()> close) {
    // The new panel is returned for showing and hiding, while `inner` receives its box, to which
    // the caller adds the texts and buttons. The close callback is handed over to the PromptPanel,
    // so it must stay valid as long as that panel lives; the callers capture the OptionPanel that
    // is its parent.
    auto* panel = parent.AddChild<PromptPanel>(name, box, std::move(close));
    inner = panel->box;
    ShellStyle::Frame(*inner);
    return panel;
}
}  // namespace

OptionPanel::OptionPanel() : PanelParent("optionPanel") {
    color = Color{0, 0, 0, 160};
    auto* box = AddChild<UIImage>("box", kBox, Color{25, 35, 70, 245});
    ShellStyle::Frame(*box);
    auto* title = box->AddChild<UIText>("title", Rect{0, 14, kBox.w, 40}, "设置", 30);
    title->align = TextAlign::Center;
    // The toggles are created switched on; the saved values are not read until the first OnEnable.
    bgmToggle = box->AddChild<UIToggle>("bgmToggle", Rect{40, 80, 380, 60}, "音乐", true);
    bgmToggle->onValueChanged = [this](bool) { ChangeBGM(); };
    seToggle = box->AddChild<UIToggle>("seToggle", Rect{40, 150, 380, 60}, "音效", true);
    seToggle->onValueChanged = [this](bool) { ChangeSE(); };
    joyToggle = box->AddChild<UIToggle>("joyToggle", Rect{40, 220, 380, 60}, "摇杆移动", true);
    joyToggle->onValueChanged = [this](bool) { ChangeJoy(); };
    auto* credit = box->AddChild<UIButton>("creditButton", Rect{40, 310, 380, 60}, "制作人员",
                                           [this] { OpenCreditPanel(); });
    auto* giveUp = box->AddChild<UIButton>("akirameruButton", Rect{40, 380, 380, 60}, "放弃本次人生",
                                           [this] { OpenAkirameruPanel(); });
    auto* close =
        box->AddChild<UIButton>("closeButton", Rect{40, 560, 380, 60}, "关闭", [this] { SelfClose(); });
    for (UIButton* b : {credit, close}) ShellStyle::Button(*b);
    ShellStyle::Button(*giveUp, "UI/button_red");  // ends the life: the warning colour

    UIImage* giveUpBox = nullptr;
    akirameruPanel = SubPanel(*this, "akirameruPanel", Rect{60, 320, 420, 300}, giveUpBox,
                              [this] { CloseAkirameruPanel(); });
    auto* ask = giveUpBox->AddChild<UIText>("text", Rect{20, 30, 380, 120}, "放弃本次人生，重新开始吗？", 24);
    ask->align = TextAlign::Center;
    auto* yes =
        giveUpBox->AddChild<UIButton>("yesButton", Rect{20, 200, 180, 60}, "确定", [this] { GameEnd(); });
    auto* no = giveUpBox->AddChild<UIButton>("noButton", Rect{220, 200, 180, 60}, "取消",
                                             [this] { CloseAkirameruPanel(); });
    ShellStyle::Button(*yes);
    ShellStyle::Button(*no);

    UIImage* creditBox = nullptr;
    creditPanel =
        SubPanel(*this, "creditPanel", Rect{40, 160, 460, 640}, creditBox, [this] { CloseCreditPanel(); });
    auto* credits =
        creditBox->AddChild<UIText>("text", Rect{20, 30, 420, 480}, "制作\nVorlane 开发组\n\n感谢游玩！", 24);
    credits->align = TextAlign::Center;
    auto* back = creditBox->AddChild<UIButton>("closeButton", Rect{40, 560, 380, 60}, "返回",
                                               [this] { CloseCreditPanel(); });
    ShellStyle::Button(*back);
}

void OptionPanel::OnEnable() {
    PanelParent::OnEnable();
    // The save is read once per panel object. Later openings can skip it because the Change
    // methods write each new toggle state to the save, so the two stay in step.
    if (m_activated) return;
    m_activated = true;
    const SaveData& save = SaveData::Instance();
    if (save.bgmBoolInt == 0) bgmToggle->SetIsOn(false, false);
    if (save.seBoolInt == 0) seToggle->SetIsOn(false, false);
    // The stored value is the reverse of the toggle: 0 means stick movement and a lit toggle, 1
    // means it is off. ChangeJoy writes it with the same reversal, so both must change together.
    joyToggle->SetIsOn(save.heroMoveBoolInt == 0, false);
}

void OptionPanel::Init() {
    PanelParent::Init();
}

void OptionPanel::ChangeBGM() {
    Effect(0);
    SaveData& save = SaveData::Instance();
    save.bgmBoolInt = bgmToggle->IsOn() ? 1 : 0;
    // The saved number itself is passed on, 1 for music on and 0 for off, despite the word mute in
    // the method name. Without a SoundManager the choice is still saved.
    if (SoundManager* s = SoundManager::Instance()) s->SetbgmMute(save.bgmBoolInt);
    save.Save();
}

void OptionPanel::ChangeSE() {
    // The click of this change still sounds under the old setting.
    Effect(0);
    SaveData& save = SaveData::Instance();
    save.seBoolInt = seToggle->IsOn() ? 1 : 0;
    if (SoundManager* s = SoundManager::Instance()) s->SetseMute(save.seBoolInt);
    save.Save();
}

void OptionPanel::ChangeJoy() {
    Effect(0);
    SaveData& save = SaveData::Instance();
    save.heroMoveBoolInt = joyToggle->IsOn() ? 0 : 1;
    save.Save();
}

void OptionPanel::OpenAkirameruPanel() {
    Effect(0);
    akirameruPanel->SetActive(true);
}
void OptionPanel::OpenCreditPanel() {
    Effect(0);
    creditPanel->SetActive(true);
}
void OptionPanel::CloseAkirameruPanel() {
    Effect(1);
    akirameruPanel->SetActive(false);
}
void OptionPanel::CloseCreditPanel() {
    Effect(1);
    creditPanel->SetActive(false);
}

void OptionPanel::GameEnd() {
    Effect(0);
    // The new life starts first, then the question, the options and the menu behind them are
    // closed in that order. If no NewLife gate is installed, Start does nothing and the panels
    // close all the same. The options are hidden with SetActive, not through SelfClose.
    NewLife::Start();
    akirameruPanel->SetActive(false);
    SetActive(false);
    if (MenuPanel* menu = PanelHost::Get<MenuPanel>()) menu->SelfClose();
}

void OptionPanel::SelfClose() {
    PanelParent::SelfClose();
}

void OptionPanel::FinishPending() {
    // A question left open does not come back on the next visit.
    akirameruPanel->SetActive(false);
    // Both sub-panels are hidden directly, because their Close methods would also play the closing
    // sound.
    creditPanel->SetActive(false);
}

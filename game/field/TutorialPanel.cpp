/*
 * Shows one lesson and pays for it. Open finds the panel and passes the text to TutorialInit,
 * which fills the labels, credits the crystals, saves and only then shows the panel. The close
 * button leads through CloseAnimation to SelfClose.
 */
#include "game/field/TutorialPanel.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/field/FieldShell.h"
#include "game/shell/LocalizeTextBox.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"

TutorialPanel::TutorialPanel() : PanelParent("tutorialPanel") {
    ShellStyle::ModalDim(*this);
    // The frame spans y 250 to 710, and the close button ends at 682; rows added or moved have to
    // stay inside it.
    ShellStyle::Frame(*AddChild<UIImage>("back", Rect{30, 250, 480, 460}));
    titleText = AddChild<UIText>("titleText", Rect{50, 270, 440, 60}, "", 32);
    titleText->align = TextAlign::Center;
    titleText->textColor = Color{255, 220, 120, 255};
    discText = AddChild<UIText>("discText", Rect{60, 340, 420, 260}, "", 24);
    discText->centerVertically = false;
    // Each lesson pays crystals: the panel says how many.
    auto* reward =
        AddChild<UIText>("rewardText", Rect{60, 566, 420, 36},
                         "获得水晶 <color=cyan>×" + std::to_string(kRewardCrystals) + "</color>", 22);
    reward->align = TextAlign::Center;
    ShellStyle::Button(
        *AddChild<UIButton>("closeButton", Rect{170, 612, 200, 70}, "关闭", [this] { CloseAnimation(); }));
}

TutorialPanel* TutorialPanel::Find() {
    return Engine::FindObjectOfType<TutorialPanel>(true);
}

// `num` serves only the log line. When no panel is found, no crystals are paid either.
void TutorialPanel::Open(int num, const std::string& disc) {
    if (TutorialPanel* panel = Find())
        panel->TutorialInit(num, disc);
    else
        Log::Warn("no tutorial panel to show tutorial {}", num);
}

void TutorialPanel::TutorialInit(int /*num*/, const std::string& disc) {
    // The title names the lesson, not its index in the save's list.
    titleText->SetText(LocalizeTextBox::SetLanguage({"操作教学", "Tutorial", "教程", "튜토리얼"}));
    discText->SetText(disc);
    // The reward is saved before the panel appears, so quitting while it is open loses nothing.
    // Each call pays again: showing a lesson once is up to the caller.
    SaveData& save = SaveData::Instance();
    save.AddCrystal(kRewardCrystals);
    save.Save();
    FieldShell::SetMoneyText();
    PanelParent::Init();
}

void TutorialPanel::CloseAnimation() {
    // The closing animation: the panel stays on screen while it plays.
    After(kCloseSeconds, [this] { SelfClose(); });
}

void TutorialPanel::SelfClose() {
    PanelParent::SelfClose();
}

/*
 * Builds one framed text panel and refills it for each message. Open looks up the existing panel,
 * and PanelInit replaces its text before the base Init runs, so the previous message does not
 * carry over.
 */
#include "game/field/TutorialNPCPanel.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/field/FieldShell.h"
#include "game/shell/ShellStyle.h"

TutorialNPCPanel::TutorialNPCPanel() : PanelParent("tutorialNPCPanel") {
    ShellStyle::ModalDim(*this);
    ShellStyle::Frame(*AddChild<UIImage>("back", Rect{30, 280, 480, 400}));
    contentText = AddChild<UIText>("contentText", Rect{60, 310, 420, 260}, "", 24);
    contentText->centerVertically = false;
    // The button calls SelfClose directly, so unlike TutorialPanel this panel closes without a
    // delay.
    ShellStyle::Button(
        *AddChild<UIButton>("closeButton", Rect{170, 586, 200, 70}, "关闭", [this] { SelfClose(); }));
}

TutorialNPCPanel* TutorialNPCPanel::Find() {
    return Engine::FindObjectOfType<TutorialNPCPanel>(true);
}

void TutorialNPCPanel::Open(const std::string& text) {
    if (TutorialNPCPanel* panel = Find())
        panel->PanelInit(text);
    else
        Log::Warn("no tutorial text panel to show");
}

void TutorialNPCPanel::PanelInit(const std::string& s) {
    contentText->SetText(s);
    PanelParent::Init();
}

void TutorialNPCPanel::SelfClose() {
    PanelParent::SelfClose();
}

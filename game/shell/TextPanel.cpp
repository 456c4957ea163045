/*
 * Shows a talk in a box that pages on by touch. ShowText puts up the first line, each
 * PressBoxButton the next, and after the last one comes the closing message or, without one,
 * SelfClose. ShowText and ShowMsgText both go through TextInit, which clears the state, and then
 * fill in their own part. talkText and msgText share the same place, so just one of them is
 * active.
 */
#include "game/shell/TextPanel.h"

#include "game/shell/CommonCanvas.h"
#include "game/shell/PanelHost.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/SoundManager.h"

namespace {
void PlaySE(int n) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(n);
}
}  // namespace

TextPanel::TextPanel() : PanelParent("textPanel") {
    // A light dim over the field; the box reaches past the HUD's buttons on every side.
    color = Color{0, 0, 0, 70};
    boxButton = AddChild<UIButton>("boxButton", Rect{10, 676, 520, 278}, "", [this] { PressBoxButton(); });
    boxButton->color = Color{15, 20, 45, 255};
    ShellStyle::TalkBox(*boxButton);
    talkText = boxButton->AddChild<UIText>("talkText", Rect{30, 24, 460, 230}, "", 28);
    talkText->centerVertically = false;
    msgText = boxButton->AddChild<UIText>("msgText", Rect{30, 24, 460, 230}, "", 28);
    msgText->centerVertically = false;
    msgText->SetActive(false);
}

void TextPanel::TextInit() {
    gotMsgList.reset();
    msgString.reset();
    talkText->SetText("");
    msgText->SetText("");
    count = 0;
    PlaySE(14);
    SetActive(true);
    PanelHost::Push(*this);
}

void TextPanel::ShowText(const std::vector<std::string>& talkList, std::optional<std::string> msg) {
    TextInit();
    // Stored after TextInit, which resets msgString.
    msgString = std::move(msg);
    talkText->SetActive(true);
    msgText->SetActive(false);
    gotMsgList = talkList;
    if (!talkList.empty()) {
        talkText->SetText(talkList[static_cast<std::size_t>(count)]);
        count = 1;
    } else {
        // No lines: straight to the end of the talk.
        if (msgString) {
            ShowMsgText(*msgString);
        } else {
            SelfClose();
        }
    }
}

void TextPanel::PressBoxButton() {
    PlaySE(14);
    const int lines = gotMsgList ? static_cast<int>(gotMsgList->size()) : 0;
    if (count >= lines) {
        if (msgString) {
            ShowMsgText(*msgString);
        } else {
            SelfClose();
        }
        return;
    }
    talkText->SetText((*gotMsgList)[static_cast<std::size_t>(count)]);
    ++count;
}

void TextPanel::ShowMsgText(const std::string& msg) {
    const std::string text = msg;  // msg may be msgString itself, which TextInit clears
    TextInit();
    talkText->SetActive(false);
    gotMsgList.reset();
    msgText->SetActive(true);
    msgText->SetText(text);
    // With no lines and no message left, the next press goes to SelfClose.
    msgString.reset();
}

void TextPanel::SelfClose() {
    SetActive(false);
}

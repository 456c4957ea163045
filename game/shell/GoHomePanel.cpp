/*
 * Builds the yes/no question about going back to town and carries out the answer. Yes records the
 * destination and start point, requests the scene change and closes the panel; no only closes it.
 */
#include "game/shell/GoHomePanel.h"

#include "engine/SceneManager.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/GameMasterStatics.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/SoundManager.h"

GoHomePanel::GoHomePanel() : PanelParent("goHomePanel") {
    color = Color{0, 0, 0, 120};
    auto* box = AddChild<UIImage>("box", Rect{50, 330, 440, 280}, Color{25, 35, 70, 240});
    ShellStyle::Panel(*box);
    auto* msg = box->AddChild<UIText>("message", Rect{20, 20, 400, 130}, "要回到城镇吗？", 32);
    msg->align = TextAlign::Center;
    ShellStyle::Button(
        *box->AddChild<UIButton>("yesButton", Rect{40, 180, 160, 70}, "是", [this] { PressYesButton(); }));
    ShellStyle::Button(
        *box->AddChild<UIButton>("noButton", Rect{240, 180, 160, 70}, "否", [this] { SelfClose(); }));
}

void GoHomePanel::PressYesButton() {
    // The sound is optional: without a SoundManager the rest of the answer still runs.
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(2);
    // The scene name and start point are set before LoadScene, so they are already in place when
    // the change is requested.
    CommonCanvas::SetSceneData("Town1");
    GameMasterStatics::s_StartPointNumber = 0;
    // The save is not written here: the scene change reaches the store with the next save.
    SceneManager::LoadScene("Town1");
    SelfClose();
}

void GoHomePanel::SelfClose() {
    PanelParent::SelfClose();
}

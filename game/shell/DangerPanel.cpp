#include "game/shell/DangerPanel.h"

DangerPanel::DangerPanel() : Widget("dangerPanel", Rect{30, 170, 480, 90}) {
    color = Color{150, 20, 20, 210};
    raycastTarget = true;
    text = AddChild<UIText>("text", Rect{10, 0, 460, 90},
                            "<color=yellow>危险！</color>\n这一带的敌人比你更强", 26);
    text->align = TextAlign::Center;
    SetActive(false);
}

void DangerPanel::Show() {
    SetActive(true);
}

void DangerPanel::OnEnable() {
    After(kShowSeconds, [this] { SelfClose(); });
}

void DangerPanel::SelfClose() {
    SetActive(false);
}

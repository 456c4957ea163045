/*
 * Builds a warning plate that starts hidden and removes itself. Show activates it, OnEnable starts
 * the timer, and SelfClose hides it when the time is up.
 */
#include "game/shell/DangerPanel.h"

#include "engine/Sprites.h"
#include "engine/UIImage.h"

DangerPanel::DangerPanel() : Widget("dangerPanel", Rect{30, 170, 480, 90}) {
    raycastTarget = true;
    // A red warning plate in the framed boxes' rim.
    auto* plate = AddChild<UIImage>("plate", Rect{0, 0, 480, 90}, Color{150, 20, 20, 230});
    plate->sprite = Sprites::Load("UI/name_plate");
    // If the picture did not load, the plate keeps its plain dark red fill, so tint and slicing
    // apply only to a valid sprite.
    if (plate->sprite.Valid()) {
        plate->color = Color{255, 120, 120, 255};  // the plate's dark body, tinted red
        plate->sliceBorder = 8;
        plate->sliceScale = 2.0f;
    }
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

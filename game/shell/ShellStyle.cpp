#include "game/shell/ShellStyle.h"

#include "engine/Sprites.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"

namespace {
constexpr int kSliceBorder = 6;  // pixels of the pictures' frames that keep their size
}

namespace ShellStyle {

void Button(UIButton& button) {
    const Sprite normal = Sprites::Load("UI/button");
    if (!normal.Valid()) return;
    button.sprite = normal;
    button.pressedSprite = Sprites::Load("UI/button_pressed");
    button.disabledSprite = Sprites::Load("UI/button_disabled");
    button.sliceBorder = kSliceBorder;
    button.sliceScale = 2.0f;
    button.color = Color::White();
}

void Panel(UIImage& image) {
    const Sprite panel = Sprites::Load("UI/panel");
    if (!panel.Valid()) return;
    image.sprite = panel;
    image.sliceBorder = kSliceBorder;
    image.color = Color::White();
}

void TalkBox(UIButton& box) {
    const Sprite talk = Sprites::Load("UI/talkbox");
    if (!talk.Valid()) return;
    box.sprite = talk;
    box.pressedSprite = talk;
    box.sliceBorder = kSliceBorder;
    box.color = Color::White();
}

}  // namespace ShellStyle

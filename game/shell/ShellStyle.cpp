#include "game/shell/ShellStyle.h"

#include <string_view>

#include "engine/Sprites.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"

namespace {
constexpr int kSliceBorder = 6;   // pixels of the pictures' frames that keep their size
constexpr int kFrameBorder = 16;  // the framed box's ornamented rim
constexpr Color kFrameBody{42, 38, 68, 255};
constexpr Color kModalDim{4, 4, 12, 170};
}  // namespace

namespace ShellStyle {

void Frame(UIImage& image);

void Button(UIButton& button) {
    Button(button, "UI/button");
}

void Button(UIButton& button, const char* picture) {
    const Sprite normal = Sprites::Load(picture);
    if (!normal.Valid()) return;
    button.sprite = normal;
    button.pressedSprite =
        Sprites::Load(picture == std::string_view("UI/button") ? "UI/button_pressed" : picture);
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
    // The opaque framed box: nothing of the field or the HUD shows through what is said.
    Frame(box);
    box.pressedSprite = box.sprite;
}

void Frame(UIImage& image) {
    const Sprite frame = Sprites::Load("UI/panel_frame");
    if (!frame.Valid()) {
        image.color = kFrameBody;
        return;
    }
    image.sprite = frame;
    image.sliceBorder = kFrameBorder;
    image.sliceScale = 1.0f;
    image.sliceCentre = kFrameBody;  // the picture's body is this one colour
    image.color = Color::White();
}

void ModalDim(Widget& panel) {
    panel.color = kModalDim;
}

void LabelPlate(UIImage& image) {
    const Sprite plate = Sprites::Load("UI/label_plate");
    if (!plate.Valid()) {
        image.color = Color{60, 50, 100, 255};
        return;
    }
    image.sprite = plate;
    image.sliceBorder = 5;
    image.sliceScale = 2.0f;
    image.color = Color::White();
}

}  // namespace ShellStyle

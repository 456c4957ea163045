/*
 * Turns pointer events into a pressed look and a callback. Down, drag and up only change
 * m_pressed, which drawing reads; the callback runs from OnClick alone. DrawWidget and DrawnArea
 * lend the state's picture to the inherited sprite for one UIImage call and then put the old one
 * back, so both must choose the picture by the same test.
 */
#include "engine/UIButton.h"

#include "engine/Renderer.h"

UIButton::UIButton(std::string name, Rect r, std::string label, std::function<void()> click)
    : UIImage(std::move(name), r, Color{70, 90, 140, 255}), onClick(std::move(click)) {
    raycastTarget = true;
    if (!label.empty()) SetLabel(label);
}

UIText* UIButton::Label() {
    if (auto* t = dynamic_cast<UIText*>(FindChild("Text"))) return t;
    auto* t = AddChild<UIText>("Text", Rect{0, 0, rect.w, rect.h}, "", 24);
    t->align = TextAlign::Center;
    return t;
}

void UIButton::SetLabel(const std::string& text) {
    UIText* t = Label();
    // The button's rect may have changed since the label was made, so each new text fits the label
    // to it again.
    t->rect = {0, 0, rect.w, rect.h};
    t->SetText(text);
}

bool UIButton::OnPointerDown(const PointerEvent&) {
    m_pressed = true;
    return true;
}

void UIButton::OnDrag(const PointerEvent& e) {
    // Sliding off the button while holding drops the pressed look, and sliding back on restores
    // it.
    m_pressed = ScreenRect().Contains(e.position);
}

void UIButton::OnPointerUp(const PointerEvent&) {
    m_pressed = false;
}

void UIButton::OnClick() {
    if (interactable && onClick) onClick();
}

void UIButton::DrawWidget(Renderer& r) {
    const Sprite& state = !interactable ? disabledSprite : (m_pressed ? pressedSprite : sprite);
    // Disabled wins over pressed. Without both a normal picture and one for the state, the colour
    // change below shows the state instead.
    if (sprite.Valid() && state.Valid() && (!interactable || m_pressed)) {
        const Sprite keepSprite = sprite;
        sprite = state;
        UIImage::DrawWidget(r);
        sprite = keepSprite;
        return;
    }
    const Color keep = color;
    if (!interactable) {
        // Halving and adding 40 pulls the channels together: the default 70, 90, 140 becomes 75,
        // 85, 110. The highest result is 167, so the cast cannot wrap.
        color = {static_cast<std::uint8_t>(color.r / 2 + 40), static_cast<std::uint8_t>(color.g / 2 + 40),
                 static_cast<std::uint8_t>(color.b / 2 + 40), color.a};
    } else if (m_pressed) {
        color = {static_cast<std::uint8_t>(color.r * 7 / 10), static_cast<std::uint8_t>(color.g * 7 / 10),
                 static_cast<std::uint8_t>(color.b * 7 / 10), color.a};
    }
    UIImage::DrawWidget(r);
    color = keep;
}

Rect UIButton::DrawnArea(Renderer& r) {
    const Sprite& state = !interactable ? disabledSprite : (m_pressed ? pressedSprite : sprite);
    if (!(sprite.Valid() && state.Valid() && (!interactable || m_pressed))) return UIImage::DrawnArea(r);
    const Sprite keepSprite = sprite;
    sprite = state;
    const Rect area = UIImage::DrawnArea(r);
    sprite = keepSprite;
    return area;
}

Rect UIButton::OpaqueArea(Renderer& r) {
    (void)r;
    return {};
}

std::string UIButton::Describe() const {
    return interactable ? "[button]" : "[button disabled]";
}

std::unique_ptr<GameObject> UIButton::Instantiate() const {
    auto copy = std::make_unique<UIButton>(Name(), rect);
    copy->color = color;
    CopyWidgetInto(*copy);
    copy->sprite = sprite;
    copy->pressedSprite = pressedSprite;
    copy->disabledSprite = disabledSprite;
    copy->sliceBorder = sliceBorder;
    copy->sliceScale = sliceScale;
    // Objects the callback captured by pointer or reference stay the same ones for the copy.
    // m_pressed is left out, so a copy starts unpressed.
    copy->onClick = onClick;
    copy->interactable = interactable;
    return copy;
}

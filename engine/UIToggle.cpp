/*
 * Turns a button into an on/off switch: a click goes through SetIsOn, which stores the value
 * before it calls the listener, and drawing puts a check box over the button.
 */
#include "engine/UIToggle.h"

#include "engine/Renderer.h"

UIToggle::UIToggle(std::string name, Rect r, std::string label, bool on)
    : UIButton(std::move(name), r, std::move(label)), m_on(on) {}

void UIToggle::SetIsOn(bool on, bool notify) {
    if (on == m_on) return;
    m_on = on;
    if (notify && onValueChanged) onValueChanged(m_on);
}

void UIToggle::OnClick() {
    if (!interactable) return;
    SetIsOn(!m_on);
}

void UIToggle::DrawWidget(Renderer& r) {
    UIButton::DrawWidget(r);
    const Rect sr = ScreenRect();
    // The box is 60% of the height, at most 32: 40 high gives 24, 60 high gives 32.
    const float box = std::min(sr.h * 0.6f, 32.0f);
    const Rect mark{sr.x + 8, sr.y + (sr.h - box) * 0.5f, box, box};
    r.FillRect(mark, Color{240, 240, 240, 255});
    if (m_on) r.FillRect({mark.x + 5, mark.y + 5, mark.w - 10, mark.h - 10}, Color{40, 160, 60, 255});
}

std::string UIToggle::Describe() const {
    std::string d = m_on ? "[toggle on" : "[toggle off";
    if (!interactable) d += " disabled";
    return d + "]";
}

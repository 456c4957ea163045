#pragma once

#include <functional>
#include <string>

#include "engine/UIImage.h"
#include "engine/UIText.h"

// A button: a picture or plain rectangle, an optional label, an enabled state
// (`interactable`) and pressed feedback (darker while held). A click is a press and a
// release on the button while it is enabled.
class UIButton : public UIImage {
public:
    explicit UIButton(std::string name = "Button", Rect rect = {}, std::string label = {},
                      std::function<void()> onClick = {});

    std::function<void()> onClick;
    bool interactable = true;
    // Pictures of the pressed and disabled states (invalid: the normal picture, darkened).
    Sprite pressedSprite;
    Sprite disabledSprite;

    // The label child ("Text"), made on first use.
    UIText* Label();
    void SetLabel(const std::string& text);

    bool Pressed() const { return m_pressed; }
    bool OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnClick() override;
    void DrawWidget(Renderer& r) override;
    Rect DrawnArea(Renderer& r) override;
    // None: the pressed and disabled looks may let the field show through.
    Rect OpaqueArea(Renderer& r) override;
    std::string Describe() const override;
    std::unique_ptr<GameObject> Instantiate() const override;

private:
    bool m_pressed = false;
};

#pragma once

#include <functional>
#include <string>

#include "engine/UIText.h"

// A one-line text field. A click focuses it and starts the system's text input (so input
// methods for Chinese work); typed text arrives as whole UTF-8 strings; Backspace removes
// one code point; Enter or a click elsewhere ends the edit.
class UIInputField : public UIText {
public:
    explicit UIInputField(std::string name = "InputField", Rect rect = {}, std::string placeholder = {});

    std::string placeholder;
    int characterLimit = 0;  // code points; 0: no limit
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;
    bool interactable = true;

    bool Focused() const { return m_focused; }
    bool OnPointerDown(const PointerEvent& e) override;
    void OnClick() override;
    void OnTextInput(const std::string& utf8) override;
    void OnKey(Key key) override;
    void OnFocusLost() override;
    void DrawWidget(Renderer& r) override;
    std::string Describe() const override;

private:
    bool m_focused = false;
};

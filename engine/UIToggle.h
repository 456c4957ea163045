#pragma once

#include <functional>

#include "engine/UIButton.h"

// An on/off switch: a click flips `isOn` and reports the new value.
class UIToggle : public UIButton {
public:
    explicit UIToggle(std::string name = "Toggle", Rect rect = {}, std::string label = {}, bool on = false);

    std::function<void(bool)> onValueChanged;
    bool IsOn() const { return m_on; }
    // Sets the value; reports it only when `notify` and it changed.
    void SetIsOn(bool on, bool notify = true);

    void OnClick() override;
    void DrawWidget(Renderer& r) override;
    std::string Describe() const override;

private:
    bool m_on = false;
};

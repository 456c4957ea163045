#pragma once

#include "engine/UIText.h"
#include "engine/Widget.h"

// The warning shown when an encounter line leads to enemies stronger than the hero. It
// does not block the field; a touch on it or a few seconds hide it.
class DangerPanel : public Widget {
public:
    static constexpr float kShowSeconds = 3.0f;

    DangerPanel();
    UIText* text = nullptr;

    void Show();
    void SelfClose();
    void OnClick() override { SelfClose(); }
    void OnEnable() override;
};

#pragma once

#include <functional>
#include <string>

#include "game/shell/PanelParent.h"

class UIImage;

// A covering panel inside another one (a confirmation, a notice, heaven's questions): it
// takes every touch, holds a framed box, is on the panel stack while shown like any panel,
// and its close (Esc included) runs `onClose`, the prompt's own "no" (which hides it).
class PromptPanel : public PanelParent {
public:
    PromptPanel(std::string name, Rect box, std::function<void()> onClose,
                Color boxColor = {20, 28, 60, 250});

    void SelfClose() override;

    UIImage* box = nullptr;

private:
    std::function<void()> m_onClose;
};

/*
 * Builds a boxed panel whose close goes to the caller's callback when one is given.
 */
#include "game/shell/PromptPanel.h"

#include "engine/UIImage.h"
#include "game/shell/ShellStyle.h"

PromptPanel::PromptPanel(std::string name, Rect boxRect, std::function<void()> onClose, Color boxColor)
    : PanelParent(std::move(name)), m_onClose(std::move(onClose)) {
    box = AddChild<UIImage>("box", boxRect, boxColor);
    ShellStyle::Panel(*box);
}

void PromptPanel::SelfClose() {
    if (m_onClose) {
        // Hiding the panel is then left to the callback.
        m_onClose();
    } else {
        PanelParent::SelfClose();
    }
}

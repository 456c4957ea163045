#pragma once

#include <string>

#include "game/shell/PanelParent.h"

class UIText;

// The text panel a tutorial character opens.
class TutorialNPCPanel : public PanelParent {
public:
    static constexpr const char* kPanelName = "TutorialNPCPanel";
    TutorialNPCPanel();

    static TutorialNPCPanel* Find();
    // PanelInit on the shell's panel; logs when there is none.
    static void Open(const std::string& text);

    void PanelInit(const std::string& s);
    void SelfClose() override;

    UIText* contentText = nullptr;
};

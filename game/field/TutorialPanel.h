#pragma once

#include <string>

#include "game/shell/PanelParent.h"

class UIText;

// The one-time tutorial panel opened by a tutorial line; opening it pays 10 crystals.
class TutorialPanel : public PanelParent {
public:
    static constexpr const char* kPanelName = "TutorialPanel";
    static constexpr int kRewardCrystals = 10;
    static constexpr float kCloseSeconds = 0.5f;

    TutorialPanel();

    // The panel under the shell's canvas (nullptr when the game has none).
    static TutorialPanel* Find();
    // TutorialInit on the shell's panel; logs when there is none.
    static void Open(int num, const std::string& disc);

    void TutorialInit(int num, const std::string& disc);
    // The close control: the panel's closing animation, then SelfClose half a second later.
    void CloseAnimation();
    void SelfClose() override;

    UIText* titleText = nullptr;
    UIText* discText = nullptr;
};

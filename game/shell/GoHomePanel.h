#pragma once

#include "game/shell/PanelParent.h"

// The dialog at the stairs home: yes goes back to "Town1", no closes it.
class GoHomePanel : public PanelParent {
public:
    static constexpr const char* kPanelName = "GoHomePanel";
    GoHomePanel();

    void PressYesButton();
    void SelfClose() override;
};

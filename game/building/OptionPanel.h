#pragma once

#include "game/shell/PanelParent.h"

class UIToggle;

// The options: music and sound effects on/off, the movement mode (stick or tap-to-move),
// the credits, and giving up the current life (with a confirmation).
class OptionPanel : public PanelParent {
public:
    static constexpr const char* kPanelName = "OptionPanel";
    OptionPanel();

    UIToggle* bgmToggle = nullptr;
    UIToggle* seToggle = nullptr;
    UIToggle* joyToggle = nullptr;
    Widget* akirameruPanel = nullptr;
    Widget* creditPanel = nullptr;

    void OnEnable() override;

protected:
    void FinishPending() override;

public:
    void Init() override;
    void ChangeBGM();
    void ChangeSE();
    void ChangeJoy();
    void OpenAkirameruPanel();
    void OpenCreditPanel();
    void CloseAkirameruPanel();
    void CloseCreditPanel();
    void GameEnd();
    void SelfClose() override;

private:
    bool m_activated = false;
};

#pragma once

#include <cstdint>

#include "game/shell/PanelParent.h"

class GatyaPanel;
class UIButton;
class UIText;

// Isekai: the other world, where the lottery is drawn.
// The lottery screen: gold draws of 1 and 10, crystal draws of 1 and 10, and the exchange
// of crystals for gold. Opened from the main menu.
class IsekaiPanel : public PanelParent {
public:
    static constexpr const char* kPanelName = "IsekaiPanel";
    static constexpr float kButtonLockSeconds = 0.5f;

    IsekaiPanel();

    // The prices of the lottery's scene (assets/Table/scene_values.json).
    int goldButtonCost = 10;
    int rareButtonCost = 30;
    int rare10ButtonCost = 270;
    std::int64_t normalButtonCost = 3000;
    std::int64_t normal10ButtonCost = 27000;

    UIButton* goldGetButton = nullptr;
    UIButton* rareButton = nullptr;
    UIButton* rare10Button = nullptr;
    UIButton* normalButton = nullptr;
    UIButton* normal10Button = nullptr;
    GatyaPanel* gatyaPanel = nullptr;
    Widget* goldGetEffect = nullptr;
    UIText* getGoldText = nullptr;
    int getGoldAmount = 0;

    void Init() override;
    void CheckButton();
    void PressGoldButton();
    void PressRareButton();
    void PressRare10Button();
    void PressNormalButton();
    void PressNormal10Button();
    void SetDisableButton();
    // Opened from the menu, and closed back to it.
    PanelParent* OpensOver() const override;

protected:
    // The exchange's effect and the buttons' short lock do not outlive the panel.
    void FinishPending() override;
};

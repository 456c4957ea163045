#pragma once

#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/Widget.h"
#include "game/battle/BattleResultView.h"

class BattlePanel;

// The defeat view, shown 1.5 s after a defeat: the item the hero did not win, a revive for
// a crystal or a rewarded video, the shop and the close control.
class BattleLose : public BattleResultView {
public:
    BattleLose(Rect rect, BattlePanel* panel);

    UIText* haveCrystalText = nullptr;
    UIButton* hukkatuButton = nullptr;
    UIButton* movieButton = nullptr;
    UIButton* shopButton = nullptr;
    UIButton* closeButton = nullptr;

    void Init();
    void PressShopButton();
    // While open: the crystal count and whether the revive is possible, every frame.
    void Update() override;

private:
    void RefreshCrystal();
};

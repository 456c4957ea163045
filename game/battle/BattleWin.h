#pragma once

#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/Widget.h"
#include "game/battle/BattleResultView.h"

class BattlePanel;

// The victory view, shown 1.5 s after a win: grants the enemy's item (or, rarely, a
// crystal) and offers the close control.
class BattleWin : public BattleResultView {
public:
    BattleWin(Rect rect, BattlePanel* panel);

    UIImage* getSunatokei = nullptr;  // a gained crystal
    UIButton* closeButton = nullptr;
    UIText* nothingText = nullptr;  // says so when the win brought no item

    void Init();
};

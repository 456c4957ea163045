#pragma once

#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/Widget.h"
#include "game/battle/BattleResultView.h"

class BattleEnemy;
class BattlePanel;

// The victory view, shown 1.5 s after a win: grants the enemy's item (or, rarely, a
// crystal) and offers the close control. A boss's defeat has a golden look of its own and
// shows the days it added to the life.
class BattleWin : public BattleResultView {
public:
    BattleWin(Rect rect, BattlePanel* panel);

    UIImage* getSunatokei = nullptr;  // a gained crystal
    UIText* crystalText = nullptr;    // says the crystal was gained
    UIButton* closeButton = nullptr;
    UIText* nothingText = nullptr;   // says so when the win brought no item
    UIText* bossDaysText = nullptr;  // a boss's added days ("寿命 +N 日")

    void Init();

private:
    // The golden look and the added days of a boss's defeat, or the normal look.
    void ShowBoss(bool boss, const BattleEnemy& enemy);
};

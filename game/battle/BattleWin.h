#pragma once

#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/Widget.h"

class BattlePanel;

// The victory view, shown 1.5 s after a win: grants the enemy's item (or, rarely, a
// crystal) and offers the close control.
class BattleWin : public Widget {
public:
    BattleWin(Rect rect, BattlePanel* panel);

    BattlePanel* battlePanel;
    Widget* getObject = nullptr;        // the block of a gained item
    UIImage* newImageObject = nullptr;  // new-item mark
    UIImage* getImage = nullptr;
    UIImage* getImageFrame = nullptr;
    UIText* getName = nullptr;
    UIText* disc = nullptr;
    UIImage* getSunatokei = nullptr;  // a gained crystal
    UIButton* closeButton = nullptr;

    void Init();
};

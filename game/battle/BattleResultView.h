#pragma once

#include <string>

#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/Widget.h"
#include "game/battle/BattleData.h"

class BattlePanel;

// What the victory and defeat views share: their backing, title and caption, and the block
// that shows the enemy's item (picture, rarity frame, name and the new-item mark).
class BattleResultView : public Widget {
public:
    BattlePanel* battlePanel;
    Widget* getObject = nullptr;        // the block of the item
    UIImage* newImageObject = nullptr;  // new-item mark
    UIImage* getImage = nullptr;
    UIImage* getImageFrame = nullptr;
    UIText* getName = nullptr;
    UIText* disc = nullptr;
    UIText* title = nullptr;
    UIImage* frame = nullptr;  // the framed box behind the view

protected:
    struct Layout {
        std::string title;  // with colour markup
        std::string caption;
        float captionY;
        Rect itemBlock;
    };
    BattleResultView(const char* name, Rect area, BattlePanel* panel, const Layout& layout);

    // Fills the item block with `view` (which must be valid); the caller shows the block.
    void ShowItem(const BattleData::ItemView& view);
};

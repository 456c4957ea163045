/*
 * Builds the part that both result views have in common and fills its item block on request. The
 * constructor takes the texts, the caption's height and the item block's place from a Layout, so a
 * derived view passes its differences in; ShowItem later puts an item into the widgets made here.
 */
#include "game/battle/BattleResultView.h"

#include "engine/Sprites.h"
#include "game/shell/ShellStyle.h"

BattleResultView::BattleResultView(const char* name, Rect area, BattlePanel* panel, const Layout& layout)
    : Widget(name, area), battlePanel(panel) {
    raycastTarget = true;
    // The framed box is a child drawn first, so the view's own rect stays a plain widget.
    frame = AddChild<UIImage>("frame", Rect{0, 0, rect.w, rect.h});
    ShellStyle::Frame(*frame);
    title = AddChild<UIText>("title", Rect{0, 20, rect.w, 50}, layout.title, 40);
    title->align = TextAlign::Center;
    disc = AddChild<UIText>("disc", Rect{20, layout.captionY, rect.w - 40, 40}, layout.caption, 24);
    disc->align = TextAlign::Center;

    getObject = AddChild<Widget>("getObject", layout.itemBlock);
    getImageFrame =
        getObject->AddChild<UIImage>("getImageFrame", Rect{100, 0, 100, 100}, Color{200, 200, 200, 255});
    // Centred in the 100-wide frame with a margin of 10 on each side, which leaves the frame's rim
    // visible.
    getImage = getObject->AddChild<UIImage>("getImage", Rect{110, 10, 80, 80}, Color::White());
    getImage->preserveAspect = true;
    newImageObject =
        getObject->AddChild<UIImage>("newImageObject", Rect{196, 2, 48, 24}, Color{255, 80, 80, 255});
    newImageObject->sprite = Sprites::Load("UI/new");
    if (newImageObject->sprite.Valid()) newImageObject->color = Color::White();
    getName = getObject->AddChild<UIText>("getName", Rect{0, 110, layout.itemBlock.w, 40}, "", 26);
    getName->align = TextAlign::Center;
}

// Replaces only the picture, frame and name; the new-item mark keeps its state, so the caller has
// to set it.
void BattleResultView::ShowItem(const BattleData::ItemView& view) {
    getImage->sprite = view.picture;
    getImageFrame->sprite = view.frame;
    getName->SetText(view.name);
}

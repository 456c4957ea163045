#include "game/battle/BattleText.h"

#include "engine/Sprites.h"
#include "engine/UIImage.h"

BattleText::BattleText(Rect area) : Widget("battleText", area) {
    auto* back = AddChild<UIImage>("back", Rect{0, 0, rect.w, rect.h}, Color{26, 24, 48, 230});
    back->sprite = Sprites::Load("UI/talkbox");
    text = AddChild<UIText>("text", Rect{20, 12, rect.w - 40, rect.h - 24}, "", 26);
}

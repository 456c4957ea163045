#include "game/battle/BattleText.h"

BattleText::BattleText(Rect area) : Widget("battleText", area) {
    color = Color{18, 16, 36, 255};
    text = AddChild<UIText>("text", Rect{20, 12, rect.w - 40, rect.h - 24}, "", 26);
}

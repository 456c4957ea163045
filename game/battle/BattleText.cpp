/*
 * Builds the message box: a frame child, then an initially empty text inset 20 by 12.
 */
#include "game/battle/BattleText.h"

#include "engine/UIImage.h"
#include "game/shell/ShellStyle.h"

BattleText::BattleText(Rect area) : Widget("battleText", area) {
    ShellStyle::Frame(*AddChild<UIImage>("frame", Rect{0, 0, rect.w, rect.h}));
    text = AddChild<UIText>("text", Rect{20, 12, rect.w - 40, rect.h - 24}, "", 26);
}

/*
 * A framed box around one text child, whose content SetText replaces with each message.
 */
#pragma once

#include <string>

#include "engine/UIText.h"
#include "engine/Widget.h"

// The battle panel's message box.
class BattleText : public Widget {
public:
    explicit BattleText(Rect rect);

    UIText* text = nullptr;

    void SetText(const std::string& t) { text->SetText(t); }
};

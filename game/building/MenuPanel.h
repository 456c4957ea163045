#pragma once

#include "game/shell/PanelParent.h"

class UIButton;
class UIText;

// The main menu over the field: stat points, equipment, the lottery (from best level
// ISEKAI_LIMIT), the shop and the options. It is modal: only closing it gives the field back.
class MenuPanel : public PanelParent {
public:
    static constexpr const char* kPanelName = "MenuPanel";
    static constexpr int ISEKAI_LIMIT = 300;

    MenuPanel();

    UIButton* statusButton = nullptr;
    UIButton* soubiButton = nullptr;
    UIButton* isekaiButton = nullptr;
    UIButton* shopButton = nullptr;
    UIButton* optionButton = nullptr;
    UIText* limitText = nullptr;

    void Init() override;
    void SelfClose() override;
    void OpenStatusPanel();
    void OpenSoubiStatusPanel();
};

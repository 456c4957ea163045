#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/UIButton.h"
#include "engine/UIText.h"
#include "game/shell/PanelParent.h"

// The talk box: an NPC's lines one by one, then an optional closing message.
class TextPanel : public PanelParent {
public:
    static constexpr const char* kPanelName = "TextPanel";
    TextPanel();

    UIText* talkText = nullptr;
    UIText* msgText = nullptr;
    UIButton* boxButton = nullptr;  // the box itself: a touch pages on
    std::optional<std::vector<std::string>> gotMsgList;
    std::optional<std::string> msgString;
    int count = 0;

    void ShowText(const std::vector<std::string>& talkList, std::optional<std::string> msg);
    void ShowMsgText(const std::string& msg);
    void PressBoxButton();
    void SelfClose() override;
    void TextInit();
};

#pragma once

#include <string>

#include "engine/UIText.h"
#include "engine/Widget.h"

// The map-name banner shown when a field scene starts. It does not block the field and
// hides itself after a few seconds.
class LogoPanel : public Widget {
public:
    static constexpr float kShowSeconds = 2.5f;

    LogoPanel();
    UIText* mapNameText = nullptr;

    // Writes the name here and into the HUD, and shows the banner.
    void Init(const std::string& mapName);
    void SelfClose();
};

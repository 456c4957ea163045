#include "game/shell/LogoPanel.h"

#include "game/shell/Header.h"

LogoPanel::LogoPanel() : Widget("logoPanel", Rect{0, 380, 540, 110}) {
    color = Color{0, 0, 0, 170};
    mapNameText = AddChild<UIText>("mapNameText", Rect{0, 0, 540, 110}, "", 40);
    mapNameText->align = TextAlign::Center;
    SetActive(false);
}

void LogoPanel::Init(const std::string& mapName) {
    mapNameText->SetText(mapName);
    if (Header::s_header) Header::s_header->SetMapNameText(mapName);
    SetActive(true);
    // Showing it again restarts its time.
    CancelAllTasks();
    After(kShowSeconds, [this] { SelfClose(); });
}

void LogoPanel::SelfClose() {
    SetActive(false);
}

/*
 * Shows the map's name on a banner for a limited time. The panel is built hidden; Init writes the
 * name, activates it and schedules SelfClose, which hides it without destroying it, so it can be
 * shown again.
 */
#include "game/shell/LogoPanel.h"

#include "engine/Sprites.h"
#include "engine/UIImage.h"
#include "game/shell/Header.h"

LogoPanel::LogoPanel() : Widget("logoPanel", Rect{0, 380, 540, 110}) {
    // The map's name on a banner across the middle of the screen.
    auto* banner = AddChild<UIImage>("banner", Rect{50, 18, 440, 74}, Color{0, 0, 0, 170});
    banner->sprite = Sprites::Load("UI/name_plate");
    // Without the sprite the banner keeps its translucent black fill.
    if (banner->sprite.Valid()) {
        banner->color = Color::White();
        banner->sliceBorder = 8;
        banner->sliceScale = 2.0f;
    }
    mapNameText = AddChild<UIText>("mapNameText", Rect{0, 0, 540, 110}, "", 40);
    mapNameText->align = TextAlign::Center;
    SetActive(false);
}

void LogoPanel::Init(const std::string& mapName) {
    mapNameText->SetText(mapName);
    // The HUD may not exist; the banner then shows the name alone.
    if (Header::s_header) Header::s_header->SetMapNameText(mapName);
    SetActive(true);
    // Showing it again restarts its time.
    CancelAllTasks();
    After(kShowSeconds, [this] { SelfClose(); });
}

void LogoPanel::SelfClose() {
    SetActive(false);
}

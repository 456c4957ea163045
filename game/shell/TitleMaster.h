#pragma once

#include <functional>
#include <string>

#include "engine/Audio.h"
#include "engine/UIButton.h"
#include "engine/Widget.h"
#include "game/shell/GameStatic.h"

// The title scene: the game's name, the start button and the policy panel.
class TitleMaster : public UICanvas {
public:
    TitleMaster();

    ClipId sousu = 0;                // played when the game is entered
    Widget* loadCanvas = nullptr;    // the loading overlay
    Widget* praporiPanel = nullptr;  // the policy panel

    // The online service this run talks to (--server); empty: the settings store's choice
    // (kServerUrlKey), else the embedded default, which sends nothing anywhere.
    static inline GameStatic<std::string> s_onlineServer{"TitleMaster::s_onlineServer"};
    static constexpr const char* kServerUrlKey = "mbaasServerUrl";
    // The privacy notice (without its heading): what leaves this computer, field by field,
    // and to whom.
    static std::string PolicyText();

    void Start() override;
    void OpenGameScene();
    void PressPrapori();
    void ClosePrapori();
};

#pragma once

#include <functional>

#include "engine/Audio.h"
#include "engine/UIButton.h"
#include "engine/Widget.h"

// The title scene: the game's name, the start button and the policy panel.
class TitleMaster : public UICanvas {
public:
    TitleMaster();

    ClipId sousu = 0;                // played when the game is entered
    Widget* loadCanvas = nullptr;    // the loading overlay
    Widget* praporiPanel = nullptr;  // the policy panel

    void Start() override;
    void OpenGameScene();
    void PressPrapori();
    void ClosePrapori();
};

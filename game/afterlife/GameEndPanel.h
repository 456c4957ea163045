#pragma once

#include "game/shell/PanelParent.h"

class GameResult;
class UIButton;

// The results of a life whose days ran out, over the field: the results view, the offer to
// register the hero online (from level TOUROKU_LIMIT), sharing, and the way to heaven.
class GameEndPanel : public PanelParent {
public:
    static constexpr const char* kPanelName = "GameEndPanel";
    static constexpr int TOUROKU_LIMIT = 1000;

    GameEndPanel();

    GameResult* gameResultPanel = nullptr;
    UIButton* tekitourokuButton = nullptr;
    UIButton* tubuyakuButton = nullptr;
    UIButton* moveTengokuButton = nullptr;

    // Music 7, the registration button by the hero's level, the results filled, shown.
    void Init() override;
    void OpenTekiTourokuPanel();
    void PressTubuyaku();
    void MoveTengoku();
    void SelfClose() override;
    // Esc must not close the results: the field behind has no day left.
    bool ClosesOnBack() const override { return false; }
};

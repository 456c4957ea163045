#pragma once

#include "game/shell/ListPanel.h"

class EnemyHeroContent;
class UIText;

// Heaven's versus list: the opponents fetched on arrival (TengokuCanvas::dList), one row
// each, and the player's gold. The list is the one fetched on arrival; it is not fetched
// again while the panel is used.
class EnemyHeroPanel : public ListPanel {
public:
    static constexpr const char* kPanelName = "EnemyHeroPanel";
    // Six rows fit; more make the list 92 per row and 40 under the last.
    static constexpr float kRowHeight = 92.0f;
    static constexpr float kTail = 40.0f;

    EnemyHeroPanel();

    UIText* goldText = nullptr;
    // The one-line notes under the list: no opponent in the window, the embedded default.
    UIText* emptyText = nullptr;
    UIText* offlineText = nullptr;
    int count = 0;

    // The rows for the opponents of dList, the gold, shown.
    void Init() override;
    EnemyHeroContent* Row(int index) const;
};

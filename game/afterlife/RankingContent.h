#pragma once

#include "engine/Widget.h"
#include "game/afterlife/TourokuHeroData.h"

class UIImage;
class UIText;

// One entry of the ranking: place, heroine picture, name and level. The player's own
// entry (same user id) is tinted red.
class RankingContent : public Widget {
public:
    static constexpr Color kOwnTint{255, 60, 60, 255};
    static constexpr Color kTint{40, 50, 90, 235};

    RankingContent(std::string name, Rect rect);

    UIImage* thisImage = nullptr;  // the row's background
    UIText* noText = nullptr;
    UIText* nameText = nullptr;
    UIText* levelText = nullptr;
    UIImage* characterImage = nullptr;
    TourokuHeroData record;  // the row's own copy of its entry

    void Init(int no, const TourokuHeroData& d);
};

#pragma once

#include <optional>
#include <vector>

#include "game/afterlife/TourokuHeroData.h"

// The heaven scene's controller. For now only its class-wide state, which the backend
// client fills and the versus list reads; never saved.
class TengokuCanvas {
public:
    // State of the opponent fetch: 0 waiting or not asked, 1 received, -1 backend error.
    static int isGotDataBoolInt;
    // The opponents received (at most 10); empty optional while there are none.
    static std::optional<std::vector<TourokuHeroData>> dList;
    // The life that just ended reached the player's best level; cleared once the ranking
    // record has been sent.
    static bool isNewLecord;

    static void ResetStatics();
};

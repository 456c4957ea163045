#pragma once

#include "game/afterlife/TourokuHeroData.h"

// The registration panel. For now only the record builder, which the ranking send uses
// as well.
class TekiTouroku {
public:
    // The record of the current hero and save: level and stats (each capped at 999999999),
    // equipment with enhancement, accessories by slot (empty slots keep their negative
    // marker and enhancement 0), heroine, gold (capped), name and user id. `serihu` stays
    // unset; a registration fills it in.
    static TourokuHeroData MakeTourokuData();
};

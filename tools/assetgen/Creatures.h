// Monster bodies shared by the enemies and the bosses: twelve families, each drawn
// from proportions of the picture's side so one function serves every size.
#pragma once

#include <cstdint>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

enum class Family {
    Slime,
    Bat,
    Beast,
    Ghost,
    Eye,
    Shroom,
    Bird,
    Serpent,
    Golem,
    Knight,
    Spider,
    Drake,
    Count
};

struct CreatureStyle {
    int side = 48;  // logical pixels
    Rgba body, belly, accent, eye;
    int tier = 0;       // 0 (shallow floors) .. 9 (deepest); more features as it grows
    bool boss = false;  // crowns, auras and extra parts
    std::uint64_t seed = 0;
};

// Draws the creature (outlined and shaded) onto a transparent canvas of style.side.
Canvas DrawCreature(Family family, const CreatureStyle& style);

}  // namespace assetgen

#pragma once

#include "game/field/NPC.h"

// Heaven's ranking character: touching it opens the ranking.
class RankingNPC : public NPC {
public:
    using NPC::NPC;
    void HitedHero() override;
};

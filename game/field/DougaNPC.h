#pragma once

#include "game/field/NPC.h"

// Douga: video.
// The heaven character who offers this life's reward video.
class DougaNPC : public NPC {
public:
    using NPC::NPC;
    void HitedHero() override;
};

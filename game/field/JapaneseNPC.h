#pragma once

#include "game/field/NPC.h"

// A character who talks only to players whose best level is still below 1000.
class JapaneseNPC : public NPC {
public:
    using NPC::NPC;
    static constexpr int kLevelLimit = 1000;
    void Start() override;
};

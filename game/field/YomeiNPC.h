#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/field/NPC.h"

// Yomei: life left.
// A character who grants one more day of life, forever (plusEndCountList[indexNumber]).
// Present with chance `syutugenRate` percent until used.
class YomeiNPC : public NPC {
public:
    explicit YomeiNPC(const MapObjectData& data);

    static const char* const kGetMessage;

    void Start() override;
    void HitedHero() override;

    float syutugenRate = 100.0f;
    std::int32_t indexNumber = 0;
    std::vector<std::string> getTalkList;
};

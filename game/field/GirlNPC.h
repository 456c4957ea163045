#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/field/NPC.h"

// A heroine waiting on a floor in a window of days left, until she is found: touching
// her adds her to the collection (selectable from the next life on).
class GirlNPC : public NPC {
public:
    explicit GirlNPC(const MapObjectData& data);

    static std::string FoundMessage(const std::string& name);

    // Decides her presence; 1 when she is already owned, else 0 (the floor's counter).
    int Init();
    void HitedHero() override;
    void Awake() override;

    GameObject* checkImageObject = nullptr;  // the marker of a heroine still to be found
    std::int32_t minAppearNum = 0;
    std::int32_t maxAppearNum = 0;
    std::int32_t getGirlNumber = 0;
    std::vector<std::string> girlTalkList;
};

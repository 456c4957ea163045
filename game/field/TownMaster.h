#pragma once

#include <string>

#include "engine/GameObject.h"

class MapObjectData;

// The controller of the town: no enemy level there, and the entrance to the hidden side
// shown once more than 20 bosses were beaten in one life (for good from then on).
class TownMaster : public GameObject {
public:
    explicit TownMaster(const MapObjectData& mapProperties);

    static constexpr int kUramenBossCount = 20;

    void Start() override;

    GameObject* uramenObject = nullptr;

private:
    std::string m_uramenName;  // the map object of the entrance
};

#pragma once

#include <cstdint>
#include <string>

#include "engine/GameObject.h"

class MapObjectData;

// Uramen: the hidden side.
// The passage to the hidden side of the town: an exit like MoveFloor, shown by the town
// once it is unlocked.
class Uramen : public GameObject {
public:
    explicit Uramen(const MapObjectData& data);

    void Awake() override;
    void OnTriggerEnter(GameObject& other) override;

    std::string nextFloorName;
    std::int32_t nextFloorPointNum = 0;
    Vec2 size{1, 1};
};

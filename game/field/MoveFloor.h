#pragma once

#include <cstdint>
#include <string>

#include "engine/GameObject.h"

class MapObjectData;

// A floor exit: the hero entering it goes to the scene `nextFloorName`, arriving at
// start point `nextFloorPointNum`.
class MoveFloor : public GameObject {
public:
    explicit MoveFloor(const MapObjectData& data);
    MoveFloor(std::string name, Vec2 size, std::string nextFloorName, std::int32_t nextFloorPointNum);

    // Sound 2, the scene change recorded (not saved), the start point set, the load.
    static void ChangeFloor(const std::string& nextFloorName, std::int32_t nextFloorPointNum);

    void Awake() override;
    void OnTriggerEnter(GameObject& other) override;

    std::string nextFloorName;
    std::int32_t nextFloorPointNum = 0;
    Vec2 size{1, 1};
};

#pragma once

#include <cstdint>
#include <string>

#include "engine/GameObject.h"

class MapObjectData;

// MoveFlooeLimit: move-floor limit, in the spelling the maps store (kept).
// A floor exit open only to a player whose best level of all lives reaches `checkLevel`.
class MoveFlooeLimit : public GameObject {
public:
    explicit MoveFlooeLimit(const MapObjectData& data);

    // The refusal shown at the gate.
    static std::string LimitMessage(std::int32_t checkLevel);

    void Awake() override;
    void OnTriggerEnter(GameObject& other) override;

    std::string nextFloorName;
    std::int32_t nextFloorPointNum = 0;
    std::int32_t checkLevel = 0;
    Vec2 size{1, 1};
};

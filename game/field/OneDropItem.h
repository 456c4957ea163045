/*
 * Declares a map drop whose index picks its taken flag in the save and whose amount is the
 * crystals it pays out.
 */
#pragma once

#include <cstdint>

#include "engine/GameObject.h"

class MapObjectData;

// A one-time crystal drop on a map (oneDropItemList[oneDropItemNumber]).
class OneDropItem : public GameObject {
public:
    explicit OneDropItem(const MapObjectData& data);

    static std::string Message(std::int32_t amount);

    void Awake() override;
    void OnTriggerEnter(GameObject& other) override;

    std::int32_t oneDropItemNumber = 0;
    std::int32_t amount = 0;
};

/*
 * A trigger pickup that pays crystalAmount to the hero and records itself under indexNum, the flag
 * that Start checks to remove a crystal already collected.
 */
#pragma once

#include <cstdint>

#include "engine/GameObject.h"

class MapObjectData;

// Crystals on a map, collected once per installation (crystalObjectList[indexNum]).
class CrystalObject : public GameObject {
public:
    explicit CrystalObject(const MapObjectData& data);

    static std::string Message(std::int32_t crystalAmount);

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(GameObject& other) override;

    std::int32_t indexNum = 0;
    std::int32_t crystalAmount = 0;
};

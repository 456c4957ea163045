#pragma once

#include <cstdint>

#include "engine/GameObject.h"

class MapObjectData;

// A bag of gold on a map, collected once per installation (goldObjectList[indexNum]).
class GoldObject : public GameObject {
public:
    explicit GoldObject(const MapObjectData& data);

    static std::string Message(std::int32_t goldAmount);

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(GameObject& other) override;

    std::int32_t indexNum = 0;
    std::int32_t goldAmount = 0;
};

#pragma once

#include "engine/GameObject.h"

class MapObjectData;

// The object in heaven that offers a new life when the hero bumps into it.
class ReStart : public GameObject {
public:
    explicit ReStart(const MapObjectData& data);

    void Awake() override;
    void OnCollisionEnter(GameObject& other) override;

    Vec2 size{1, 1};
};

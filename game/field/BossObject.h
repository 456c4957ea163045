#pragma once

#include <cstdint>

#include "engine/GameObject.h"

class MapObjectData;
class SpriteObject;

// A boss standing on a floor: touching it opens a boss battle. Once beaten in this life
// it is replaced by stairs home.
class BossObject : public GameObject {
public:
    explicit BossObject(const MapObjectData& data);

    // Puts stairs home at this boss's place and hides the boss.
    void CreateHomeKaidan();

    void Awake() override;
    void Start() override;
    void OnCollisionEnter(GameObject& other) override;

    std::int32_t bossTableNumber = 0;
    SpriteObject* bossImage = nullptr;
    Vec2 size{1.5f, 1.5f};
};

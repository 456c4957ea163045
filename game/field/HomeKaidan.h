#pragma once

#include "engine/GameObject.h"

class MapObjectData;
class SpriteObject;

// Kaidan: stairs.
// Stairs home, left by a beaten boss: stepping on them offers the way back to the town.
class HomeKaidan : public GameObject {
public:
    explicit HomeKaidan(const MapObjectData& data);
    HomeKaidan(std::string name, Vec2 position, Vec2 size);

    void Awake() override;
    void OnTriggerEnter(GameObject& other) override;

    Vec2 size{1, 1};
};

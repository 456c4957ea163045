#pragma once

#include "engine/GameObject.h"

// An object that destroys itself as soon as it is made (editor-only helpers in a scene).
class AwakeDestroy : public GameObject {
public:
    explicit AwakeDestroy(std::string name = "AwakeDestroy") : GameObject(std::move(name)) {}
    void Awake() override { GameObject::Destroy(this); }
};

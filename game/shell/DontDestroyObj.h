#pragma once

#include "engine/GameObject.h"

// An object that survives scene changes from the moment it is made.
class DontDestroyObj : public GameObject {
public:
    explicit DontDestroyObj(std::string name = "DontDestroyObj") : GameObject(std::move(name)) {}
    void Awake() override { DontDestroyOnLoad(); }
};

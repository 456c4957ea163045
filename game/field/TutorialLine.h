#pragma once

#include <cstdint>
#include <string>

#include "engine/GameObject.h"

class MapObjectData;

// An invisible band on a map that opens tutorial `tutorialNum` once per installation.
class TutorialLine : public GameObject {
public:
    explicit TutorialLine(const MapObjectData& data);

    void Awake() override;
    void OnTriggerEnter(GameObject& other) override;

    std::int32_t tutorialNum = 0;
    std::string discString;
    std::string engString, chuString, kanString;
    Vec2 size{1, 1};
};

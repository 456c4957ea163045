#pragma once

#include <cstdint>
#include <string>

#include "engine/GameObject.h"

class MapObjectData;

// An invisible band on a map that opens tutorial `tutorialNum` once per installation.
// The movement tutorial does not wait for the hero to walk into it (walking is what it
// teaches): it opens shortly after the player arrives on the map.
class TutorialLine : public GameObject {
public:
    static constexpr int kMoveTutorial = 0;
    static constexpr float kArrivalDelay = 1.2f;  // seconds: after the map's name has shown

    explicit TutorialLine(const MapObjectData& data);

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(GameObject& other) override;
    // Opens the tutorial and marks it seen; the band then goes.
    void Show();

    std::int32_t tutorialNum = 0;
    std::string discString;
    std::string engString, chuString, kanString;
    Vec2 size{1, 1};
};

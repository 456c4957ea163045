#pragma once

#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "game/shell/GameStatic.h"

class MapObjectData;

// An encounter line: a labelled band across a floor. Entering it makes its level the
// level of the enemies met from then on, names the two enemy rows that can appear and
// passes on whether the line holds a very rare encounter. It opens no battle itself.
class ChangeLine : public GameObject {
public:
    explicit ChangeLine(const MapObjectData& data);
    ChangeLine(std::string name, Vec2 size, std::int32_t level, std::int32_t rareEnemyNum, float rareRate);

    static inline GameStatic<std::int32_t> BeforeLevel{"ChangeLine::BeforeLevel",
                                                       0};  // level of the last line entered

    // Sets the enemy rows and the label, sizes the trigger and rolls the rare alert.
    void LineInit(std::int32_t minNum, std::int32_t maxNum);
    // Switches the trigger off for one frame, so a hero standing in it enters again.
    void ReHit();
    // Applies this line to the game state.
    void ChangeLevel();

    void Awake() override;
    void OnTriggerEnter(GameObject& other) override;
    void Draw(Renderer& r) override;

    // What the line's label widgets show (drawn on the band in the world).
    std::string text;
    std::string rareText;
    bool rareTextShown = false;
    bool rareEffectShown = false;  // the band's highlight while it holds a rare alert

    std::int32_t level = 1;
    std::int32_t minSelectNum = 0;
    std::int32_t maxSelectNum = 0;
    std::int32_t rareEnemyNum = 0;
    float rareRate = -1.0f;
    float nowRate = 0.0f;
    bool isGekirare = false;
    Vec2 size{1.0f, 1.0f};  // the band, world units
};

#pragma once

#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "game/shell/GameStatic.h"

class ChangeLine;
class MapObjectData;

// The encounter lines of one floor: numbers their enemy rows consecutively (line i offers
// rows mapMonsterStartNum + i and + i + 1) and holds the floor's own rare enemy.
class LineCanvas : public GameObject {
public:
    explicit LineCanvas(const MapObjectData& data);
    LineCanvas(std::int32_t mapMonsterStartNum, std::int32_t mapRareNumber, float mapRareRate);

    // The floor's rare enemy row and its chance in percent for a normal battle; read by
    // the battle panel when it picks an enemy.
    static inline GameStatic<std::int32_t> s_mapRareNunber{"LineCanvas::s_mapRareNunber", 0};
    static inline GameStatic<float> s_mapRareRate{"LineCanvas::s_mapRareRate", 0.0f};
    // The canvas of the current floor (nullptr off the floors), whose Init() the battle
    // panel calls to re-roll the lines after every battle that was not a versus fight.
    static inline GameStatic<LineCanvas*> s_current{"LineCanvas::s_current"};

    // Re-rolls every line.
    virtual void Init();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    std::int32_t mapRareNumber = 0;
    float mapRareRate = 0.0f;
    std::int32_t mapMonsterStartNum = 0;
    std::vector<ChangeLine*> lineList;  // the floor's lines in map order

private:
    void CollectLines();
};

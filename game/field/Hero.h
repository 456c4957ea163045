#pragma once

#include <cstdint>

#include "engine/GameObject.h"
#include "game/field/CharaStatus.h"
#include "game/shell/GameStatic.h"

class SpriteObject;
class TouchPoint;

// The hero on the field maps: one object for the whole run (later copies destroy
// themselves), tagged "Hero". It turns the save's total experience into a level by the
// experience curve, grants five stat points per level, and drains the battle-limit gauge
// while it walks, opening a random battle when the gauge is empty.
class Hero : public GameObject {
public:
    static constexpr std::int64_t KOTEI_EXP = 12;
    static constexpr float kBodyRadius = 0.3f;

    Hero();

    static inline GameStatic<Hero*> s_hero{"Hero::s_hero"};

    // Brings level, threshold and free points of the save up to date with totalExp and
    // shows the level; does not write the save.
    void CalcHeroLevel();
    // Adds experience; on reaching the threshold recomputes the level and saves.
    void AddHeroExp(int addExp);
    // One drain step of the gauge at `rate` units per second over the current frame.
    void CalcBattleLimit(float rate);
    // The same over `dt` seconds (a physics step passes its own length).
    void CalcBattleLimit(float rate, float dt);
    // Flashes the hero's picture red for half a second.
    void DamageEffect();

    // Puts the hero (and its body) at a world position.
    void Teleport(Vec2 p);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    CharaStatus status;
    std::int64_t nextExp = KOTEI_EXP;
    std::int64_t nextTotalExp = KOTEI_EXP;
    std::int64_t nextLevelAmount = KOTEI_EXP;
    float atkWaitTime = 0.0f;
    SpriteObject* childImage = nullptr;  // "CharaImage"
    TouchPoint* touchPoint = nullptr;

    static constexpr float kWalkFrameSeconds = 0.15f;  // the walk cycle's frame time

private:
    bool m_isDuplicate = false;
    bool m_damageFlashing = false;
};

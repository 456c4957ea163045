#pragma once

#include <array>
#include <cstdint>

#include "engine/UIText.h"
#include "game/battle/BattleCharacter.h"

// The hero side of a battle. Its status is the field hero's own object, so damage taken
// here lowers the hero's hit points, and every set-up restores them.
class BattleHero : public BattleCharacter {
public:
    static constexpr float IMAGE_CHANGE = 0.2f;  // seconds per walking frame

    BattleHero(Rect rect, BattlePanel* panel);

    UIImage* heroImage = nullptr;
    UIText* hpText = nullptr;
    std::array<Sprite, 4> imageList{};  // walking frames cycled during the battle
    float imageTimer = 0.0f;
    std::int32_t spriteNum = 0;
    bool isStan = false;
    float stanTimer = 0.0f;

    void Init() override;
    void Atk() override;
    void Damage(bool isCritical, std::int64_t damage);
    void CalcHpBar() override;
    void Update() override;
    // Beaten: the hero stays on screen, greyed and still, until Init (a revival, the next fight).
    void ShowFallen();

private:
    bool m_fallen = false;
};

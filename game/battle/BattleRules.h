#pragma once

#include <cstdint>

#include "game/battle/BattleStatus.h"

class AkuseAbility;
class CharaStatus;

// The battle's arithmetic, apart from the screen objects so that it can be checked without
// a scene. Single-precision float, truncation toward zero, in the order the game evaluates.
namespace BattleRules {

// The chance function of evasion, stun and critical hits: 0.0095 for every x <= 1, growing
// by 0.0095 per point, capped at 95 from x = 10 000.
float Chance(float x);

// BattlePanel::BattleStatusInit's numbers from the hero's and the enemy's stats.
BattleStatus MakeBattleStatus(const CharaStatus& hero, const CharaStatus& enemy);

// The reward bonuses an enemy's gold and experience are computed with: the accessory totals
// and the hero's heroine bonuses.
struct RewardBonus {
    std::int32_t addGold = 0;
    std::int32_t addGoldRate = 0;
    std::int32_t addExp = 0;
    std::int32_t addExpRate = 0;
    std::int32_t addGirlGold = 0;
    std::int32_t addGirlGoldRate = 0;
    std::int32_t addGirlExp = 0;
    std::int32_t addGirlExpRate = 0;
};

RewardBonus MakeRewardBonus(const AkuseAbility& akuse, const CharaStatus& hero);

// Gold of a normal enemy or boss of `level`; 37 000 more from level 20 000.
std::int64_t GoldAmount(int level, float hoseiGold, const RewardBonus& b);
// Experience of a normal enemy or boss of `level`.
std::int64_t ExpAmount(int level, float hoseiExp, const RewardBonus& b);

// The drop roll of a normal enemy or boss from its integer draw n in [0, 100): an item
// only when the row has a drop chance at all.
inline bool DropsItem(int n, float dropRate, std::int32_t addDrop, std::int32_t addGirlDropRate) {
    return static_cast<float>(n) <=
               static_cast<float>(addDrop) + (static_cast<float>(addGirlDropRate) + dropRate) &&
           dropRate != 0.0f;
}

// The drop roll of a versus opponent from its integer draw n in [0, 100).
inline bool TaisenDropsItem(int n, std::int32_t addDrop, std::int32_t addGirlDropRate) {
    return static_cast<float>(n) <= static_cast<float>(addGirlDropRate + 5 + addDrop);
}

// The percent rolls, from a real draw r in [0, 100]: a hit is critical when r is at most
// the chance (a draw of exactly 95 against 95 is critical), while evasion and stun need r
// strictly below it (a draw of exactly 95 against 95 is not evaded).
inline bool IsCritical(float r, float chance) {
    return r <= chance;
}
inline bool Evades(float r, float chance) {
    return r < chance;
}
inline bool Stuns(float r, float chance) {
    return r < chance;
}

// One attack's damage from the base and the two draws: `critDraw` in [0, 100] against the
// critical chance, then `spread` in [0, 1] across +0 % .. +20 % of the (critical) base.
struct Hit {
    bool isCritical = false;
    std::int64_t damage = 0;
};
// A critical hit multiplies the base by `criticalRate` before the spread.
std::int64_t CriticalBase(std::int64_t base, float criticalRate);
// Draws from the global generator: the critical roll and the spread.
Hit RollHit(std::int64_t base, float criticalChance, float criticalRate);

// The attack interval's progress shown by a speed bar (0..1); clamps the timer to the
// interval when it has run past it.
float SpeedBarProgress(float& atkTimer, float speed);

}  // namespace BattleRules

/*
 * Turns fighter stats and reward bonuses into battle numbers and keeps no state of its own; only
 * RollHit draws random numbers. MakeBattleStatus works out damage bases and chances up front, in
 * the form RollHit takes for a single blow. MakeRewardBonus gathers the bonuses that GoldAmount
 * and ExpAmount apply to a level.
 */
#include "game/battle/BattleRules.h"

#include <algorithm>

#include "engine/Random.h"
#include "game/field/CharaStatus.h"
#include "game/shell/AkuseAbility.h"

namespace BattleRules {

float Chance(float x) {
    return std::min(std::max(x, 1.0f) / 100.0f, 100.0f) * 0.95f;
}

// With 1000 attack against 900 defence the hero keeps 1000 - 850 = 150; against 300 defence, 700.
BattleStatus MakeBattleStatus(const CharaStatus& hero, const CharaStatus& enemy) {
    const auto& h = hero.statusList;
    const auto& e = enemy.statusList;
    BattleStatus s;
    // Defence removes at most 85 % of the hero's attack and 87 % of the enemy's.
    s.heroAtk = h[1] - TruncToInt32(std::min(0.85f * static_cast<float>(h[1]), static_cast<float>(e[2])));
    s.enemyAtk = e[1] - TruncToInt32(std::min(0.87f * static_cast<float>(e[1]), static_cast<float>(h[2])));
    // A lead of 200 gives 200 / 100 * 0.95 = 1.9 percent; a tie or a deficit gives the 0.0095
    // floor.
    s.heroKaihi = Chance(static_cast<float>(h[4] - e[4]));
    s.enemyKaihi = Chance(static_cast<float>(e[4] - h[4]));
    s.enemyStanRate = Chance(static_cast<float>(h[5] - e[5]));
    // The hero is stunned by the enemy's MGP reduced to 80 %.
    s.heroStanRate = Chance(0.8f * static_cast<float>(e[5]) - static_cast<float>(h[5]));
    s.heroCritical = Chance(static_cast<float>(h[6] - e[6]));
    s.enemyCritical = Chance(static_cast<float>(e[6] - h[6]));
    return s;
}

namespace {

// Level 300 still earns 3.2 per level, 301 earns 2.1, and 20000 earns 0.1 plus GoldAmount's flat
// sum.
float GoldFactor(int level) {
    if (level <= 300) return 3.2f;
    if (level < 20000) return 2.1f;
    return 0.1f;
}

}  // namespace

RewardBonus MakeRewardBonus(const AkuseAbility& akuse, const CharaStatus& hero) {
    RewardBonus b;
    b.addGold = akuse.addGold;
    b.addGoldRate = akuse.addGoldRate;
    b.addExp = akuse.addExp;
    b.addExpRate = akuse.addExpRate;
    b.addGirlGold = hero.addGirlGold;
    b.addGirlGoldRate = hero.addGirlGoldRate;
    b.addGirlExp = hero.addGirlExp;
    b.addGirlExpRate = hero.addGirlExpRate;
    return b;
}

std::int64_t GoldAmount(int level, float hoseiGold, const RewardBonus& b) {
    // The two rates add rather than compound: 50 and 20 give 1.7. addGold is inside the multiplied
    // part, addGirlGold outside it.
    const float mg = (static_cast<float>(b.addGoldRate) + 100.0f) / 100.0f +
                     static_cast<float>(b.addGirlGoldRate) / 100.0f;
    const float c = GoldFactor(level);
    const float inner = static_cast<float>(level) * c * hoseiGold + 176.0f + static_cast<float>(b.addGold);
    std::int64_t gold = TruncToInt32(static_cast<float>(b.addGirlGold) + mg * inner);
    // Added after the truncation, so no bonus rate scales it.
    if (level >= 20000) gold += 37000;
    return gold;
}

// Level 100 with hoseiExp 1 and no bonuses gives 400 + 120 = 520.
std::int64_t ExpAmount(int level, float hoseiExp, const RewardBonus& b) {
    const float me =
        (static_cast<float>(b.addExpRate) + 100.0f) / 100.0f + static_cast<float>(b.addGirlExpRate) / 100.0f;
    const auto fourLevels = static_cast<std::int32_t>(4 * static_cast<std::int64_t>(level));
    const float inner = static_cast<float>(fourLevels) * hoseiExp + 120.0f + static_cast<float>(b.addExp);
    return TruncToInt64(static_cast<float>(b.addGirlExp) + me * inner);
}

std::int64_t CriticalBase(std::int64_t base, float criticalRate) {
    return TruncToInt32(static_cast<float>(base) * criticalRate);
}

// A base of 100 at rate 2.5 becomes 250 on a critical hit, and the spread then lands it between
// 250 and 300.
Hit RollHit(std::int64_t base, float criticalChance, float criticalRate) {
    Hit hit;
    const float r = Random::Range(0.0f, 100.0f);
    if (IsCritical(r, criticalChance)) {
        base = CriticalBase(base, criticalRate);
        hit.isCritical = true;
    }
    const float d = Random::Range(static_cast<float>(base), static_cast<float>(base) * 1.2f);
    hit.damage = TruncToInt32(d);
    return hit;
}

// The division is reached only when atkTimer lies between 0 and speed, so a speed of 0 never
// divides: a positive timer returns 1.
float SpeedBarProgress(float& atkTimer, float speed) {
    if (atkTimer <= 0.0f) return 0.0f;
    if (atkTimer >= speed) {
        atkTimer = speed;
        return 1.0f;
    }
    return atkTimer / speed;
}

}  // namespace BattleRules

#pragma once

#include <cstdint>

// The numbers of one battle derived from both fighters' stats when it opens: each side's
// damage base and its chances, in percent, of a critical hit, of evading and of stunning.
// Made once per opening (BattlePanel::BattleStatusInit) and not changed during the battle.
struct BattleStatus {
    std::int64_t heroAtk = 0;
    std::int64_t enemyAtk = 0;
    float heroCritical = 0.0f;
    float enemyCritical = 0.0f;
    float heroKaihi = 0.0f;      // the hero evades an enemy hit
    float enemyKaihi = 0.0f;     // the enemy evades a hero hit
    float heroStanRate = 0.0f;   // an enemy hit stuns the hero
    float enemyStanRate = 0.0f;  // a hero hit stuns the enemy
    float CRITICAL_RATE = 2.5f;  // multiplier of a critical hit's base
    float STAN_TIME = 1.0f;      // seconds a stun lasts
};

#pragma once

#include <cstdint>
#include <optional>

#include "game/battle/BattleCharacter.h"
#include "game/shell/BossMaster.h"
#include "game/shell/EnemyMaster.h"

// The enemy side of a battle: a normal enemy, a boss or another player's registered hero.
// Its set-up also decides the reward it carries (experience, gold, maybe an item).
class BattleEnemy : public BattleCharacter {
public:
    BattleEnemy(Rect rect, BattlePanel* panel);

    UIImage* enemyImage = nullptr;
    Widget* damageTextPoint = nullptr;  // where damage numbers on the enemy appear
    Widget* hitEffectPoint = nullptr;   // where hit effects on the enemy appear
    std::int64_t expAmount = 0;
    std::int64_t goldAmount = 0;
    bool isDrop = false;
    std::int32_t dropSyurui = 0;  // 0 weapon, 1 armour, 2 accessory
    std::int32_t dropNumber = 0;  // row in the table of its kind
    // The master record: an enemy row, a boss row (bossMaster too), none in a versus fight.
    std::optional<EnemyMaster> enemyMaster;
    std::optional<BossMaster> bossMaster;
    bool isStan = false;
    float stanTimer = 0.0f;

    void EnemyInit(int enemyNum, int level);
    void BossInit(int bossNum, int level);
    // `d` is a registered hero: statusList, girlNumber, gold, bukiNumber, bouguNumber.
    template <typename TourokuData>
    void TaisenInit(const TourokuData& d) {
        TaisenInitCommon();
        m_status.TourokuStatusInit(d);
        TaisenInitRest(d.girlNumber, static_cast<std::int64_t>(d.gold), d.bukiNumber, d.bouguNumber);
    }
    void SetCommon(int level);

    void Atk() override;
    void Damage(bool isCritical, std::int64_t damage);
    void Update() override;

private:
    void TaisenInitCommon();
    void TaisenInitRest(int girlNumber, std::int64_t gold, int bukiNumber, int bouguNumber);
    void DropRoll(float dropRate, int dropSyuruiColumn, int dropNumberColumn);
    void ShowSprite(const Sprite& sprite, float side);

    CharaStatus m_status;  // a fresh status per battle
};

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class AkuseAbility;
class BossMaster;
class GirlMaster;
class SaveData;
class SoubiMaster;

// The numbers a status computation reads for the hero, gathered from the save record, the
// equipment and heroine tables and the accessory totals. HeroStatusInit() fills one from the
// running game; tests and benchmarks build one by hand.
struct HeroStatusInputs {
    // Soubi: equipment. Status, StatusRate, StanStatus, StanStatusRate of a worn weapon or armour row.
    struct Soubi {
        std::int32_t status = 0;
        std::int32_t statusRate = 0;
        std::int32_t stanStatus = 0;
        std::int32_t stanStatusRate = 0;
    };
    std::array<std::int32_t, 7> pointList{};  // stat points spent, by stat index
    Soubi buki;
    std::int32_t bukiPlusAmount = 0;
    Soubi bougu;
    std::int32_t bouguPlusAmount = 0;
    std::array<std::int32_t, 7> addStatusList{};      // accessory flat points
    std::array<std::int32_t, 7> addStatusRateList{};  // accessory multiplier additions, percent
    bool hasGirl = false;                             // girlNumber >= 0
    std::int32_t girlSelectStatus = 0;
    std::int32_t girlSelectAdd = 0;
    std::int32_t girlAmount = 0;
};

// The inputs of the hero's status as the save record, the tables and the accessory totals
// give them. Rows named by the save must exist (the boot keeps them valid); an index outside
// a table is logged and counts as an item with no bonus.
HeroStatusInputs HeroStatusInputsFrom(const SaveData& save, const std::vector<SoubiMaster>& buki,
                                      const std::vector<SoubiMaster>& bougu,
                                      const std::vector<GirlMaster>& girls, const AkuseAbility& akuse);

// One fighter's status: level, the seven stats (0 HP, 1 ATK, 2 DEF, 3 SPD, 4 DEX, 5 MGP,
// 6 LUCK), current hit points and the attack interval. The hero keeps one for the whole run
// (Hero::status); every enemy gets a fresh one per battle.
//
// All arithmetic is single-precision float with truncation toward zero, as the game's
// balance tables were tuned against it.
class CharaStatus {
public:
    static constexpr int kStatCount = 7;
    static constexpr std::int64_t kSpdCap = 99999;
    using FloatTable = std::array<float, kStatCount>;

    CharaStatus();

    // Rebuilds the hero's stats from the save record, the weapon/armour/heroine tables and
    // the accessory totals; restores full hit points.
    void HeroStatusInit();
    void HeroStatusInit(const HeroStatusInputs& in);

    // A normal enemy of level `nowlevel` whose master Type is `statusType`.
    void EnemyStatusInit(int nowlevel, int statusType);

    // A boss: like an enemy, with the boss row's own seven per-level factors.
    void BossStatusInit(int nowLevel, const BossMaster& boss);
    void BossStatusInit(int nowLevel, const FloatTable& factors);

    // Another player's registered hero: its final stats are taken as they are; `level` is
    // left alone. Takes any record with a `statusList` of up to seven integers (the
    // registered-hero record of the online layer); missing entries count as 0.
    template <typename TourokuData>
    void TourokuStatusInit(const TourokuData& d) {
        std::size_t i = 0;
        for (auto v : d.statusList) {
            if (i >= kStatCount) break;
            statusList[i++] = static_cast<std::int64_t>(v);
        }
        for (; i < kStatCount; ++i) statusList[i] = 0;
        CommonInit();
    }

    // The last step of every computation: full hit points, SPD capped, attack interval.
    void CommonInit();

    // The enemy correction table for a master Type (0 and anything outside 1..11 use the
    // normal table).
    const FloatTable& EnemyHoseiFor(int statusType) const;

    std::int32_t level = 1;
    std::array<std::int64_t, kStatCount> statusList{};
    std::int64_t nowHp = 0;
    float speed = 0.0f;  // seconds between two attacks

    // Heroine bonuses of the hero (0 for enemies).
    std::int32_t addGirlExp = 0;
    std::int32_t addGirlGold = 0;
    std::int32_t addGirlDrop = 0;  // never set, never read
    std::int32_t addGirlExpRate = 0;
    std::int32_t addGirlGoldRate = 0;
    std::int32_t addGirlDropRate = 0;

    std::array<std::int32_t, kStatCount> heroHoseiList;
    FloatTable enemyHoseiListNormal;
    FloatTable enemyHoseiList0;
    FloatTable enemyHoseiList1;
    FloatTable enemyHoseiList2;
    FloatTable enemyHoseiList3;
    FloatTable enemyHoseiList4;
    FloatTable enemyHoseiList5;
    FloatTable enemyHoseiList6;
    FloatTable enemyHoseiList7;
    FloatTable enemyHoseiList8;
    FloatTable enemyHoseiListRareLow;
    FloatTable enemyHoseiListRareHigh;
};

// Float-to-integer truncations toward zero that saturate at the target's limits (NaN
// gives 0) instead of being undefined.
std::int32_t TruncToInt32(float v);
std::int64_t TruncToInt64(float v);

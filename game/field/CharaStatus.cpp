/*
 * Computes the battle stats of heroes, enemies and bosses. For the hero, HeroStatusInputsFrom
 * gathers points, equipment, accessories and heroine from the save and tables, and HeroStatusInit
 * turns them into a flat sum times a rate per stat. Enemies and bosses use their level times a
 * factor table. Both paths end in CommonInit, which derives nowHp, the capped SPD and speed from
 * the finished list.
 */
#include "game/field/CharaStatus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "game/shell/AkuseAbility.h"
#include "game/shell/BossMaster.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/GirlMaster.h"
#include "game/shell/SaveData.h"
#include "game/shell/SoubiMaster.h"

// Converting a float outside the target range is undefined in C++, so such values are clamped
// first and NaN becomes 0. The limit is 2^31 because the largest int32 has no exact float.
// Fractions drop toward zero: 12.9 gives 12 and -12.9 gives -12.
std::int32_t TruncToInt32(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::int64_t TruncToInt64(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775808.0f) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9223372036854775808.0f) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Each table runs HP, ATK, DEF, SPD, DEX, MGP, LUCK. The hero's numbers are per stat point, the
// enemies' per level.
CharaStatus::CharaStatus()
    : heroHoseiList{5, 3, 2, 1, 1, 1, 1},
      enemyHoseiListNormal{13.0f, 5.1f, 3.4f, 1.1f, 0.9f, 1.0f, 1.0f},
      enemyHoseiList0{18.0f, 4.8f, 3.3f, 0.9f, 0.7f, 0.8f, 0.75f},
      enemyHoseiList1{12.0f, 5.7f, 3.0f, 1.2f, 1.0f, 1.0f, 1.0f},
      enemyHoseiList2{13.0f, 4.0f, 4.0f, 1.0f, 1.0f, 1.1f, 1.0f},
      enemyHoseiList3{11.0f, 4.8f, 3.1f, 1.5f, 1.1f, 1.05f, 1.0f},
      enemyHoseiList4{12.0f, 4.7f, 3.0f, 1.0f, 1.7f, 0.9f, 0.95f},
      enemyHoseiList5{12.0f, 4.7f, 3.0f, 1.0f, 0.9f, 1.7f, 0.95f},
      enemyHoseiList6{11.0f, 4.4f, 3.1f, 1.0f, 0.9f, 1.7f, 0.95f},
      enemyHoseiList7{13.0f, 5.8f, 2.8f, 1.7f, 0.8f, 0.8f, 0.8f},
      enemyHoseiList8{11.0f, 4.6f, 2.8f, 0.7f, 1.6f, 1.6f, 1.0f},
      enemyHoseiListRareLow{10.0f, 4.0f, 3.0f, 1.0f, 0.6f, 0.6f, 0.6f},
      enemyHoseiListRareHigh{17.0f, 5.3f, 3.6f, 1.2f, 1.0f, 1.1f, 1.1f} {}

void CharaStatus::HeroStatusInit(const HeroStatusInputs& in) {
    // At most one of these is set below, so the rest must not keep a former heroine's bonus.
    addGirlExp = 0;
    addGirlGold = 0;
    addGirlDrop = 0;
    addGirlExpRate = 0;
    addGirlGoldRate = 0;
    addGirlDropRate = 0;

    std::array<std::int64_t, kStatCount> stat{};
    std::array<float, kStatCount> m{};
    for (int k = 0; k < kStatCount; ++k) {
        // The + 1 gives a stat without points its base value: HP is 5 at 0 points and 5 * 4 = 20
        // at 3. Both sides are widened first so that large point counts do not overflow 32 bits.
        stat[k] =
            static_cast<std::int64_t>(heroHoseiList[k]) * (static_cast<std::int64_t>(in.pointList[k]) + 1);
        // Rates are summed, not compounded: 20% and 10% give 1.3.
        m[k] = 1.0f;
    }

    // Weapon: ATK and its rate (the enhancement adds one point per level), MGP and its rate.
    stat[1] += in.buki.status;
    m[1] += static_cast<float>(in.buki.statusRate + in.bukiPlusAmount) / 100.0f;
    stat[5] += in.buki.stanStatus;
    m[5] += static_cast<float>(in.buki.stanStatusRate) / 100.0f;

    // Armour: DEF and its rate, DEX and its rate.
    stat[2] += in.bougu.status;
    m[2] += static_cast<float>(in.bougu.statusRate + in.bouguPlusAmount) / 100.0f;
    stat[4] += in.bougu.stanStatus;
    m[4] += static_cast<float>(in.bougu.stanStatusRate) / 100.0f;

    for (int k = 0; k < kStatCount; ++k) {
        stat[k] += in.addStatusList[k];
        m[k] += static_cast<float>(in.addStatusRateList[k]) / 100.0f;
    }

    if (in.hasGirl) {
        const int s = in.girlSelectStatus;
        const std::int32_t a = in.girlAmount;
        // A non-zero girlSelectAdd makes the amount a percentage, otherwise it is flat. Selectors
        // 0 to 6 name a stat, higher ones the gains outside the stat list.
        if (in.girlSelectAdd != 0) {
            if (s >= 0 && s < kStatCount) {
                m[s] += static_cast<float>(a) / 100.0f;
            } else if (s == 7) {
                addGirlExpRate = a;
            } else if (s == 8) {
                addGirlGoldRate = a;
            } else if (s == 9) {
                addGirlDropRate = a;
            }
        } else {
            if (s >= 0 && s < kStatCount) {
                stat[s] += a;
            } else if (s == 7) {
                addGirlExp = a;
            } else if (s == 8) {
                addGirlGold = a;
            }
        }
    }

    for (int k = 0; k < kStatCount; ++k) {
        // With 9 ATK points, a weapon of 20 and rates of 25% in all, this is (3 * 10 + 20) * 1.25
        // = 62.5, cut to 62; the base below makes it 69. The product is a float, so very large
        // stats lose their last digits.
        statusList[k] = TruncToInt64(static_cast<float>(stat[k]) * m[k]);
    }
    // The base hit points and attack are added after the multipliers.
    statusList[0] += 25;
    statusList[1] += 7;
    CommonInit();
}

// Types 1 to 9 pick the list numbered one lower, so 4 gives enemyHoseiList3; an unknown type falls
// back to the normal table.
const CharaStatus::FloatTable& CharaStatus::EnemyHoseiFor(int statusType) const {
    switch (statusType) {
        case 1:
            return enemyHoseiList0;
        case 2:
            return enemyHoseiList1;
        case 3:
            return enemyHoseiList2;
        case 4:
            return enemyHoseiList3;
        case 5:
            return enemyHoseiList4;
        case 6:
            return enemyHoseiList5;
        case 7:
            return enemyHoseiList6;
        case 8:
            return enemyHoseiList7;
        case 9:
            return enemyHoseiList8;
        case 10:
            return enemyHoseiListRareLow;
        case 11:
            return enemyHoseiListRareHigh;
        default:
            return enemyHoseiListNormal;
    }
}

void CharaStatus::EnemyStatusInit(int nowlevel, int statusType) {
    BossStatusInit(nowlevel, EnemyHoseiFor(statusType));
}

void CharaStatus::BossStatusInit(int nowLevel, const FloatTable& factors) {
    level = nowLevel;
    for (int k = 0; k < kStatCount; ++k) {
        // Level 10 with a LUCK factor of 0.75 gives 7.5, cut to 7.
        statusList[k] = TruncToInt32(static_cast<float>(level) * factors[k]);
    }
    CommonInit();
}

void CharaStatus::CommonInit() {
    // Copies the final hit points, so CommonInit must run after the list is complete.
    nowHp = statusList[0];
    // SPD is read as a 32-bit value and capped; the capped value replaces the stat.
    const auto spd =
        std::min<std::int32_t>(static_cast<std::int32_t>(statusList[3]), static_cast<std::int32_t>(kSpdCap));
    statusList[3] = spd;
    // Falls by 0.2 for each tenfold of SPD + 1: 1.18 at SPD 0, 0.98 at 9, 0.78 at 99. The + 1
    // avoids the logarithm of 0.
    speed = std::log10(static_cast<float>(spd + 1)) / -5.0f + 1.18f;
}

namespace {

HeroStatusInputs::Soubi SoubiColumns(const std::vector<SoubiMaster>& table, int row, const char* what) {
    HeroStatusInputs::Soubi s;
    // An unknown row is logged and yields a default Soubi, so the status can still be built.
    if (row < 0 || row >= static_cast<int>(table.size())) {
        Log::Warn("hero status: {} row {} is not in its table ({} rows)", what, row, table.size());
        return s;
    }
    const SoubiMaster& m = table[static_cast<std::size_t>(row)];
    s.status = m.Status;
    s.statusRate = m.StatusRate;
    s.stanStatus = m.StanStatus;
    s.stanStatusRate = m.StanStatusRate;
    return s;
}

// A row outside the list or an entry without save data counts as enhancement 0.
int OwnedPlus(const std::vector<std::optional<SoubiSaveData>>& list, int row) {
    if (row < 0 || row >= static_cast<int>(list.size()) || !list[static_cast<std::size_t>(row)]) return 0;
    return list[static_cast<std::size_t>(row)]->plusAmount;
}

}  // namespace

HeroStatusInputs HeroStatusInputsFrom(const SaveData& save, const std::vector<SoubiMaster>& buki,
                                      const std::vector<SoubiMaster>& bougu,
                                      const std::vector<GirlMaster>& girls, const AkuseAbility& akuse) {
    HeroStatusInputs in;
    const HeroSaveData& hero = save.heroSaveData;
    // Copies only as far as both lists reach; a short save leaves the other points at their
    // initial values.
    for (std::size_t k = 0; k < in.pointList.size() && k < hero.pointList.size(); ++k) {
        in.pointList[k] = hero.pointList[k];
    }
    in.buki = SoubiColumns(buki, hero.buki_number, "weapon");
    in.bukiPlusAmount = OwnedPlus(save.bukiSaveDataList, hero.buki_number);
    in.bougu = SoubiColumns(bougu, hero.bougu_number, "armour");
    in.bouguPlusAmount = OwnedPlus(save.bouguSaveDataList, hero.bougu_number);
    in.addStatusList = akuse.addStatusList;
    in.addStatusRateList = akuse.addStatusRateList;
    // A negative number means no heroine and is not reported; one past the table is.
    if (hero.girlNumber >= 0) {
        if (hero.girlNumber < static_cast<int>(girls.size())) {
            const GirlMaster& g = girls[static_cast<std::size_t>(hero.girlNumber)];
            in.hasGirl = true;
            in.girlSelectStatus = g.SelectStatus;
            in.girlSelectAdd = g.SelectAdd;
            in.girlAmount = g.Amount;
        } else {
            Log::Warn("hero status: heroine {} is not in the heroine table ({} rows)", hero.girlNumber,
                      girls.size());
        }
    }
    return in;
}

void CharaStatus::BossStatusInit(int nowLevel, const BossMaster& boss) {
    // Must follow the stat order of statusList, as the factors are matched by position.
    BossStatusInit(nowLevel, FloatTable{boss.Hp, boss.Atk, boss.Def, boss.Spd, boss.Dex, boss.Mgp, boss.Luk});
}

void CharaStatus::HeroStatusInit() {
    const CommonCanvas* canvas = CommonCanvas::s_CommonCanvas;
    if (!canvas || !canvas->akuseAbility) {
        Log::Warn("hero status: the shell's tables are not loaded; the status is built from the save alone");
        static const std::vector<SoubiMaster> kNone;
        static const std::vector<GirlMaster> kNoGirls;
        static const AkuseAbility kNoAkuse;
        // Saved points and enhancement levels still count here; the empty tables only take away
        // the numbers of equipment and heroine, and a default AkuseAbility stands in for the
        // accessories.
        HeroStatusInit(HeroStatusInputsFrom(SaveData::Instance(), kNone, kNone, kNoGirls, kNoAkuse));
        return;
    }
    HeroStatusInit(HeroStatusInputsFrom(SaveData::Instance(), canvas->bukiMasterTable.All(),
                                        canvas->bouguMasterTable.All(), canvas->girlMasterTable.All(),
                                        *canvas->akuseAbility));
}

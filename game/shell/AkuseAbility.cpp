/*
 * Rebuilds the accessory totals from scratch, never by adjusting them. SetAkuseAbility clears
 * them, walks the hero's boxes, joins each table row with the enhancement level of its owned
 * record and passes the pair to AddEffect, which adds it to the total of its kind. The version
 * without arguments only supplies the table and the save record.
 */
#include "game/shell/AkuseAbility.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/shell/AkuseMaster.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/SaveData.h"

void AkuseAbility::Init() {
    addStatusList = {};
    addStatusRateList = {};
    addExp = 0;
    addExpRate = 0;
    addGold = 0;
    addGoldRate = 0;
    addPlayCount = 0;
    addEncount = 0;
    addDrop = 0;
    addMove = 0;
}

void AkuseAbility::AddEffect(const Effect& e) {
    const std::int32_t a = e.amount;
    const std::int32_t p = e.plusAmount;
    const bool flat = e.selectAdd == 0;
    // Kind 0 grows with (A * P) / 10, kinds 1-3 with (A * (P + 1)) / 10: at enhancement 0 an
    // accessory of kind 1, 2 or 3 already gives A + A / 10.
    const std::int32_t grownByPlus = a + (a * (p + 1)) / 10;
    switch (e.selectAkuse) {
        case 0:
            // The index comes from table data and addresses arrays of seven, so an effect with any
            // other stat is dropped.
            if (e.selectStatus < 0 || e.selectStatus >= 7) return;
            if (flat) {
                // With A = 15 and P = 3 this adds 15 + 45 / 10 = 19, where a flat effect of kinds
                // 1 to 3 adds 15 + 60 / 10 = 21.
                addStatusList[e.selectStatus] += a + (a * p) / 10;
            } else {
                // A percentage gains one full point per level: 15 at level 3 gives 18.
                addStatusRateList[e.selectStatus] += a + p;
            }
            break;
        case 1:
            for (int j = 0; j < 7; ++j) {
                if (flat) {
                    addStatusList[j] += grownByPlus;
                } else {
                    addStatusRateList[j] += a + p;
                }
            }
            break;
        case 2:
            if (flat) {
                addExp += grownByPlus;
            } else {
                addExpRate += a + p;
            }
            break;
        case 3:
            if (flat) {
                addGold += grownByPlus;
            } else {
                addGoldRate += a + p;
            }
            break;
        case 4:
            // Only whole tens of enhancement count from here to kind 7: level 9 adds nothing,
            // level 10 adds 1.
            addPlayCount += a + p / 10;
            break;
        case 5:
            addDrop += a + p / 10;
            break;
        case 6:
            if (flat) {
                addEncount += a + p / 10;
            } else {
                addEncount -= a + p / 10;
            }
            // Clamping after each effect makes box order matter. From -20, a decrease of 10 and
            // then an increase of 5 end at -19; the other way round they end at -24.
            addEncount = std::max(addEncount, kEncountFloor);
            break;
        case 7:
            addMove += a + p / 10;
            addMove = std::min(addMove, kMoveCeiling);
            break;
        default:
            break;
    }
}

void AkuseAbility::SetAkuseAbility(const std::vector<AkuseMaster>& table, const HeroSaveData& hero,
                                   const std::vector<std::optional<AkuseSaveData>>& owned) {
    // Without this, a second call would count every worn accessory twice.
    Init();
    for (const int n : hero.setAkuseNumberList) {
        if (n < 0) continue;  // an empty box (-1 and -10 alike)
        if (n >= static_cast<int>(table.size())) {
            Log::Warn("accessory totals: box holds accessory {} outside the table ({} rows)", n,
                      table.size());
            continue;
        }
        const AkuseMaster& m = table[static_cast<std::size_t>(n)];
        Effect e;
        e.selectAkuse = m.SelectAkuse;
        e.selectAdd = m.SelectAdd;
        e.selectStatus = m.SelectStatus;
        e.amount = m.Amount;
        const auto idx = static_cast<std::size_t>(n);
        // An accessory with no owned record still counts, at enhancement 0.
        e.plusAmount = idx < owned.size() && owned[idx] ? owned[idx]->plusAmount : 0;
        AddEffect(e);
    }
}

void AkuseAbility::SetAkuseAbility() {
    static const std::vector<AkuseMaster> kNoTable;
    const SaveData& save = SaveData::Instance();
    const CommonCanvas* canvas = CommonCanvas::s_CommonCanvas;
    if (!canvas) Log::Warn("accessory totals: the accessory table is not loaded; no accessory counts");
    // With the empty table every worn accessory falls outside it, so the totals end at 0 and no
    // old values remain.
    SetAkuseAbility(canvas ? canvas->akuseMasterTable.All() : kNoTable, save.heroSaveData,
                    save.akuseSaveDataList);
}

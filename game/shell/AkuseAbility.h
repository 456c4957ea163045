#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class AkuseMaster;
struct AkuseSaveData;
struct HeroSaveData;

// Akuse: accessory.
// The ten totals of the worn accessories' effects. One object lives for the whole run
// (CommonCanvas::akuseAbility); everything else in the game reads only these totals, never
// the worn accessories. The totals are stale after a change of the worn accessories or of
// an accessory's enhancement until the next SetAkuseAbility().
class AkuseAbility {
public:
    // One worn accessory: its master columns and the enhancement level owned for it.
    struct Effect {
        std::int32_t selectAkuse = 0;   // effect kind
        std::int32_t selectAdd = 0;     // 0 = flat amount, other = percentage (kind 6: decrease)
        std::int32_t selectStatus = 0;  // stat index of kind 0
        std::int32_t amount = 0;
        std::int32_t plusAmount = 0;
    };

    // Every total back to 0.
    void Init();

    // Init(), then folds in the accessory of every non-empty box of the save's
    // setAkuseNumberList, in box order. Nothing is saved.
    void SetAkuseAbility();
    // The same from a given table and save (the one above uses the shell's table and the
    // save record's instance).
    void SetAkuseAbility(const std::vector<AkuseMaster>& table, const HeroSaveData& hero,
                         const std::vector<std::optional<AkuseSaveData>>& owned);

    // Adds one accessory's effect to the totals. 32-bit integer arithmetic, divisions by 10
    // truncating; the encounter floor (-24) and speed ceiling (80) apply after each one.
    void AddEffect(const Effect& e);

    std::array<std::int32_t, 7> addStatusList{};      // flat stat points
    std::array<std::int32_t, 7> addStatusRateList{};  // stat multiplier additions, percent
    std::int32_t addExp = 0;
    std::int32_t addExpRate = 0;
    std::int32_t addGold = 0;
    std::int32_t addGoldRate = 0;
    std::int32_t addPlayCount = 0;  // extra days of life
    std::int32_t addEncount = 0;    // gauge units per second added to the drain
    std::int32_t addDrop = 0;       // percentage points on an enemy's drop chance
    std::int32_t addMove = 0;       // added to the stick speed

    static constexpr std::int32_t kEncountFloor = -24;
    static constexpr std::int32_t kMoveCeiling = 80;
};

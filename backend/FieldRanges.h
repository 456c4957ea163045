#pragma once

#include <cstdint>
#include <string>

// The ranges of the fields of the two online classes: what the game can produce. The
// service refuses a value outside them (400 naming the field); the game's client puts
// what a server sends back inside them before it uses it. One definition for both sides.
namespace backend {

// Longest accepted texts (code points). The game's input fields allow no more.
inline constexpr int kUserIdMaxChars = 20;
inline constexpr int kHeroNameMaxChars = 20;
inline constexpr int kSerihuMaxChars = 60;

// Each stat and gold go out capped at this (the game holds them in 64 bits).
inline constexpr std::int32_t kValueMax = 999999999;
// A hero starts every life at level 1; the level climb stops at 999 999 (the save's cap).
inline constexpr std::int32_t kLevelMin = 1;
inline constexpr std::int32_t kLevelMax = 999999;
// Enhancement as sent: the game's own cap is 150, and every send clamps it to 100.
inline constexpr std::int32_t kPlusAmountMax = 100;
// Rows a weapon, armour, accessory or heroine index may name: the save's owned lists hold
// 100 entries each, so no table can grow past that. The game also checks its own tables.
inline constexpr std::int32_t kTableRowsMax = 100;
// The two markers of an empty accessory slot (the older one is still stored by old saves).
inline constexpr std::int32_t kEmptySlot = -1;
inline constexpr std::int32_t kEmptySlotOld = -10;

// An inclusive range; with `emptySlots` the two empty-slot markers are accepted as well.
struct IntRange {
    std::int32_t min;
    std::int32_t max;
    bool emptySlots = false;

    bool Contains(std::int64_t v) const {
        return (v >= min && v <= max) || (emptySlots && (v == kEmptySlot || v == kEmptySlotOld));
    }
    // "from 0 to 999999999" / "-1, -10 or from 0 to 99".
    std::string Describe() const {
        std::string span = "from " + std::to_string(min) + " to " + std::to_string(max);
        if (min == max) span = std::to_string(min);
        return emptySlots ? std::to_string(kEmptySlot) + ", " + std::to_string(kEmptySlotOld) + " or " + span
                          : span;
    }
};

inline constexpr IntRange kLevelRange{kLevelMin, kLevelMax};
inline constexpr IntRange kStatRange{0, kValueMax};
inline constexpr IntRange kGoldRange{0, kValueMax};
inline constexpr IntRange kIndexRange{0, kTableRowsMax - 1};
inline constexpr IntRange kAccessoryRange{0, kTableRowsMax - 1, true};
inline constexpr IntRange kPlusAmountRange{0, kPlusAmountMax};
// "Tanmatu" (device): the game writes 0 and never reads it.
inline constexpr IntRange kTanmatuRange{0, 0};

}  // namespace backend

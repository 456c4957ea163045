#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Touroku: registration.
// A registered hero as the game holds it: what registration sends, what the opponent list
// and the ranking receive. Defaults are those of a new record.
struct TourokuHeroData {
    std::string userId;
    std::int32_t level = 1;
    std::array<std::int32_t, 7> statusList{};  // stat order 0 HP .. 6 LUCK
    std::int32_t bukiNumber = 0;               // weapon table row
    std::int32_t bouguNumber = 0;              // armour table row
    std::int32_t bukiPlusAmount = 0;
    std::int32_t bouguPlusAmount = 0;
    std::array<std::int32_t, 6> akuseList{-1, -1, -1, -1, -1, -1};  // accessory rows; negative = empty slot
    std::array<std::int32_t, 6> akusePlusAmountList{};
    std::int32_t girlNumber = 0;  // heroine table row, also the hero's look
    std::int32_t gold = 0;        // in a fetched opponent: the gold a win brings
    std::optional<std::string> heroName;
    std::optional<std::string> serihu;  // line of dialogue; the ranking record has none
};

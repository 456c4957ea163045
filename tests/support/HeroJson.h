#pragma once

// A hero as the game sends it to the online service: every field, as the service requires
// on insert. Shared by the server tests, the load generator and the cluster client.

#include <string>

#include <nlohmann/json.hpp>

namespace testsupport {

inline nlohmann::json FullHero(const std::string& userId, const std::string& name, const std::string& serihu,
                               int level, int gold = 0) {
    return {{"UserId", userId},
            {"HeroName", name},
            {"HeroSerihu", serihu},
            {"Level", level},
            {"StatusList", {1, 2, 3, 4, 5, 6, 7}},
            {"BukiNumber", 0},
            {"BouguNumber", 0},
            {"BukiPlusAmount", 0},
            {"BouguPlusAmount", 0},
            {"AkuseList", {-1, -10, -10, -10, -10, -10}},
            {"AkusePlusAmountList", {0, 0, 0, 0, 0, 0}},
            {"GirlNumber", 0},
            {"Gold", gold}};
}

}  // namespace testsupport

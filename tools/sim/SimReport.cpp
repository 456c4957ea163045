/*
 * Turns finished lives into text or JSON and reads the lottery prices from a scene values file.
 * Both report functions walk the list in order, write each life with its floors inside it, and
 * finish with the figures FindMilestones derives from the whole list. The price reader is
 * independent of them and reports failure through its return value and an error string.
 */
#include "tools/sim/SimReport.h"

#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

namespace Sim {

std::string TextReport(const std::vector<LifeReport>& lives) {
    std::string out;
    char buf[256];
    // The widths here repeat those of the row format below, which keeps headings above their
    // numbers; change both together.
    std::snprintf(buf, sizeof buf, "%4s %7s %7s %6s %5s %7s %12s %8s  %s\n", "life", "level", "best",
                  "bosses", "days", "losses", "gold", "crystal", "deepest / win rate per floor");
    out += buf;
    for (const LifeReport& l : lives) {
        // snprintf stops at 255 characters plus the terminator, so an overlong name is cut short
        // instead of overrunning buf.
        std::snprintf(buf, sizeof buf, "%4d %7d %7d %6d %5d %7d %12lld %8d  %s%s |", l.life, l.level,
                      l.bestLevel, l.bosses, l.daysUsed, l.losses, static_cast<long long>(l.gold), l.crystals,
                      l.deepest.c_str(), l.hiddenOpen ? " (hidden side open)" : "");
        out += buf;
        for (const FloorStat& f : l.floors) {
            // Each floor goes through buf on its own, so the row can grow past the buffer's size.
            std::snprintf(buf, sizeof buf, " %s %d/%d", f.name.c_str(), f.wins, f.battles);
            out += buf;
        }
        out += "\n";
    }
    const Milestones m = FindMilestones(lives);
    std::snprintf(buf, sizeof buf,
                  "milestones: best level 300 in life %d, 1000 in life %d, 21 bosses in life %d; longest "
                  "stall %d lives\n",
                  m.level300, m.level1000, m.bosses21, m.longestStall);
    out += buf;
    return out;
}

std::string JsonReport(const std::vector<LifeReport>& lives, const Options& options) {
    nlohmann::json j;
    j["policy"] = PolicyName(options.policy);
    j["seed"] = options.seed;
    j["lives"] = nlohmann::json::array();
    for (const LifeReport& l : lives) {
        nlohmann::json floors = nlohmann::json::array();
        for (const FloorStat& f : l.floors) {
            // The test avoids dividing by zero: 3 wins in 4 battles give 0.75, and no battles give
            // 0.0.
            floors.push_back({{"floor", f.name},
                              {"battles", f.battles},
                              {"wins", f.wins},
                              {"winRate", f.battles ? static_cast<double>(f.wins) / f.battles : 0.0}});
        }
        j["lives"].push_back({{"life", l.life},
                              {"level", l.level},
                              {"bestLevel", l.bestLevel},
                              {"bosses", l.bosses},
                              {"daysUsed", l.daysUsed},
                              {"battles", l.battles},
                              {"losses", l.losses},
                              {"gold", l.gold},
                              {"crystals", l.crystals},
                              {"deepest", l.deepest},
                              {"hiddenOpen", l.hiddenOpen},
                              {"floors", floors}});
    }
    const Milestones m = FindMilestones(lives);
    j["milestones"] = {{"level300", m.level300},
                       {"level1000", m.level1000},
                       {"bosses21", m.bosses21},
                       {"longestStall", m.longestStall}};
    return j.dump(2);
}

bool LoadLotteryCosts(const std::string& file, LotteryCosts* out, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        *error = "cannot read " + file;
        return false;
    }
    // With exceptions off, bad syntax yields a discarded value, tested first below. contains must
    // come before the const operator[], which may not be used on a missing key.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("IsekaiPanel") || !j["IsekaiPanel"].is_object()) {
        *error = file + ": no IsekaiPanel object";
        return false;
    }
    const nlohmann::json& p = j["IsekaiPanel"];
    // at throws on a missing key and get on a value of the wrong type; both exceptions derive from
    // the one caught here, so its message becomes the reason.
    try {
        out->normal = p.at("normalButtonCost").get<std::int64_t>();
        out->normal10 = p.at("normal10ButtonCost").get<std::int64_t>();
        out->rare = p.at("rareButtonCost").get<int>();
        out->rare10 = p.at("rare10ButtonCost").get<int>();
        out->goldExchange = p.at("goldButtonCost").get<int>();
    } catch (const nlohmann::json::exception& e) {
        *error = file + ": " + e.what();
        return false;
    }
    return true;
}

}  // namespace Sim

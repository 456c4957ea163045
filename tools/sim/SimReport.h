#pragma once

#include <string>
#include <vector>

#include "tools/sim/SimLife.h"

namespace Sim {

// One line per life, the win rate per floor, then the milestones.
std::string TextReport(const std::vector<LifeReport>& lives);
// The same as one JSON object: {"lives": [...], "milestones": {...}}.
std::string JsonReport(const std::vector<LifeReport>& lives, const Options& options);

}  // namespace Sim

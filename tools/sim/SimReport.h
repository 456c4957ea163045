#pragma once

#include <string>
#include <vector>

#include "tools/sim/SimLife.h"

namespace Sim {

// One line per life, the win rate per floor, then the milestones.
std::string TextReport(const std::vector<LifeReport>& lives);
// The same as one JSON object: {"lives": [...], "milestones": {...}}.
std::string JsonReport(const std::vector<LifeReport>& lives, const Options& options);

// Reads the lottery's prices from the scene values file (assets/Table/scene_values.json,
// "IsekaiPanel"). False with a reason when it is missing or malformed.
bool LoadLotteryCosts(const std::string& file, LotteryCosts* out, std::string* error);

}  // namespace Sim

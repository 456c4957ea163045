#pragma once

#include <cstdint>

// The one global random generator. The game never seeds it; tests and the headless
// driver may, so that a run is repeatable.
namespace Random {

// An integer in [min, max); returns min when max <= min.
int Range(int min, int max);

// A real number in [min, max] (both ends can be drawn).
float Range(float min, float max);

void Seed(std::uint64_t seed);

}  // namespace Random

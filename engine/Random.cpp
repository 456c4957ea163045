#include "engine/Random.h"

#include <random>

namespace Random {
namespace {

std::mt19937_64& generator() {
    static std::mt19937_64 g{std::random_device{}()};  // process setting: seeded by --seed
    return g;
}

}  // namespace

int Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(generator());
}

float Range(float min, float max) {
    if (max <= min) return min;
    // A closed interval: draw on 2^24 + 1 evenly spaced points, so both ends occur.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> d(0, kSteps);
    const double t = static_cast<double>(d(generator())) / kSteps;
    return static_cast<float>(min + (static_cast<double>(max) - min) * t);
}

void Seed(std::uint64_t seed) {
    generator().seed(seed);
}

}  // namespace Random

#include "game/afterlife/PasswordGenerator.h"

#include <chrono>
#include <cstring>
#include <random>

std::string PasswordGenerator::GeneratePassword(int length) {
    if (length <= 0) return {};
    const auto seed =
        static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::mt19937_64 rng(seed);
    const std::size_t n = std::strlen(passwordChars);
    std::uniform_int_distribution<std::size_t> pick(0, n - 1);
    std::string out;
    out.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) out += passwordChars[pick(rng)];
    return out;
}

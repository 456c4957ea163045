// The generator's own random numbers: a fixed algorithm (SplitMix64), seeded from the
// resource's name, so every picture and sound comes out the same on every build and
// does not depend on the standard library's distributions.
#pragma once

#include <cstdint>
#include <string_view>

namespace assetgen {

inline std::uint64_t HashName(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    explicit Rng(std::string_view name) : s_(HashName(name)) {}
    std::uint64_t Next() {
        std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    int Int(int lo, int hi) {  // [lo, hi)
        return hi <= lo ? lo : lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo));
    }
    float Float() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }  // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Float(); }
    bool Chance(float p) { return Float() < p; }

private:
    std::uint64_t s_;
};

}  // namespace assetgen

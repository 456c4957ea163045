#include "game/afterlife/PasswordGenerator.h"

#include <cstdint>
#include <cstring>
#include <random>

#if __has_include(<sys/random.h>)
#include <sys/random.h>
#define VORLANE_HAS_GETRANDOM 1
#endif

namespace {

// Fills `out` with bytes from the system's cryptographic source.
void SystemRandom(unsigned char* out, std::size_t n) {
#ifdef VORLANE_HAS_GETRANDOM
    while (n > 0) {
        const ssize_t got = getrandom(out, n, 0);
        if (got <= 0) break;  // interrupted or unavailable: the device below
        out += got;
        n -= static_cast<std::size_t>(got);
    }
    if (n == 0) return;
#endif
    std::random_device device;
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(device());
}

}  // namespace

std::string PasswordGenerator::GeneratePassword(int length) {
    if (length <= 0) return {};
    const std::size_t n = std::strlen(passwordChars);
    // Bytes at or above the largest multiple of n are drawn again, so every character is
    // equally likely.
    const unsigned limit = 256u - 256u % static_cast<unsigned>(n);
    std::string out;
    out.reserve(static_cast<std::size_t>(length));
    unsigned char buf[64];
    while (out.size() < static_cast<std::size_t>(length)) {
        SystemRandom(buf, sizeof buf);
        for (unsigned char b : buf) {
            if (b >= limit) continue;
            out += passwordChars[b % n];
            if (out.size() == static_cast<std::size_t>(length)) break;
        }
    }
    return out;
}

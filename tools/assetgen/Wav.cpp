/*
 * Turns float samples into a complete WAV file held in a string, and measures their loudness in
 * decibels. Both functions only read the samples and share no state.
 */
#include "tools/assetgen/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen {

namespace {
// Appends the low byte first, as RIFF requires: 44100 (0xAC44) in four bytes becomes 44 AC 00 00.
void Le(std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}
}  // namespace

std::string EncodeWav(const std::vector<float>& samples, int rate) {
    std::string out = "RIFF";
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    // The RIFF size leaves out its own 8-byte header: 36 header bytes follow, then the data.
    Le(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    Le(out, 16, 4);
    Le(out, 1, 2);  // PCM
    Le(out, 1, 2);  // mono
    Le(out, static_cast<std::uint32_t>(rate), 4);
    Le(out, static_cast<std::uint32_t>(rate * 2), 4);
    Le(out, 2, 2);
    Le(out, 16, 2);
    out += "data";
    Le(out, dataBytes, 4);
    out.reserve(out.size() + dataBytes);
    for (float s : samples) {
        auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        Le(out, static_cast<std::uint16_t>(v), 2);
    }
    return out;
}

double RmsDb(const std::vector<float>& samples) {
    // Silence also returns -200, since log10(0) is minus infinity.
    if (samples.empty()) return -200.0;
    double sum = 0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    double rms = std::sqrt(sum / static_cast<double>(samples.size()));
    return rms > 0 ? 20.0 * std::log10(rms) : -200.0;
}

}  // namespace assetgen

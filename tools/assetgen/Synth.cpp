/*
 * Mixes notes into a float buffer and then shapes the result. Render adds one note at a time, so
 * the caller sizes and clears the buffer first; Soften and Normalise then rewrite the finished mix
 * in place. No state survives between calls, so equal inputs and seeds give equal sounds.
 */
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Wav.h"

namespace assetgen {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

float MidiHz(float midi) {
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

void Render(std::vector<float>& out, const Note& n, int rate, bool wrap, std::uint64_t noiseSeed) {
    const auto total = static_cast<long>(out.size());
    if (total == 0) return;
    const long first = std::lround(n.start * rate);
    // At least one sample each, because these lengths are divisors below.
    const long hold = std::max(1L, std::lround(n.length * rate));
    const long rel = std::max(1L, std::lround(n.release * rate));
    const long att = std::max(1L, std::lround(n.attack * rate));
    const long dec = std::max(1L, std::lround(n.decay * rate));
    double phase = 0;
    // The low bit is forced on because a shift register holding zero would stay at zero.
    std::uint32_t lfsr = static_cast<std::uint32_t>(noiseSeed * 2654435761u) | 1u;
    float noiseVal = 0;
    // Starting at 1 makes the very first sample draw a noise value instead of silence.
    double noiseAcc = 1;
    float level = 0;
    for (long i = 0; i < hold + rel; ++i) {
        long at = first + i;
        if (at >= total) {
            if (!wrap) break;
            at %= total;
        }
        if (at < 0) continue;
        float env;
        if (i < att)
            env = static_cast<float>(i) / att;
        else if (i < att + dec)
            env = 1.0f - (1.0f - n.sustain) * static_cast<float>(i - att) / dec;
        else
            env = n.sustain;
        if (i < hold)
            level = env;
        else
            env = level * (1.0f - static_cast<float>(i - hold) / rel);
        // Stops at 1 during the release, which holds the end pitch. Halfway from 440 to 880 Hz the
        // pitch is about 622, an even slide in semitones.
        double t = static_cast<double>(std::min(i, hold)) / hold;
        double f = n.freqEnd > 0 ? n.freq * std::pow(static_cast<double>(n.freqEnd) / n.freq, t) : n.freq;
        if (n.vibrato > 0) f *= std::pow(2.0, n.vibrato / 12.0 * std::sin(kTwoPi * n.vibratoRate * i / rate));
        // Adding up the phase keeps the wave continuous while the frequency changes.
        phase += f / rate;
        phase -= std::floor(phase);
        float v = 0;
        switch (n.wave) {
            case Wave::Pulse:
                v = phase < n.duty ? 1.0f : -1.0f;
                break;
            case Wave::Triangle:
                v = static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
                break;
            case Wave::Saw:
                v = static_cast<float>(2 * phase - 1);
                break;
            case Wave::Sine:
                v = static_cast<float>(std::sin(kTwoPi * phase));
                break;
            case Wave::Bell:
                // The divisor is the sum of the three weights, so v stays within -1 to 1.
                v = static_cast<float>(std::sin(kTwoPi * phase) + 0.35 * std::sin(kTwoPi * phase * 2.76) +
                                       0.2 * std::sin(kTwoPi * phase * 5.4)) /
                    1.55f;
                break;
            case Wave::Noise:
                // A noise voice steps at its "frequency", so a higher pitch sounds brighter.
                noiseAcc += f / rate;
                if (noiseAcc >= 1) {
                    noiseAcc -= std::floor(noiseAcc);
                    std::uint32_t bit = ((lfsr >> 0) ^ (lfsr >> 1)) & 1u;
                    lfsr = (lfsr >> 1) | (bit << 14);
                    noiseVal = (lfsr & 1u) ? 1.0f : -1.0f;
                }
                v = noiseVal;
                break;
        }
        out[at] += v * env * n.volume;
    }
}

void Soften(std::vector<float>& s, float cutoffHz, int rate, bool loop) {
    if (s.empty()) return;
    const float a = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / rate));
    float y = 0;
    if (loop)
        for (float v : s) y += a * (v - y);  // settle on the loop's end first
    for (float& v : s) v = (y += a * (v - y));
}

void Normalise(std::vector<float>& s, double targetDb) {
    if (s.empty()) return;
    // Bending the peaks lowers the RMS level, so the gain is worked out again, up to four times.
    for (int pass = 0; pass < 4; ++pass) {
        double db = RmsDb(s);
        if (db < -150) return;
        float gain = static_cast<float>(std::pow(10.0, (targetDb - db) / 20.0));
        float peak = 0;
        for (float& v : s) v *= gain, peak = std::max(peak, std::fabs(v));
        if (peak <= 0.89f) return;
        // Soft knee above 0.7: smooth, no hard clipping.
        for (float& v : s) {
            float a = std::fabs(v);
            // The curve starts at 0.7 and approaches 0.89: a peak of 0.89 becomes about 0.845.
            if (a > 0.7f) v = std::copysign(0.7f + 0.19f * std::tanh((a - 0.7f) / 0.19f), v);
        }
    }
}

}  // namespace assetgen

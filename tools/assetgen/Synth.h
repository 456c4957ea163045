// A small chiptune synthesiser: pulse, triangle, saw, sine and noise voices with an
// attack-decay-sustain-release envelope and pitch slides, mixed into a float buffer.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

enum class Wave { Pulse, Triangle, Saw, Sine, Noise, Bell };

struct Note {
    Wave wave = Wave::Pulse;
    double start = 0;     // seconds
    double length = 0.2;  // seconds the key is held
    float freq = 440;     // Hz at the start
    float freqEnd = 0;    // Hz at the end of the hold (0 = no slide)
    float volume = 0.3f;
    float duty = 0.5f;  // pulse width
    float attack = 0.005f, decay = 0.08f, sustain = 0.7f, release = 0.06f;
    float vibrato = 0;  // depth in semitones
    float vibratoRate = 5.5f;
};

float MidiHz(float midi);

// Adds the note into out. With wrap set, what passes the end continues at the start,
// so a loop rendered this way joins without a seam.
void Render(std::vector<float>& out, const Note& n, int rate, bool wrap, std::uint64_t noiseSeed = 1);

// A gentle one-pole low-pass that takes the edge off square waves and noise. With
// loop set, the filter's state carries over from the end to the start, so a loop
// stays seamless.
void Soften(std::vector<float>& s, float cutoffHz, int rate, bool loop);

// Scales the samples to the given RMS level (dB full scale), taming peaks above
// -1 dB with a soft limiter first, so every sound sits at the same loudness.
void Normalise(std::vector<float>& s, double targetDb);

// The common loudness every effect and music track is mixed to.
constexpr double kTargetRmsDb = -18.0;

}  // namespace assetgen

// Sound effects "Sound/se/<n>" (n = 0..18), one short, distinct gesture per use:
// menus blip, gold rings, hits thump, a won battle has a fanfare.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "tools/assetgen/Groups.h"
#include "tools/assetgen/Synth.h"
#include "tools/assetgen/Wav.h"

namespace assetgen {

namespace {

// Takes pitch as a MIDI number and leaves the envelope at Note's defaults, so the tail rings on
// for 0.06 s after len.
Note N(Wave w, double start, double len, float midi, float vol = 0.3f, float duty = 0.5f) {
    Note n;
    n.wave = w, n.start = start, n.length = len, n.freq = MidiHz(midi), n.volume = vol, n.duty = duty;
    return n;
}

// Works on its own copy, so it can wrap a call to N directly. Render does the actual glide, which
// lasts for the hold.
Note Slide(Note n, float midiEnd) {
    n.freqEnd = MidiHz(midiEnd);
    return n;
}

// Unlike N, this takes its pitches in Hz. The decay follows the length, so a burst of 0.14 s falls
// for 0.084 s after its attack and then stays at 0.3 until the release.
Note Noise(double start, double len, float pitchHz, float endHz, float vol) {
    Note n;
    n.wave = Wave::Noise, n.start = start, n.length = len, n.freq = pitchHz, n.freqEnd = endHz,
    n.volume = vol;
    n.sustain = 0.3f, n.decay = static_cast<float>(len * 0.6), n.release = 0.04f;
    return n;
}

// Start times are seconds from the beginning of the effect, and notes may overlap freely because
// Render adds them together. An unknown number gives an empty list.
std::vector<Note> Effect(int n) {
    const Wave P = Wave::Pulse, Tr = Wave::Triangle, B = Wave::Bell;
    switch (n) {
        case 0:
            return {N(P, 0, 0.05, 84, 0.3f, 0.25f), N(P, 0.05, 0.08, 91, 0.3f, 0.25f)};
        case 1:
            return {N(P, 0, 0.05, 79, 0.3f, 0.25f), N(P, 0.05, 0.1, 72, 0.3f, 0.25f)};
        case 2: {
            Note s = Slide(N(Tr, 0, 0.5, 55, 0.5f), 91);
            s.vibrato = 0.6f, s.vibratoRate = 14;
            return {s, N(B, 0.45, 0.15, 96, 0.2f), N(B, 0.52, 0.2, 103, 0.15f)};
        }
        case 3:
            return {N(P, 0, 0.07, 72, 0.25f, 0.25f), N(P, 0.07, 0.07, 76, 0.25f, 0.25f),
                    N(P, 0.14, 0.07, 79, 0.25f, 0.25f), N(P, 0.21, 0.16, 84, 0.25f, 0.25f)};
        case 4:
            return {N(P, 0, 0.06, 83, 0.25f, 0.5f), N(P, 0.06, 0.25, 88, 0.25f, 0.5f)};
        case 5: {
            std::vector<Note> v;
            // Steps are 0.07 s apart but each lasts 0.12 s, so neighbours overlap. The closing
            // bell at 0.42 falls exactly where a seventh step would.
            for (int i = 0; i < 6; ++i)
                v.push_back(N(B, i * 0.07, 0.12, 72.0f + std::array<int, 6>{0, 4, 7, 12, 16, 19}[i], 0.25f));
            v.push_back(N(B, 0.42, 0.4, 96, 0.2f));
            return v;
        }
        case 6: {
            std::vector<Note> v;
            // Two runs of five notes: 84, 87, 90, 93, 96, then the same run an octave higher from
            // 96 to 108, so 96 sounds twice in a row.
            for (int i = 0; i < 10; ++i)
                v.push_back(N(Tr, i * 0.06, 0.08, 84.0f + (i % 5) * 3 + (i / 5) * 12, 0.22f));
            v.push_back(N(B, 0.6, 0.5, 100, 0.25f));
            return v;
        }
        case 7:
            return {N(P, 0, 0.12, 72, 0.22f, 0.25f),    N(P, 0.12, 0.12, 76, 0.22f, 0.25f),
                    N(P, 0.24, 0.12, 79, 0.22f, 0.25f), N(P, 0.4, 0.6, 84, 0.25f, 0.25f),
                    N(Tr, 0.4, 0.6, 60, 0.4f),          N(P, 0.4, 0.6, 79, 0.12f, 0.5f)};
        case 8:
            return {N(Tr, 0, 0.25, 67, 0.35f), N(Tr, 0.28, 0.25, 66, 0.35f), N(Tr, 0.56, 0.25, 65, 0.35f),
                    Slide(N(Tr, 0.84, 0.5, 64, 0.35f), 60), N(P, 0.84, 0.5, 52, 0.12f, 0.5f)};
        case 9:
            return {Noise(0, 0.08, 9000, 2000, 0.35f), Slide(N(P, 0, 0.08, 55, 0.3f, 0.5f), 36)};
        case 10:
            return {Noise(0, 0.14, 12000, 1500, 0.4f), Slide(N(P, 0, 0.14, 67, 0.3f, 0.25f), 40),
                    N(B, 0.1, 0.2, 96, 0.2f)};
        case 11:
            return {Noise(0, 0.14, 3000, 600, 0.4f), Slide(N(Wave::Saw, 0, 0.16, 48, 0.3f), 30)};
        case 12: {
            std::vector<Note> v;
            // Long notes on short steps pile up into a chord: the fifth starts at 0.48 s, while
            // the first is held until 0.5 s.
            for (int i = 0; i < 5; ++i)
                v.push_back(N(B, i * 0.12, 0.5, 74.0f + std::array<int, 5>{0, 4, 7, 11, 14}[i], 0.22f));
            return v;
        }
        case 13:
            // The slide ends at 0.35 s, exactly when the noise and the two held notes come in.
            return {Slide(N(P, 0, 0.35, 48, 0.25f, 0.5f), 72), Noise(0.35, 0.2, 5000, 800, 0.4f),
                    N(P, 0.35, 0.25, 72, 0.2f, 0.25f), N(P, 0.35, 0.25, 60, 0.2f, 0.5f)};
        case 14:
            return {N(Tr, 0, 0.04, 88, 0.3f), N(Tr, 0.04, 0.03, 93, 0.2f)};
        case 15:
            return {N(P, 0, 0.1, 79, 0.22f, 0.25f), N(P, 0.1, 0.1, 84, 0.22f, 0.25f),
                    N(P, 0.2, 0.1, 88, 0.22f, 0.25f), N(B, 0.3, 0.5, 91, 0.25f), N(Tr, 0.3, 0.5, 67, 0.3f)};
        case 16:
            return {Slide(N(Wave::Sine, 0, 0.1, 72, 0.4f), 84)};
        case 17:
            return {Noise(0, 0.22, 800, 6000, 0.25f), Slide(N(Wave::Sine, 0, 0.2, 84, 0.15f), 96)};
        case 18: {
            Note w = Slide(N(P, 0, 0.35, 84, 0.25f, 0.25f), 60);
            w.vibrato = 1.5f, w.vibratoRate = 18;
            return {w, N(B, 0, 0.1, 100, 0.15f)};
        }
        default:
            return {};
    }
}

}  // namespace

void MakeSoundEffects(AssetStore& store) {
    for (int n = 0; n < kEffectCount; ++n) {
        auto notes = Effect(n);
        double end = 0;
        // The release counts too. Render drops whatever lies past the buffer, so a shorter end
        // would cut the tail off with a click.
        for (const auto& note : notes) end = std::max(end, note.start + note.length + note.release);
        std::vector<float> s(static_cast<size_t>(std::ceil((end + 0.01) * kSampleRate)), 0.0f);
        // Each note gets its own seed, counted from 1 for every effect, so adding an effect leaves
        // the noise in the others unchanged.
        std::uint64_t seed = 1;
        for (const auto& note : notes) Render(s, note, kSampleRate, false, seed++);
        // Filtering takes away energy, so the level is set only afterwards.
        Soften(s, 7000, kSampleRate, false);
        Normalise(s, kTargetRmsDb);
        store.Sound("Sound/se/" + std::to_string(n), s);
    }
}

}  // namespace assetgen

// Music "Sound/bgm/<n>" (n = 0..10): a little composer that writes a melody over
// each track's chord progression from a seeded generator, with bass, arpeggio and
// drums. Every track is a whole number of bars, at least 30 s long, rendered as a
// loop (tails wrap to the start) so it repeats without a seam.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/assetgen/ArtTable.h"
#include "tools/assetgen/Groups.h"
#include "tools/assetgen/Rng.h"
#include "tools/assetgen/Synth.h"
#include "tools/assetgen/Wav.h"

namespace assetgen {

namespace {

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
constexpr int kDorian[7] = {0, 2, 3, 5, 7, 9, 10};
constexpr int kHarmonic[7] = {0, 2, 3, 5, 7, 8, 11};

struct Track {
    std::string mood;
    float bpm;
    int root;  // MIDI note of the key's tonic (bass octave)
    const int* scale;
    std::vector<int> prog;  // scale degrees of the chords, one per bar
    Wave lead;
    float leadDuty;
    int bass;   // 0 long notes, 1 root and fifth in quarters, 2 driving eighths
    int drums;  // 0 none, 1 soft, 2 full, 3 heavy
    bool arp;
    float density;  // chance that an eighth starts a new melody note
};

// assets/art/music.txt: 0-6 are the field scenes' themes (town, then the floors from
// shallow to deep and the hidden side); 7 game end, 8 heaven, 9 battle, 10 boss and
// versus.
Track ReadTrack(const std::filesystem::path& file, int index) {
    static const int* const kScales[4] = {kMajor, kMinor, kDorian, kHarmonic};
    for (const auto& row : ReadArtTable(file)) {
        if (row.Int(0) != index) continue;
        Track t;
        t.mood = row.Str(1);
        t.bpm = row.Float(2);
        if (t.bpm < 40 || t.bpm > 240) row.Fail("bpm must lie in 40..240");
        t.root = row.Int(3);
        t.scale = kScales[row.Choice(4, {"major", "minor", "dorian", "harmonic"})];
        t.prog = row.IntList(5);
        t.lead = std::array<Wave, 3>{Wave::Pulse, Wave::Triangle,
                                     Wave::Sine}[row.Choice(6, {"pulse", "triangle", "sine"})];
        t.leadDuty = row.Float(7);
        t.bass = std::clamp(row.Int(8), 0, 2);
        t.drums = std::clamp(row.Int(9), 0, 3);
        t.arp = row.Int(10) != 0;
        t.density = row.Float(11);
        return t;
    }
    throw std::runtime_error(file.filename().string() + ": no row for track " + std::to_string(index));
}

int ScaleNote(const Track& t, int degree) {  // degree may be negative or past 7
    int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int d = degree - oct * 7;
    return t.root + 12 * oct + t.scale[d];
}

struct MelodyNote {
    int slot, length, degree;
};

// The chord tone of `chord` nearest to degree `near`, within the melody's range.
int NearestChordTone(int chord, int near) {
    int best = near, bestDist = 99;
    for (int k = -1; k <= 3; ++k)
        for (int ct : {0, 2, 4}) {
            int d = chord + ct + 7 * k;
            if (d >= 10 && d <= 22 && std::abs(d - near) < bestDist) best = d, bestDist = std::abs(d - near);
        }
    return best;
}

// One phrase of `bars` bars from the first chord on: notes on the eighth-note grid.
std::vector<MelodyNote> Phrase(const Track& t, const std::vector<int>& chords, int bars, Rng& rng,
                               bool cadence) {
    std::vector<MelodyNote> notes;
    int cur = 14 + chords[0];  // two octaves over the bass
    for (int bar = 0; bar < bars; ++bar) {
        int chord = chords[bar % chords.size()];
        for (int s = 0; s < 8; ++s) {
            bool strong = s % 4 == 0;
            if (!strong && !rng.Chance(t.density)) continue;
            if (strong && s && rng.Chance(0.2f)) continue;
            int target;
            if (strong) {
                // On the beat, land on a chord tone near the current note (now and then one
                // step further, so the line does not stall).
                target = NearestChordTone(chord, cur + (rng.Chance(0.3f) ? (rng.Chance(0.5f) ? 2 : -2) : 0));
            } else {
                target = cur + (rng.Chance(0.5f) ? 1 : -1) * (rng.Chance(0.75f) ? 1 : 2);
            }
            cur = std::clamp(target, 10, 22);
            notes.push_back({bar * 8 + s, 1, cur});
        }
    }
    const int lastBar = (bars - 1) * 8;
    if (cadence) {
        // The loop's last phrase holds one long chord tone of its final bar, the one
        // nearest the tonic, which leads back into the first bar.
        while (!notes.empty() && notes.back().slot >= lastBar) notes.pop_back();
        notes.push_back({lastBar, 6, NearestChordTone(chords[(bars - 1) % chords.size()], 14)});
    }
    // Each note lasts until the next one starts (at most a half note).
    for (size_t i = 0; i < notes.size(); ++i) {
        int next = i + 1 < notes.size() ? notes[i + 1].slot : bars * 8;
        notes[i].length = std::clamp(next - notes[i].slot, 1, notes[i].length > 1 ? notes[i].length : 4);
    }
    return notes;
}

std::vector<float> Compose(const Track& t, int index) {
    Rng rng("bgm/" + std::to_string(index) + "/" + t.mood);
    const std::vector<int>& chords = t.prog;
    const double eighth = 60.0 / t.bpm / 2, bar = eighth * 8;
    int bars = 8;
    while (bars * bar < 31.0) bars += 8;
    std::vector<float> out(static_cast<size_t>(std::lround(bars * bar * kSampleRate)), 0.0f);
    auto at = [&](int b, double slot) { return (b * 8 + slot) * eighth; };

    // Phrases span four bars, or eight over an eight-chord progression, and follow
    // A A B A (A B for eight-bar phrases); the last one is A' that leads back to the
    // start of the loop.
    const int phraseBars = chords.size() % 8 == 0 ? 8 : 4, blocks = bars / phraseBars;
    auto a = Phrase(t, chords, phraseBars, rng, false), bph = Phrase(t, chords, phraseBars, rng, false);
    std::vector<MelodyNote> end;  // A': the first half of A, then a new ending
    for (const auto& m : a)
        if (m.slot < phraseBars * 4) end.push_back(m);
    for (const auto& m : Phrase(t, chords, phraseBars, rng, true))
        if (m.slot >= phraseBars * 4) end.push_back(m);
    std::uint64_t seed = 7;
    for (int block = 0; block < blocks; ++block) {
        bool isB = phraseBars == 8 ? block % 2 == 1 : block % 4 == 2;
        const auto& ph = block == blocks - 1 ? end : (isB ? bph : a);
        for (const auto& m : ph) {
            Note n;
            n.wave = t.lead, n.duty = t.leadDuty, n.start = at(block * phraseBars, m.slot),
            n.length = m.length * eighth * 0.9;
            n.freq = MidiHz(static_cast<float>(ScaleNote(t, m.degree)));
            n.volume = t.lead == Wave::Pulse ? 0.16f : 0.3f;
            n.decay = 0.15f, n.sustain = 0.6f, n.release = 0.08f;
            n.vibrato = m.length >= 3 ? 0.15f : 0;
            Render(out, n, kSampleRate, true, seed++);
            // A soft echo an eighth later gives the lead some room.
            n.start += eighth * 1.5, n.volume *= 0.3f;
            Render(out, n, kSampleRate, true, seed++);
        }
    }
    for (int b = 0; b < bars; ++b) {
        int chord = chords[b % chords.size()];
        int rootNote = ScaleNote(t, chord), fifth = ScaleNote(t, chord + 4);
        auto bass = [&](double slot, double len, int midi) {
            Note n;
            n.wave = Wave::Triangle, n.start = at(b, slot), n.length = len * eighth * 0.92;
            n.freq = MidiHz(static_cast<float>(midi - 12)), n.volume = 0.42f, n.sustain = 0.8f,
            n.release = 0.04f;
            Render(out, n, kSampleRate, true);
        };
        if (t.bass == 0)
            bass(0, 4, rootNote), bass(4, 4, (b % 2) ? fifth : rootNote);
        else if (t.bass == 1)
            for (int q = 0; q < 4; ++q) bass(q * 2, 2, q % 2 ? fifth : rootNote);
        else
            for (int e = 0; e < 8; ++e) bass(e, 1, e % 4 == 3 ? rootNote + 12 : rootNote);
        if (t.arp) {
            int tones[3] = {ScaleNote(t, chord + 7), ScaleNote(t, chord + 9), ScaleNote(t, chord + 11)};
            for (int s = 0; s < 16; ++s) {
                Note n;
                n.wave = Wave::Pulse, n.duty = 0.125f, n.start = at(b, s / 2.0), n.length = eighth * 0.4;
                n.freq = MidiHz(static_cast<float>(tones[(s % 4 == 3) ? 1 : s % 3])), n.volume = 0.05f;
                n.decay = 0.05f, n.sustain = 0.4f, n.release = 0.03f;
                Render(out, n, kSampleRate, true);
            }
        }
        for (int e = 0; e < 8 && t.drums > 0; ++e) {
            bool kick = e == 0 || (t.drums >= 2 && e == 4) || (t.drums == 3 && (e == 3 || e == 6));
            bool snare = t.drums >= 2 && (e == 2 || e == 6);
            if (kick) {
                Note k;
                k.wave = Wave::Sine, k.start = at(b, e), k.length = 0.12, k.freq = 160, k.freqEnd = 45,
                k.volume = 0.55f;
                k.decay = 0.1f, k.sustain = 0.2f, k.release = 0.03f;
                Render(out, k, kSampleRate, true);
            }
            if (snare) {
                Note s;
                s.wave = Wave::Noise, s.start = at(b, e), s.length = 0.1, s.freq = 7000, s.freqEnd = 3000,
                s.volume = 0.18f;
                s.decay = 0.08f, s.sustain = 0.2f, s.release = 0.05f;
                Render(out, s, kSampleRate, true, seed++);
            }
            Note h;
            h.wave = Wave::Noise, h.start = at(b, e), h.length = 0.02, h.freq = 16000,
            h.volume = t.drums == 1 ? 0.04f : 0.07f;
            h.decay = 0.015f, h.sustain = 0.1f, h.release = 0.01f;
            Render(out, h, kSampleRate, true, seed++);
        }
    }
    Soften(out, 5000, kSampleRate, true);
    Normalise(out, kTargetRmsDb);
    return out;
}

}  // namespace

void MakeMusic(AssetStore& store, const std::filesystem::path& art, int track) {
    store.Sound("Sound/bgm/" + std::to_string(track), Compose(ReadTrack(art / "music.txt", track), track));
}

}  // namespace assetgen

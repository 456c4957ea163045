/*
 * Simulates playback by the clock alone: loading a clip stores its length, playing one stores the
 * clip and its start time, and the queries compare the current game time with start plus length.
 * Nothing has to be ticked or finished, since a clip ends simply because time has passed its end.
 * Clip ids are positions in m_lengths plus one, which leaves 0 to mean no clip.
 */
#include "engine/NullAudio.h"

#include <array>
#include <fstream>
#include <vector>

#include "engine/Time.h"

namespace {

// Length of a PCM WAV file from its header; 1 s when the header cannot be read.
float WavLength(const std::string& file) {
    // The first 4096 bytes are enough when the data chunk's header lies within them; its samples
    // are not read.
    std::ifstream in(file, std::ios::binary);
    std::vector<char> head(4096);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    const auto n = static_cast<std::size_t>(in.gcount());
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(head[at])) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(head[at + 1])) << 8) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(head[at + 2])) << 16) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(head[at + 3])) << 24);
    };
    if (n < 12 || std::string(head.data(), 4) != "RIFF") return 1.0f;
    std::uint32_t byteRate = 0;
    // Walks the chunks after the 12-byte RIFF header. Each has a 4-byte id and a 4-byte size, then
    // its content.
    for (std::size_t at = 12; at + 8 <= n;) {
        const std::string id(head.data() + at, 4);
        const std::uint32_t size = u32(at + 4);
        if (id == "fmt " && at + 16 <= n) byteRate = u32(at + 16);
        // Bytes of sound divided by bytes per second: 88200 / 44100 gives 2 s. The fmt chunk must
        // come first, or the rate is still 0 and the length falls back to 1 s.
        if (id == "data") return byteRate ? static_cast<float>(size) / static_cast<float>(byteRate) : 1.0f;
        // Chunks are padded to an even length, so an odd size skips one byte more. A 16-byte fmt
        // chunk at 12 leads to 36.
        at += 8 + size + (size & 1);
    }
    return 1.0f;
}

}  // namespace

ClipId NullAudio::LoadClip(const std::string& file) {
    std::ifstream probe(file, std::ios::binary);
    if (!probe) return 0;
    m_lengths.push_back(WavLength(file));
    return static_cast<ClipId>(m_lengths.size());
}

float NullAudio::ClipLength(ClipId clip) const {
    return clip > 0 && static_cast<std::size_t>(clip) <= m_lengths.size()
               ? m_lengths[static_cast<std::size_t>(clip) - 1]
               : 0.0f;
}

void NullAudio::PlayMusic(ClipId clip, bool loop) {
    m_music = clip;
    m_musicLoop = loop;
    m_musicStart = Time::Now();
    ++musicStarts;
}

bool NullAudio::MusicPlaying() const {
    if (!m_music) return false;
    // Looping music plays until it is stopped or replaced, whatever its length.
    return m_musicLoop || Time::Now() < m_musicStart + ClipLength(m_music);
}

void NullAudio::PlayEffect(int channel, ClipId clip) {
    if (channel < 0 || channel >= kEffectChannels) return;
    m_effects[static_cast<std::size_t>(channel)].clip = clip;
    m_effects[static_cast<std::size_t>(channel)].start = Time::Now();
    ++effectPlays;
}

void NullAudio::StopEffect(int channel) {
    // Clears only the clip; the channel's volume and mute flag stay for the next effect.
    if (channel >= 0 && channel < kEffectChannels) m_effects[static_cast<std::size_t>(channel)].clip = 0;
}

bool NullAudio::EffectPlaying(int channel) const {
    if (channel < 0 || channel >= kEffectChannels) return false;
    const auto& e = m_effects[static_cast<std::size_t>(channel)];
    return e.clip != 0 && Time::Now() < e.start + ClipLength(e.clip);
}

void NullAudio::SetEffectVolume(int channel, float volume, bool muted) {
    if (channel < 0 || channel >= kEffectChannels) return;
    m_effects[static_cast<std::size_t>(channel)].volume = volume;
    m_effects[static_cast<std::size_t>(channel)].muted = muted;
}

bool NullAudio::EffectMuted(int channel) const {
    return channel >= 0 && channel < kEffectChannels && m_effects[static_cast<std::size_t>(channel)].muted;
}

std::unique_ptr<AudioDevice> MakeNullAudio() {
    return std::make_unique<NullAudio>();
}

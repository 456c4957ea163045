#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Audio.h"

// The audio device of tests and headless runs: plays nothing but knows what plays. A clip
// "plays" on its channel for its length (from the WAV header) on game time; volumes and
// mute flags are kept so a test can read them.
class NullAudio : public AudioDevice {
public:
    ClipId LoadClip(const std::string& file) override;
    float ClipLength(ClipId clip) const override;
    void PlayMusic(ClipId clip, bool loop) override;
    void StopMusic() override { m_music = 0; }
    bool MusicPlaying() const override;
    void SetMusicVolume(float volume, bool muted) override {
        m_musicVolume = volume;
        m_musicMuted = muted;
    }
    void PlayEffect(int channel, ClipId clip) override;
    void StopEffect(int channel) override;
    bool EffectPlaying(int channel) const override;
    void SetEffectVolume(int channel, float volume, bool muted) override;
    bool Audible() const override { return false; }

    ClipId MusicClip() const { return m_music; }
    bool MusicMuted() const { return m_musicMuted; }
    bool EffectMuted(int channel) const;
    int musicStarts = 0;  // PlayMusic calls
    int effectPlays = 0;  // PlayEffect calls

private:
    struct Playing {
        ClipId clip = 0;
        double start = 0;
        float volume = 1.0f;
        bool muted = false;
    };
    std::vector<float> m_lengths;
    ClipId m_music = 0;
    bool m_musicLoop = false;
    double m_musicStart = 0;
    float m_musicVolume = 1.0f;
    bool m_musicMuted = false;
    std::array<Playing, kEffectChannels> m_effects{};
};

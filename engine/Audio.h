#pragma once

#include <memory>
#include <string>
#include <string_view>

using ClipId = int;  // 0: no clip

// The sound backend: one music channel (looping) and a fixed number of effect channels.
// Volumes are 0..1; a muted channel keeps playing silently.
class AudioDevice {
public:
    static constexpr int kEffectChannels = 6;

    virtual ~AudioDevice() = default;
    // Loads a WAV file; 0 when it cannot be read.
    virtual ClipId LoadClip(const std::string& file) = 0;
    virtual float ClipLength(ClipId clip) const = 0;  // seconds

    virtual void PlayMusic(ClipId clip, bool loop) = 0;
    virtual void StopMusic() = 0;
    virtual bool MusicPlaying() const = 0;
    virtual void SetMusicVolume(float volume, bool muted) = 0;

    virtual void PlayEffect(int channel, ClipId clip) = 0;
    virtual void StopEffect(int channel) = 0;
    virtual bool EffectPlaying(int channel) const = 0;
    virtual void SetEffectVolume(int channel, float volume, bool muted) = 0;

    // The engine calls this once a frame with the game time (the null device ends clips by it).
    virtual void Tick(double now) { (void)now; }
    // True when sound really reaches a speaker.
    virtual bool Audible() const = 0;
};

// A device that plays nothing but knows what plays: a clip "plays" on its channel for
// its length (read from the WAV header) on game time. For tests and headless runs, and
// the fallback when no sound device opens.
std::unique_ptr<AudioDevice> MakeNullAudio();

// Sound resources: "Sound/se/3" is the file Sound/se/3.wav through the resource roots. A
// missing clip logs its path once and yields 0, which plays nothing.
namespace AudioClips {
ClipId Load(std::string_view path);
void ClearCache();
}  // namespace AudioClips

/*
 * Plays music and sound effects through SDL_mixer. LoadClip decodes a file into a chunk and
 * returns an id, which the play calls turn back into a clip. Effects play that chunk on a numbered
 * channel; music opens the clip's file again as a stream when first played. For effects, the start
 * time and length are kept per channel, and EffectPlaying reads them beside the mixer's own
 * answer.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/sdl/SdlBackends.h"

namespace {

// The mixer: music streams from its file (Mix_Music), effects are decoded chunks.
class MixerAudio : public AudioDevice {
public:
    ~MixerAudio() override {
        // Playback stops before the clips are freed, since the mixer reads their data while it
        // plays, and the clips go before the mixer closes.
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        for (auto& c : m_clips) {
            if (c.music) Mix_FreeMusic(c.music);
            if (c.chunk) Mix_FreeChunk(c.chunk);
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    ClipId LoadClip(const std::string& file) override {
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        // Id 0 means no clip; Get turns it into nullptr.
        if (!chunk) return 0;
        Clip c;
        c.file = file;
        c.chunk = chunk;
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        const int bytes = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
        // Mix_LoadWAV converts to the device's format, so its byte rate gives the seconds: at
        // 44100 Hz, 16-bit stereo, 4 bytes make a frame and 176400 bytes last 1 second.
        c.length =
            freq > 0 && bytes > 0 ? static_cast<float>(chunk->alen) / static_cast<float>(freq * bytes) : 0.0f;
        m_clips.push_back(c);
        return static_cast<ClipId>(m_clips.size());
    }

    float ClipLength(ClipId clip) const override {
        const Clip* c = Get(clip);
        return c ? c->length : 0.0f;
    }

    void PlayMusic(ClipId clip, bool loop) override {
        Clip* c = Get(clip);
        if (!c) return;
        if (!c->music) c->music = Mix_LoadMUS(c->file.c_str());
        if (!c->music) {
            Log::Warn("music {} cannot be played: {}", c->file, Mix_GetError());
            return;
        }
        // For music -1 repeats without end and 1 plays once; Mix_PlayChannel below counts extra
        // repeats instead, so there 0 plays once.
        Mix_PlayMusic(c->music, loop ? -1 : 1);
    }

    void StopMusic() override { Mix_HaltMusic(); }
    bool MusicPlaying() const override { return Mix_PlayingMusic() != 0; }
    void SetMusicVolume(float volume, bool muted) override {
        Mix_VolumeMusic(muted ? 0 : static_cast<int>(volume * MIX_MAX_VOLUME));
    }

    void PlayEffect(int channel, ClipId clip) override {
        Clip* c = Get(clip);
        if (!c || channel < 0 || channel >= kEffectChannels) return;
        Mix_PlayChannel(channel, c->chunk, 0);
        m_started[static_cast<std::size_t>(channel)] = SDL_GetTicks();
        m_lengthMs[static_cast<std::size_t>(channel)] = static_cast<Uint32>(c->length * 1000.0f);
    }

    void StopEffect(int channel) override {
        if (channel < 0 || channel >= kEffectChannels) return;
        Mix_HaltChannel(channel);
        // A zero length makes the time test in EffectPlaying fail at once, so a stopped effect
        // does not count as playing for the rest of its length.
        m_lengthMs[static_cast<std::size_t>(channel)] = 0;
    }

    bool EffectPlaying(int channel) const override {
        if (channel < 0 || channel >= kEffectChannels) return false;
        // Mix_Playing lags one mixer buffer behind a new play: trust our own start time too.
        const auto i = static_cast<std::size_t>(channel);
        // Unsigned subtraction stays right when the tick counter wraps. A 500 ms effect started at
        // tick 1000 passes this test up to tick 1499.
        if (SDL_GetTicks() - m_started[i] < m_lengthMs[i]) return true;
        return Mix_Playing(channel) != 0;
    }

    void SetEffectVolume(int channel, float volume, bool muted) override {
        Mix_Volume(channel, muted ? 0 : static_cast<int>(volume * MIX_MAX_VOLUME));
    }

    bool Audible() const override { return true; }

private:
    struct Clip {
        std::string file;
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
        float length = 0;
    };
    Clip* Get(ClipId id) {
        // Ids start at 1: id 1 is m_clips[0]. Clips are not removed before the destructor, so an
        // id stays valid, but a Clip pointer must not be kept across LoadClip, which may move the
        // vector.
        return id > 0 && static_cast<std::size_t>(id) <= m_clips.size()
                   ? &m_clips[static_cast<std::size_t>(id) - 1]
                   : nullptr;
    }
    const Clip* Get(ClipId id) const { return const_cast<MixerAudio*>(this)->Get(id); }
    std::vector<Clip> m_clips;
    std::array<Uint32, kEffectChannels> m_started{};
    std::array<Uint32, kEffectChannels> m_lengthMs{};
};

}  // namespace

namespace SdlBackends {

std::unique_ptr<AudioDevice> MakeMixerAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warn("no sound device ({}): running muted", SDL_GetError());
        return MakeNullAudio();
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warn("no sound device ({}): running muted", Mix_GetError());
        // Undoes the SDL_InitSubSystem above, as no MixerAudio will exist to do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return MakeNullAudio();
    }
    Mix_AllocateChannels(AudioDevice::kEffectChannels);
    return std::make_unique<MixerAudio>();
}

}  // namespace SdlBackends

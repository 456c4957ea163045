#pragma once

#include <array>
#include <vector>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "game/shell/GameStatic.h"

// Volumes and mute switches of the sound manager.
struct SoundVolume {
    float BGM = 1.0f;
    float Voice = 1.0f;  // not used
    float SE = 1.0f;
    bool bgmMute = false;
    bool seMute = false;

    void Init() { *this = SoundVolume{}; }
};

// Plays the game's music and effects by number: one looping music channel and six effect
// channels. Music n is "Sound/bgm/<n>" (0-11), effect n is "Sound/se/<n>" (0-18).
// One instance for the run (tag "SoundManager"); a second one destroys itself.
class SoundManager : public GameObject {
public:
    static constexpr int kMusicCount = 12;
    static constexpr int kTitleBgm = 11;  // played by the title itself, before the manager exists
    static constexpr int kEffectCount = 19;
    static constexpr int kEffectChannels = AudioDevice::kEffectChannels;

    SoundManager();

    // The manager: the one in the loaded scenes, found on first use; logs
    // "SoundManager Instance Error" and returns nullptr when there is none.
    static SoundManager* Instance();

    SoundVolume volume;
    std::vector<ClipId> BGM;  // by music number
    std::vector<ClipId> SE;   // by effect number

    // Out of range: nothing. The number already on the music channel goes on unrestarted.
    void PlayBGM(int index);
    void StopBGM();
    // Plays on the first of the six effect channels that is not playing; dropped when all are busy.
    void PlaySE(int index);
    void StopSE();
    // 0 mutes (a saved 1 means the sound is on).
    void SetbgmMute(int num) { volume.bgmMute = (num == 0); }
    void SetseMute(int num) { volume.seMute = (num == 0); }

    // The music number on the channel (-1: none), and the effect number playing on a channel.
    int MusicNumber() const { return m_musicIndex; }
    int EffectOnChannel(int channel) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ApplyVolumes();
    int m_musicIndex = -1;
    std::array<int, kEffectChannels> m_channelEffect{};
    static inline GameStatic<SoundManager*> s_instance{"SoundManager::s_instance"};
};

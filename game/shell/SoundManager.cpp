/*
 * Loads the numbered music and effect clips in Awake and plays them through the engine's
 * AudioDevice. Other code reaches the live object through Instance(), which caches it in
 * s_instance and searches the scenes again once that object is gone. The volume fields are plain
 * data: Update hands them to the device through ApplyVolumes, so a caller changes them without a
 * further call. m_musicIndex and m_channelEffect remember which number was last started.
 */
#include "game/shell/SoundManager.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"

SoundManager::SoundManager() : GameObject("SoundManager") {
    SetTag("SoundManager");
    // -1 means no effect; the zeros of the header's initialiser would name effect 0.
    m_channelEffect.fill(-1);
}

SoundManager* SoundManager::Instance() {
    if (s_instance && !s_instance->IsDestroyed()) return s_instance;
    s_instance = nullptr;
    for (SoundManager* m : Engine::FindObjectsOfType<SoundManager>(true)) {
        if (!m->IsDestroyed()) {
            s_instance = m;
            return m;
        }
    }
    Log::Error("SoundManager Instance Error");
    return nullptr;
}

void SoundManager::Awake() {
    int others = 0;
    for (GameObject* o : Engine::FindAllWithTag("SoundManager", true)) {
        if (o != this) ++others;
    }
    if (others > 0) {
        // The duplicate leaves before it loads clips or takes s_instance, so the first manager
        // stays the one in use.
        GameObject::Destroy(this);
        return;
    }
    DontDestroyOnLoad();
    s_instance = this;
    BGM.clear();
    SE.clear();
    for (int i = 0; i < kMusicCount; ++i) BGM.push_back(AudioClips::Load("Sound/bgm/" + std::to_string(i)));
    for (int i = 0; i < kEffectCount; ++i) SE.push_back(AudioClips::Load("Sound/se/" + std::to_string(i)));
    ApplyVolumes();
}

void SoundManager::PlayBGM(int index) {
    if (index < 0 || index >= static_cast<int>(BGM.size())) return;
    if (index == m_musicIndex) return;  // the same music goes on
    AudioDevice& a = Engine::Get().Audio();
    a.StopMusic();
    // Set even when the clip did not load, so the same number asked for again returns early above.
    m_musicIndex = index;
    ApplyVolumes();
    if (BGM[static_cast<std::size_t>(index)]) a.PlayMusic(BGM[static_cast<std::size_t>(index)], true);
}

void SoundManager::StopBGM() {
    Engine::Get().Audio().StopMusic();
    m_musicIndex = -1;
}

void SoundManager::PlaySE(int index) {
    if (index < 0 || index >= static_cast<int>(SE.size())) return;
    AudioDevice& a = Engine::Get().Audio();
    for (int ch = 0; ch < kEffectChannels; ++ch) {
        if (a.EffectPlaying(ch)) continue;
        m_channelEffect[static_cast<std::size_t>(ch)] = index;
        a.SetEffectVolume(ch, volume.SE, volume.seMute);
        a.PlayEffect(ch, SE[static_cast<std::size_t>(index)]);
        return;
    }
    // All six are busy: the effect is dropped.
}

void SoundManager::StopSE() {
    AudioDevice& a = Engine::Get().Audio();
    for (int ch = 0; ch < kEffectChannels; ++ch) {
        a.StopEffect(ch);
        m_channelEffect[static_cast<std::size_t>(ch)] = -1;
    }
}

int SoundManager::EffectOnChannel(int channel) const {
    if (channel < 0 || channel >= kEffectChannels) return -1;
    // The array keeps its number after an effect has run out, so the device is asked first.
    if (!Engine::Get().Audio().EffectPlaying(channel)) return -1;
    return m_channelEffect[static_cast<std::size_t>(channel)];
}

void SoundManager::ApplyVolumes() {
    AudioDevice& a = Engine::Get().Audio();
    a.SetMusicVolume(volume.BGM, volume.bgmMute);
    for (int ch = 0; ch < kEffectChannels; ++ch) a.SetEffectVolume(ch, volume.SE, volume.seMute);
}

void SoundManager::Update() {
    ApplyVolumes();
}

void SoundManager::OnDestroy() {
    // A destroyed duplicate must not clear the pointer to the surviving manager.
    if (s_instance == this) s_instance = nullptr;
}

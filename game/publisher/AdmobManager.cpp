#include "game/publisher/AdmobManager.h"

#include "engine/Engine.h"
#include "game/publisher/BrelmoADS.h"
#include "game/publisher/BrelmoBanner.h"
#include "game/publisher/HostBridge.h"

AdmobManager::AdmobManager() : GameObject("AdmobManager") {}

void AdmobManager::Awake() {
    BrelmoADS& ads = BrelmoADS::Instance();
    ads.ReadyVideoAdReady();
    ads.IntersAdReady();
    // The banner is drawn by the game; it tells the host once it shows.
    if (!m_banner) m_banner = Engine::Spawn<BrelmoBanner>();
}

void AdmobManager::IntersAdShow() {
    BrelmoADS::Instance().IntersAdShow(true, nullptr);
}

AdmobManager* AdmobManager::Find() {
    return Engine::FindObjectOfType<AdmobManager>();
}

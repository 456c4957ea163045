#include "game/publisher/AdmobManager.h"

#include "engine/Engine.h"
#include "game/publisher/BrelmoADS.h"
#include "game/publisher/HostBridge.h"

AdmobManager::AdmobManager() : GameObject("AdmobManager") {}

void AdmobManager::Awake() {
    BrelmoADS& ads = BrelmoADS::Instance();
    ads.ReadyVideoAdReady();
    ads.IntersAdReady();
    HostBridge::Invoke("bannerShow");
}

void AdmobManager::IntersAdShow() {
    BrelmoADS::Instance().IntersAdShow(true, nullptr);
}

AdmobManager* AdmobManager::Find() {
    return Engine::FindObjectOfType<AdmobManager>();
}

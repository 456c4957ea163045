/*
 * Chooses at start-up between a privacy notice and a promotional advert by whether one settings
 * key exists; the key is written only when the host reports the notice closed, so the receiver
 * must be installed before that message arrives.
 */
#include "game/publisher/BrelmoStartup.h"

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "game/publisher/BrelmoADS.h"
#include "game/publisher/HostBridge.h"

void BrelmoStartup::InstallReceiver() {
    HostBridge::SetReceiver(kObjectName, [](const std::string& method, const std::string& message) {
        if (method == "OnPrivacyClosed") {
            OnPrivacyClosed();
        } else {
            Log::Info("publisher: unknown message {}(\"{}\")", method, message);
        }
    });
}

void BrelmoStartup::BrelmoAll() {
    if (!ShowPrivacy()) BrelmoADS::Instance().DoPRADS();
}

bool BrelmoStartup::ShowPrivacy() {
    // Only the key's presence counts; its value is not read.
    if (SettingsStore::Current().Has(kFirstKey)) return false;
    HostBridge::Invoke("showPrivacy");
    return true;
}

void BrelmoStartup::OnPrivacyClosed() {
    SettingsStore& s = SettingsStore::Current();
    s.SetInt(kFirstKey, 1);
    s.Flush();
}

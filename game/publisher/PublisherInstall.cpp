#include "game/publisher/PublisherInstall.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/MapTypeRegistry.h"
#include "game/publisher/AdmobManager.h"
#include "game/publisher/BrelmoADS.h"
#include "game/publisher/DesktopHost.h"
#include "game/publisher/DesktopHostOverlay.h"
#include "game/publisher/HostBridge.h"
#include "game/shell/GameStatic.h"

namespace {

GameStatic<std::unique_ptr<DesktopHost>> s_host{"DesktopHost::installed"};

std::unique_ptr<DesktopHost>& HostSlot() {
    return s_host;
}

}  // namespace

DesktopHost& InstallDesktopPublisher() {
    auto& slot = HostSlot();
    slot = std::make_unique<DesktopHost>();
    HostBridge::Install(slot.get());
    BrelmoADS::Instance();  // the receiver of the host's messages exists from the start
    if (Engine::Running()) Engine::Get().PersistentRoot().AddChild<DesktopHostOverlay>();
    // A scene may place the ad service's object.
    MapTypeRegistry::Register("AdmobManager", [](const MapObjectData&) -> std::unique_ptr<GameObject> {
        return std::make_unique<AdmobManager>();
    });
    return *slot;
}

DesktopHost* InstalledDesktopHost() {
    return HostSlot().get();
}

/*
 * Builds the publisher layer and ties it to the shell. InstallDesktopPublisher creates the host,
 * connects it to HostBridge, then creates the objects that receive its messages, and last installs
 * the gate through which the shell reaches this layer. The title's start later runs the start-up
 * calls and places the video button. Host and gate are owned by statics here, while the bridge and
 * the shell hold plain pointers to them.
 */
#include "game/publisher/PublisherInstall.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/MapTypeRegistry.h"
#include "engine/Paths.h"
#include "engine/UIText.h"
#include "game/publisher/AdmobManager.h"
#include "game/publisher/BrelmoADS.h"
#include "game/publisher/BrelmoPayAndroidBridge.h"
#include "game/publisher/BrelmoStartup.h"
#include "game/publisher/DesktopHost.h"
#include "game/publisher/DesktopHostOverlay.h"
#include "game/publisher/HostBridge.h"
#include "game/publisher/NewKakinManager.h"
#include "game/publisher/SocialCI.h"
#include "game/publisher/brelmoiphonex.h"
#include "game/publisher/brelmojishi.h"
#include "game/shell/GameStatic.h"
#include "game/shell/ShellGates.h"

namespace {

GameStatic<std::unique_ptr<DesktopHost>> s_host{"DesktopHost::installed"};

std::unique_ptr<DesktopHost>& HostSlot() {
    return s_host;
}

// The title's start-up and the results' share button.
class PublisherStart : public PublisherGate {
public:
    void OnTitleStart() override {
        BrelmoStartup::BrelmoAll();
        NewKakinManager::Instance();  // hears of restored transactions from now on
        // The prices are stored when the answer comes, so code that reads s_shopMaplist must cope
        // with a list not yet filled.
        BrelmoPayAndroidBridge::Instance().GetPriceTable(std::nullopt, [](const BrelmoMapData& table) {
            BrelmoPayAndroidBridge::s_shopMaplist = table.maplist;
        });
        PlaceVideoButton();
    }

    void Share() override {
        if (SocialCI* s = SocialCI::Instance()) s->share();
    }

private:
    // The title carries the video button with its cooldown (two crystals every 30 minutes).
    static void PlaceVideoButton() {
        auto* title = Engine::FindWidget("TitleCanvas");
        // The title may be absent, and the name check keeps a repeated start from adding a second
        // box to the same title.
        if (!title || title->FindChild("videoBox")) return;
        auto* box = title->AddChild<Widget>("videoBox", Rect{120, 800, 300, 100});
        auto* caption =
            box->AddChild<UIText>("caption", Rect{0, 0, 300, 30}, "看视频得2个水晶（每30分钟一次）", 18);
        caption->align = TextAlign::Center;
        box->AddChild<brelmojishi>(Rect{50, 34, 200, 60});
    }
};

GameStatic<std::unique_ptr<PublisherStart>> s_gate{"PublisherStart::gate"};

}  // namespace

DesktopHost& InstallDesktopPublisher() {
    auto& slot = HostSlot();
    // The assignment destroys any earlier host, so HostBridge must get the new pointer straight
    // after, before anything calls Invoke.
    slot = std::make_unique<DesktopHost>(DesktopHostConfig::Load(Paths::DataDir()));
    HostBridge::Install(slot.get());
    BrelmoADS::Instance();  // the receivers of the host's messages exist from the start
    BrelmoPayAndroidBridge::Instance();
    BrelmoStartup::InstallReceiver();
    brelmoiphonex::Install();
    s_gate = std::make_unique<PublisherStart>();
    // s_gate keeps ownership; the shell gets only the pointer, so the object must stay in the slot
    // while it is installed.
    PublisherGate::Install(s_gate.get().get());
    // Without a running engine there is no root to attach to. The overlay and the share component
    // are then left out, and PublisherStart::Share relies on its null check.
    if (Engine::Running()) {
        Engine::Get().PersistentRoot().AddChild<DesktopHostOverlay>();
        Engine::Get().PersistentRoot().AddChild<SocialCI>();
    }
    // A scene may place the ad service's object.
    MapTypeRegistry::Register("AdmobManager", [](const MapObjectData&) -> std::unique_ptr<GameObject> {
        return std::make_unique<AdmobManager>();
    });
    return *slot;
}

DesktopHost* InstalledDesktopHost() {
    return HostSlot().get();
}

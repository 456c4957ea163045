#include "game/publisher/DesktopHost.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "game/publisher/BrelmoADS.h"

std::string DesktopHost::Call(std::string_view operation, const std::vector<std::string>& args) {
    m_calls.push_back({std::string(operation), args});
    const bool yes = !args.empty() && args[0] == "true";
    if (operation == "readyVideoAdIsReady" || operation == "intersAdIsReady") return "true";
    if (operation == "readyVideoAdReady" || operation == "intersAdReady") return {};
    if (operation == "readyVideoAdShow") {
        if (yes && m_overlay == Overlay::None) {
            m_overlay = Overlay::RewardVideo;
            m_videoLeft = kVideoSeconds;
        }
        return {};
    }
    if (operation == "intersAdShow" || operation == "prads") {
        if (yes && m_overlay == Overlay::None) m_overlay = Overlay::Interstitial;
        return {};
    }
    if (operation == "bannerShow" || operation == "bannerClose" || operation == "bannerClick") {
        return {};  // no banner on the desktop
    }
    Log::Info("desktop host: \"{}\" is not offered on the desktop", operation);
    return {};
}

void DesktopHost::Update(float dt) {
    if (m_overlay != Overlay::RewardVideo) return;
    m_videoLeft -= dt;
    if (m_videoLeft <= 0.0f) {
        m_overlay = Overlay::None;
        m_videoLeft = 0.0f;
        ReportVideoReward();
    }
}

void DesktopHost::CloseOverlay() {
    if (m_overlay == Overlay::RewardVideo) Log::Info("desktop host: video closed early, no reward");
    m_overlay = Overlay::None;
    m_videoLeft = 0.0f;
}

int DesktopHost::VideoSecondsLeft() const {
    return m_overlay == Overlay::RewardVideo ? static_cast<int>(std::ceil(m_videoLeft)) : 0;
}

int DesktopHost::CountCalls(std::string_view operation, std::string_view firstArg) const {
    int n = 0;
    for (const CallRecord& c : m_calls) {
        if (c.operation != operation) continue;
        if (!firstArg.empty() && (c.args.empty() || c.args[0] != firstArg)) continue;
        ++n;
    }
    return n;
}

void DesktopHost::ReportVideoReward() {
    // Like the phone's service, the answer arrives between frames.
    MainThreadQueue::Instance().Post([] {
        HostBridge::SendMessage(BrelmoADS::kObjectName, "SendToAndroidMovieReward", BrelmoADS::kHostSuccess);
    });
}

/*
 * Carries advert requests to the host and its answers back to the game. The constructor registers
 * a receiver, OnHostMessage picks the handler by method name, and the handler calls the stored
 * callback. Video reports pass the reward check first, while interstitial reports are forwarded
 * unchanged. Callbacks stay stored after use, so a later show without a callback reports to the
 * earlier one.
 */
#include "game/publisher/BrelmoADS.h"

#include <memory>

#include "engine/Log.h"
#include "game/publisher/HostBridge.h"
#include "game/shell/GameStatic.h"

namespace {

GameStatic<std::unique_ptr<BrelmoADS>> s_instance{"BrelmoADS::instance"};

std::unique_ptr<BrelmoADS>& Slot() {
    return s_instance;
}

const char* BoolText(bool b) {
    return b ? "true" : "false";
}

}  // namespace

BrelmoADS& BrelmoADS::Instance() {
    auto& slot = Slot();
    // Creating the object also registers its receiver, so host messages have nowhere to go here
    // before the first Instance call.
    if (!slot) slot.reset(new BrelmoADS());
    return *slot;
}

BrelmoADS::BrelmoADS() {
    // The receiver keeps a raw this pointer, so the object must stay at one address; the
    // unique_ptr in the slot provides that.
    HostBridge::SetReceiver(kObjectName, [this](const std::string& method, const std::string& message) {
        OnHostMessage(method, message);
    });
}

void BrelmoADS::OnHostMessage(const std::string& method, const std::string& message) {
    if (method == "ReadyVideoAdCallBack") {
        ReadyVideoAdCallBack(message);
    } else if (method == "InterstitialAdCallBack") {
        InterstitialAdCallBack(message);
    } else if (method == "SendToAndroidMovieReward") {
        SendToAndroidMovieReward(message);
    } else {
        Log::Info("ads: unknown message {}(\"{}\")", method, message);
    }
}

void BrelmoADS::ReadyVideoAdReady() {
    HostBridge::Invoke("readyVideoAdReady");
}
void BrelmoADS::IntersAdReady() {
    HostBridge::Invoke("intersAdReady");
}
bool BrelmoADS::ReadyVideoAdIsReady() {
    // Any answer other than the exact text "true", an empty one included, counts as not ready.
    return HostBridge::Invoke("readyVideoAdIsReady") == "true";
}
bool BrelmoADS::IntersAdIsReady() {
    return HostBridge::Invoke("intersAdIsReady") == "true";
}
void BrelmoADS::DoPRADS() {
    HostBridge::Invoke("prads", {"true"});
}

void BrelmoADS::ReadyVideoAdShow(bool show, Callback callback) {
    // Stored before the host is called, so a report that arrives during Invoke already finds it.
    if (callback) m_videoCallback = std::move(callback);
    HostBridge::Invoke("readyVideoAdShow", {BoolText(show)});
}

void BrelmoADS::IntersAdShow(bool show, Callback callback) {
    if (callback) m_intersCallback = std::move(callback);
    HostBridge::Invoke("intersAdShow", {BoolText(show)});
}

void BrelmoADS::ReadyVideoAdCallBack(const std::string& message) {
    Log::Info("ads: video callback \"{}\"", message);
    // Only a finished video pays: every other report (closed, failed, not ready) is
    // dropped here, so no caller can grant a reward on it.
    if (!IsRewardMessage(message)) return;
    if (m_videoCallback) {
        Callback cb = m_videoCallback;  // the callback may start another video
        cb(message);
    }
}

void BrelmoADS::InterstitialAdCallBack(const std::string& message) {
    if (m_intersCallback) {
        // Called through a copy, because assigning a new m_intersCallback from inside the callback
        // would destroy the function while it runs.
        Callback cb = m_intersCallback;
        cb(message);
    }
}

void BrelmoADS::SendToAndroidMovieReward(const std::string& message) {
    // Translates the host's own success word into the reward token, so this route passes the same
    // check as a direct video report. Other words are dropped without a log line.
    if (message == kHostSuccess) ReadyVideoAdCallBack(kRewardMessage);
}

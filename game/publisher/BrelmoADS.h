#pragma once

#include <functional>
#include <string>

// The game's side of the ad service: rewarded videos, interstitials and the preloads,
// called by operation name on the host (HostBridge). It receives the host's messages as the
// object "brelmoandroidtogameads".
//
// A finished rewarded video is reported by exactly one reward message. The stored video
// callback receives only that message (any other report of the host is dropped), and
// callers still grant only when IsRewardMessage() holds for what they receive.
class BrelmoADS {
public:
    static constexpr const char* kObjectName = "brelmoandroidtogameads";
    // The reward token a callback receives for a finished video.
    static constexpr const char* kRewardMessage = "AggregationVideoAdCanSendReward";
    // What the host reports for a finished video.
    static constexpr const char* kHostSuccess = "BRELMOSUCCESS";

    using Callback = std::function<void(const std::string& message)>;

    // The one bridge, made on first use; it survives scene changes.
    static BrelmoADS& Instance();

    static bool IsRewardMessage(const std::string& message) { return message == kRewardMessage; }

    void ReadyVideoAdReady();
    void IntersAdReady();
    bool ReadyVideoAdIsReady();
    bool IntersAdIsReady();
    void DoPRADS();

    // Passes `show` to the host. A non-empty callback replaces the stored one.
    void ReadyVideoAdShow(bool show, Callback callback);
    void IntersAdShow(bool show, Callback callback);

    // Messages from the host. The video callback is called for the reward token only.
    void ReadyVideoAdCallBack(const std::string& message);
    void InterstitialAdCallBack(const std::string& message);
    // Only the host's success report becomes the reward token.
    void SendToAndroidMovieReward(const std::string& message);

private:
    BrelmoADS();
    void OnHostMessage(const std::string& method, const std::string& message);

    Callback m_videoCallback;
    Callback m_intersCallback;
};

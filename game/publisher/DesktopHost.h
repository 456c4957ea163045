#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/publisher/HostBridge.h"

// The host of the publisher services that ships with the desktop game: honest stand-ins,
// each labelled on screen as such.
//  - A rewarded video is a countdown overlay of kVideoSeconds. Watched to the end it reports
//    the success message once and closes; closed early it reports nothing.
//  - An interstitial (and the promotional advert) is an overlay the player closes.
//  - The banner stays off on the desktop.
// Every call is recorded, so tests can see what the game asked for.
class DesktopHost : public HostBridge {
public:
    static constexpr float kVideoSeconds = 5.0f;

    struct CallRecord {
        std::string operation;
        std::vector<std::string> args;
    };

    enum class Overlay { None, RewardVideo, Interstitial };

    std::string Call(std::string_view operation, const std::vector<std::string>& args) override;

    // Advances the video's countdown by `dt` seconds (once per frame).
    void Update(float dt);
    // The overlay's close control: ends an interstitial, or abandons a video unrewarded.
    void CloseOverlay();

    Overlay ShownOverlay() const { return m_overlay; }
    // Whole seconds left on the video's countdown, as shown (rounded up).
    int VideoSecondsLeft() const;

    const std::vector<CallRecord>& Calls() const { return m_calls; }
    int CountCalls(std::string_view operation, std::string_view firstArg = {}) const;
    void ClearCalls() { m_calls.clear(); }

private:
    void ReportVideoReward();

    std::vector<CallRecord> m_calls;
    Overlay m_overlay = Overlay::None;
    float m_videoLeft = 0.0f;
};

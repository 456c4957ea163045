#pragma once

#include <cstdint>
#include <string>

#include "engine/UIButton.h"

// The reward-video button with a cooldown: one video every 30 minutes of real time (kept
// across restarts in the setting "brelmoadvwait", Unix seconds as decimal text). Its label
// counts the wait down ("00:" + minutes + ":" + seconds, not zero-filled) and reads "观看"
// once a video may play. A finished video pays two crystals and this life's video bonus.
class brelmojishi : public UIButton {
public:
    static constexpr const char* kWaitKey = "brelmoadvwait";
    static constexpr std::int64_t kCooldownSeconds = 1800;
    static constexpr int kRewardCrystals = 2;
    // The label while no video can be shown (none offered on this build or right now).
    static constexpr const char* kNoVideoLabel = "暂无视频";

    explicit brelmojishi(Rect area = {0, 0, 200, 70});

    // The button: plays a video when the cooldown is over.
    void movie();
    void Update() override;

    // Seconds until a video may play (0: now).
    static std::int64_t SecondsLeft(std::int64_t now);
    static std::string LabelFor(std::int64_t secondsLeft);
};

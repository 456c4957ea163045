/*
 * Offers a rewarded video and enforces its wait. Update asks SecondsLeft and the advert service
 * each frame to set the label and whether the button can be pressed; movie starts the video, and
 * its reward message stores the time from which the next wait runs.
 */
#include "game/publisher/brelmojishi.h"

#include <charconv>

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "game/publisher/BrelmoADS.h"
#include "game/shell/Header.h"
#include "game/shell/RewardFx.h"
#include "game/shell/SaveData.h"

brelmojishi::brelmojishi(Rect area) : UIButton("brelmojishi", area, "观看") {
    onClick = [this] { movie(); };
}

std::int64_t brelmojishi::SecondsLeft(std::int64_t now) {
    const std::string stored = SettingsStore::Current().GetString(kWaitKey);
    if (stored.empty()) return 0;
    std::int64_t at = 0;
    const auto [end, ec] = std::from_chars(stored.data(), stored.data() + stored.size(), at);
    // The whole text must be a number: "12x" is refused as well as "x".
    if (ec != std::errc{} || end != stored.data() + stored.size()) {
        Log::Warn("ads: unreadable video wait \"{}\"; a video may play", stored);
        return 0;
    }
    // Stored 1000 and now 1900 give 1000 + 1800 - 1900 = 900 seconds.
    const std::int64_t left = at + kCooldownSeconds - now;
    return left > 0 ? left : 0;
}

std::string brelmojishi::LabelFor(std::int64_t secondsLeft) {
    if (secondsLeft <= 0) return "观看";
    // 65 seconds read "00:1:5".
    return "00:" + std::to_string(secondsLeft / 60) + ":" + std::to_string(secondsLeft % 60);
}

void brelmojishi::Update() {
    const std::int64_t left = SecondsLeft(Time::UnixSeconds());
    // Pressable only when a video can play now; otherwise the label says why.
    const bool ready = left <= 0 && BrelmoADS::Instance().ReadyVideoAdIsReady();
    interactable = ready;
    SetLabel(left > 0 || ready ? LabelFor(left) : std::string(kNoVideoLabel));
}

void brelmojishi::movie() {
    if (SecondsLeft(Time::UnixSeconds()) > 0) return;
    // The callback captures nothing, so it does not depend on this button still existing when the
    // video ends. The wait starts at the reward message, so a video without one costs no wait.
    BrelmoADS::Instance().ReadyVideoAdShow(true, [](const std::string& message) {
        if (!BrelmoADS::IsRewardMessage(message)) return;
        SettingsStore::Current().SetString(kWaitKey, std::to_string(Time::UnixSeconds()));
        SaveData& save = SaveData::Instance();
        save.AddCrystal(kRewardCrystals);
        save.dougaGetBoolInt = 1;
        save.Save();
        RewardFx::Tell("视频看完了，获得了<color=cyan>" + std::to_string(kRewardCrystals) +
                       "</color>个水晶！");
    });
}

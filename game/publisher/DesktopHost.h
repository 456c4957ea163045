#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/FileOffer.h"
#include "game/publisher/HostBridge.h"

// How the desktop host behaves, read from one JSON file in the user's data folder
// (kFileName). Every key is optional:
//   "pack"           the package name the configuration reports ("com.brelmodev.Vorlane")
//   "sandbox"        true: the store confirms purchases without charging (makers, tests)
//   "sandboxAnswer"  what the sandbox store answers a purchase: "SUCCESS" (default),
//                    "FAILED" or "DEFERRED"
//   "prices"         {product id: price text} the sandbox store reports
//   "videoAvailable" false: no rewarded video is ready (default true)
//   "banner"         {"url", "title", "des"}: the banner the game draws (https image)
// A file that is missing leaves the defaults; one that fails to parse too, with a log line.
// By default the desktop sells nothing: no prices, purchases not available.
struct DesktopHostConfig {
    static constexpr const char* kFileName = "publisher.json";

    std::string pack = "com.brelmodev.Vorlane";
    bool sandbox = false;
    std::string sandboxAnswer = "SUCCESS";
    std::map<std::string, std::string> prices;
    bool videoAvailable = true;
    std::optional<std::string> bannerJson;  // the banner data as the game reads it

    // Reads a configuration text; false, with a reason, when it is not a JSON object.
    static bool FromJson(const std::string& text, DesktopHostConfig& out, std::string* error);
    // The file in `dataDir`, or the defaults (logged when the file is unreadable).
    static DesktopHostConfig Load(const std::filesystem::path& dataDir);
};

// The host of the publisher services that ships with the desktop game: honest stand-ins,
// each labelled on screen as such.
//  - A rewarded video is a countdown overlay of kVideoSeconds. Watched to the end it reports
//    the success message once and closes; closed early it reports nothing.
//  - An interstitial (and the promotional advert) is an overlay the player closes.
//  - The privacy notice is an overlay; closing it tells the game it was read.
//  - The store sells nothing unless the sandbox is on; the sandbox confirms without charging.
//  - Sharing offers the picture and the text to the player (engine/FileOffer.h): on the
//    desktop new files in the pictures folder (or the data folder) and the text on the
//    clipboard, in the browser the share sheet or a download; the notice says what happened.
// Every call that asks the host to do something is recorded, so tests can see what the game
// asked for (readiness questions are not).
class DesktopHost : public HostBridge {
public:
    static constexpr float kVideoSeconds = 5.0f;
    // Where the game hears that the privacy notice was closed.
    static constexpr const char* kCoreObject = "brelmoandroidtogamecore";

    struct CallRecord {
        std::string operation;
        std::vector<std::string> args;
    };

    enum class Overlay { None, RewardVideo, Interstitial, Privacy, Notice };

    DesktopHost();
    explicit DesktopHost(DesktopHostConfig config);

    std::string Call(std::string_view operation, const std::vector<std::string>& args) override;

    // Advances the video's countdown by `dt` seconds (once per frame).
    void Update(float dt);
    // The overlay's close control: ends an interstitial, a notice or the privacy notice, or
    // abandons a video unrewarded.
    void CloseOverlay();
    // Takes the privacy notice away unread (the title it stood on has gone).
    void DropPrivacy();

    Overlay ShownOverlay() const { return m_overlay; }
    // The title and text of the privacy notice or the notice shown.
    const std::string& OverlayTitle() const { return m_title; }
    const std::string& OverlayText() const { return m_text; }
    // Whole seconds left on the video's countdown, as shown (rounded up).
    int VideoSecondsLeft() const;

    const DesktopHostConfig& Config() const { return m_config; }
    void Configure(DesktopHostConfig config);

    // Sends the last purchase answer again (a store that reports one success twice).
    void RepeatLastPurchaseAnswer();
    // Reports restored transactions, as a store does after a reinstall.
    void ReportRestored();

    // What the last share wrote (empty before one).
    const std::filesystem::path& LastSharedPicture() const { return m_sharedPicture; }
    const std::filesystem::path& LastSharedText() const { return m_sharedText; }
    // The user's pictures folder (XDG), or the data folder when it has none.
    static std::filesystem::path PicturesDir();

    const std::vector<CallRecord>& Calls() const { return m_calls; }
    int CountCalls(std::string_view operation, std::string_view firstArg = {}) const;
    void ClearCalls() { m_calls.clear(); }

private:
    void ReportVideoReward();
    void ShowNotice(std::string title, std::string text);
    void AnswerPrices(const std::string& method, bool restore);
    void Purchase(const std::string& productJson);
    void Share(const std::vector<std::string>& args);
    // The notice's title and text for what became of a share (`picture`: there was one to
    // give; `folder`: where the desktop put the files).
    static std::pair<std::string, std::string> ShareNotice(const FileOffer::Result& r, bool picture,
                                                           const std::filesystem::path& folder);

    DesktopHostConfig m_config;
    std::vector<CallRecord> m_calls;
    Overlay m_overlay = Overlay::None;
    float m_videoLeft = 0.0f;
    std::string m_title;
    std::string m_text;
    std::string m_lastPurchaseAnswer;
    std::filesystem::path m_sharedPicture;
    std::filesystem::path m_sharedText;
    // A share's answer may come frames later (the browser's share sheet): it is dropped when
    // this host has gone by then.
    std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Math.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/Widget.h"
#include "game/shell/GameStatic.h"

// The banner advert the game draws at the bottom centre of a scene that has the ad
// service's object: a black strip with the advert's picture on the left (touching it
// closes the banner, marked "X 广告"), its title and a two-line description, and the
// install picture on the right (touching it reports a click and closes). What it shows
// comes from the settings key "bannerData", a JSON object {"url", "title", "des"}; the
// picture is fetched from `url`, only over https, at most kMaxImageBytes and within
// kFetchTimeoutMs, and must be a picture of more than 100 bytes. It refreshes every 300 s,
// or 10 s after a failure; once shown it tells the host "bannerShow".
class BrelmoBanner : public UICanvas {
public:
    static constexpr const char* kDataKey = "bannerData";
    static constexpr float kRefreshSeconds = 300.0f;
    static constexpr float kRetrySeconds = 10.0f;
    static constexpr std::size_t kMinImageBytes = 100;  // a picture must be larger than this
    static constexpr std::size_t kMaxImageBytes = 512 * 1024;
    static constexpr long kFetchTimeoutMs = 5000;
    static constexpr int kSortOrder = 500;  // over the game's canvas, under the host's overlay

    // Fetches the bytes at an https address; `done` runs on the main thread with the bytes,
    // or nullopt and why. Tests install one that serves local data.
    using Done = std::function<void(std::optional<std::string> bytes, std::string error)>;
    using Fetcher = std::function<void(const std::string& url, Done done)>;
    static inline GameStatic<Fetcher> s_fetcher{"BrelmoBanner::s_fetcher"};

    // Height of the banner on a screen of `width` x `height`: height - 1.25 width, or
    // width x 5/32 when that is negative or larger; its width is 6.4 times its height.
    static Vec2 BannerSize(float width, float height);

    BrelmoBanner();
    ~BrelmoBanner() override;

    Widget* strip = nullptr;          // the whole banner, hidden until a picture came
    UIButton* closeSquare = nullptr;  // the advert's picture: closes
    UIButton* clickSquare = nullptr;  // the install picture: click, then close
    UIText* titleText = nullptr;
    UIText* desText = nullptr;

    void Start() override;
    // Reads the banner data and fetches its picture now.
    void Refresh();
    bool Showing() const;

private:
    void Succeeded(const std::string& bytes);
    void Failed(const std::string& why);
    void Schedule(float seconds);
    void Close(bool clicked);

    std::uint64_t m_refreshTask = 0;
    int m_fetches = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // answers may outlive the banner
};

#pragma once

#include <optional>
#include <string>

#include "engine/GameObject.h"

// The share component: from the results of a life the player shares a screenshot with a
// line of text through the host's share service. It lives on the persistent root.
class SocialCI : public GameObject {
public:
    // The game's short link and the base of its page (the page is base + package + "/").
    static constexpr const char* kShortLink = "https://vorlane.brelmodev.com/s";
    static constexpr const char* kGamePageBase = "https://vorlane.brelmodev.com/game/";
    static constexpr const char* kImageName = "image.png";

    SocialCI();

    std::string text;
    std::string URL;

    // The one component (nullptr before the publisher layer is installed).
    static SocialCI* Instance();

    // Captures the screen at the end of this frame into the data folder's image.png, sets
    // the text from the hero's level, waits a second and shares.
    void share();
    // The share text for a hero of `level`.
    static std::string ShareText(int level);
    // Reads the picture at `imagePath` (an empty image when it is missing or not a PNG),
    // then calls the host's "doShare" with the text, the address (the game's page when
    // `url` is none) and the picture as Base64.
    void ShareApplication(const std::string& shareText, const std::optional<std::string>& url,
                          const std::string& imagePath);

    bool Busy() const { return m_busy; }

private:
    bool m_busy = false;
};

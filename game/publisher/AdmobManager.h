#pragma once

#include "engine/GameObject.h"

// The ad service's scene object (heaven, the ranking): when created it preloads a video
// and an interstitial and starts the banner the game draws (BrelmoBanner); scenes ask it
// for their interstitials.
class AdmobManager : public GameObject {
public:
    AdmobManager();

    void Awake() override;
    void IntersAdShow();

    // The scene's manager, if it has one.
    static AdmobManager* Find();

    class BrelmoBanner* Banner() const {
        return m_banner;
    }

private:
    class BrelmoBanner* m_banner = nullptr;
};

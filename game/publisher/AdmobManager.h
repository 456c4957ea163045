#pragma once

#include "engine/GameObject.h"

// The ad service's scene object (heaven, the ranking): when created it preloads a video
// and an interstitial and starts the banner (which stays off on the desktop); scenes ask
// it for their interstitials.
class AdmobManager : public GameObject {
public:
    AdmobManager();

    void Awake() override;
    void IntersAdShow();

    // The scene's manager, if it has one.
    static AdmobManager* Find();
};

#pragma once

#include "engine/UIButton.h"
#include "engine/UIText.h"
#include "engine/Widget.h"

class DesktopHost;

// What the desktop host shows: the rewarded video's countdown and the interstitial, each
// clearly labelled as a stand-in for an advertisement, over everything else; the notices of
// the host (a share, a video that is not ready); and the privacy notice, a card over the
// title that leaves its buttons free. It also runs the host's clock once per frame.
class DesktopHostOverlay : public UICanvas {
public:
    static constexpr int kSortOrder = 1000;

    DesktopHostOverlay();

    UIText* label = nullptr;    // "广告（演示）"
    UIText* message = nullptr;  // what the stand-in is, and the countdown
    UIButton* closeButton = nullptr;

    void Update() override;

private:
    void Refresh();
    void Layout(Rect box, bool modal);
    class UIImage* frame = nullptr;
    Widget* m_box = nullptr;
};

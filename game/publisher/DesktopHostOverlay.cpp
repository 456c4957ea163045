/*
 * Draws the desktop host's overlay state with one set of widgets that is rearranged for each kind.
 * Once per frame Update advances the host's countdown, then Refresh reads the state and sets
 * layout, texts and visibility from it. The close button changes the host, not the widgets, and
 * calls Refresh to show the result. No overlay state is kept here, so the host stays the single
 * source.
 */
#include "game/publisher/DesktopHostOverlay.h"

#include "engine/Engine.h"
#include "engine/Sprites.h"
#include "engine/Time.h"
#include "engine/UIImage.h"
#include "game/publisher/DesktopHost.h"
#include "game/publisher/PublisherInstall.h"

namespace {

// Both boxes are x, y, width, height: this one ends at 140 + 680 = 820, the card below at 40 + 540
// = 580.
constexpr Rect kBox{30, 140, 480, 680};
// The privacy notice leaves the title's buttons free: a card over its upper part.
constexpr Rect kCardBox{30, 40, 480, 540};

}  // namespace

DesktopHostOverlay::DesktopHostOverlay() : UICanvas("HostOverlay") {
    sortOrder = kSortOrder;
    m_box = AddChild<Widget>("box", Rect{0, 0, kCanvasWidth, kCanvasHeight});
    m_box->color = Color{0, 0, 0, 200};
    m_box->raycastTarget = true;  // nothing behind the advert takes touches
    frame = m_box->AddChild<UIImage>("frame", kBox, Color{30, 30, 50, 255});
    frame->sprite = Sprites::Load("UI/panel");
    label = m_box->AddChild<UIText>("label", Rect{kBox.x, kBox.y + 20, kBox.w, 40}, "广告（演示）", 28);
    label->align = TextAlign::Center;
    label->textColor = Color{255, 200, 80, 255};
    message =
        m_box->AddChild<UIText>("message", Rect{kBox.x + 20, kBox.y + 80, kBox.w - 40, kBox.h - 190}, "", 22);
    message->align = TextAlign::Center;
    closeButton = m_box->AddChild<UIButton>("closeButton", Rect{kBox.x + 120, kBox.y + kBox.h - 100, 240, 72},
                                            "关闭", [this] {
                                                // Looked up at each press rather than stored, since
                                                // there may be no desktop host installed.
                                                if (DesktopHost* host = InstalledDesktopHost())
                                                    host->CloseOverlay();
                                                Refresh();
                                            });
    closeButton->sprite = Sprites::Load("UI/button");
    m_box->SetActive(false);
}

// Everything is placed relative to the box. For kBox the message runs from 220 to 710 and the
// button starts at 720, which leaves a gap of 10.
void DesktopHostOverlay::Layout(Rect box, bool modal) {
    m_box->color = modal ? Color{0, 0, 0, 200} : Color::Clear();
    m_box->raycastTarget = modal;  // a modal overlay lets nothing behind it take touches
    frame->rect = box;
    // The panel takes touches even when the rest of the screen does not, so a press on the card
    // stops there.
    frame->raycastTarget = true;
    label->rect = Rect{box.x, box.y + 20, box.w, 40};
    message->rect = Rect{box.x + 20, box.y + 80, box.w - 40, box.h - 190};
    closeButton->rect = Rect{box.x + 120, box.y + box.h - 100, 240, 72};
}

void DesktopHostOverlay::Update() {
    // The clock moves first, so Refresh shows this frame's seconds and hides a video that has just
    // ended.
    if (DesktopHost* host = InstalledDesktopHost()) host->Update(Time::DeltaTime());
    Refresh();
}

void DesktopHostOverlay::Refresh() {
    DesktopHost* host = InstalledDesktopHost();
    // A missing host reads as None, so the cases below that use `host` are reached only when it
    // exists.
    auto shown = host ? host->ShownOverlay() : DesktopHost::Overlay::None;
    // A notice the player left unread goes with the title; it shows again at the next start.
    if (shown == DesktopHost::Overlay::Privacy && !Engine::FindWidget("TitleCanvas")) {
        host->DropPrivacy();
        shown = DesktopHost::Overlay::None;
    }
    Layout(shown == DesktopHost::Overlay::Privacy ? kCardBox : kBox, shown != DesktopHost::Overlay::Privacy);
    switch (shown) {
        case DesktopHost::Overlay::None:
            m_box->SetActive(false);
            // Returns early so that the SetActive(true) after the switch does not show the box
            // again.
            return;
        case DesktopHost::Overlay::RewardVideo:
            label->SetText("广告（演示）");
            message->SetText("奖励视频（演示，不是真的广告）\n看完即可获得奖励\n剩余 " +
                             std::to_string(host->VideoSecondsLeft()) + " 秒");
            closeButton->SetLabel("关闭（无奖励）");
            break;
        case DesktopHost::Overlay::Interstitial:
            label->SetText("广告（演示）");
            message->SetText("插页广告（演示，不是真的广告）");
            closeButton->SetLabel("关闭");
            break;
        case DesktopHost::Overlay::Privacy:
            label->SetText(host->OverlayTitle());
            message->SetText(host->OverlayText());
            closeButton->SetLabel("我已阅读");
            break;
        case DesktopHost::Overlay::Notice:
            label->SetText(host->OverlayTitle());
            message->SetText(host->OverlayText());
            closeButton->SetLabel("关闭");
            break;
    }
    // Shown last, once the texts fit the current overlay.
    m_box->SetActive(true);
}

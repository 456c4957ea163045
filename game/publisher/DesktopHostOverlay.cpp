#include "game/publisher/DesktopHostOverlay.h"

#include "engine/Sprites.h"
#include "engine/Time.h"
#include "engine/UIImage.h"
#include "game/publisher/DesktopHost.h"
#include "game/publisher/PublisherInstall.h"

namespace {

constexpr Rect kBox{30, 140, 480, 680};

}  // namespace

DesktopHostOverlay::DesktopHostOverlay() : UICanvas("HostOverlay") {
    sortOrder = kSortOrder;
    m_box = AddChild<Widget>("box", Rect{0, 0, kCanvasWidth, kCanvasHeight});
    m_box->color = Color{0, 0, 0, 200};
    m_box->raycastTarget = true;  // nothing behind the advert takes touches
    auto* frame = m_box->AddChild<UIImage>("frame", kBox, Color{30, 30, 50, 255});
    frame->sprite = Sprites::Load("UI/panel");
    label = m_box->AddChild<UIText>("label", Rect{kBox.x, kBox.y + 20, kBox.w, 40}, "广告（演示）", 28);
    label->align = TextAlign::Center;
    label->textColor = Color{255, 200, 80, 255};
    message =
        m_box->AddChild<UIText>("message", Rect{kBox.x + 20, kBox.y + 80, kBox.w - 40, kBox.h - 190}, "", 22);
    message->align = TextAlign::Center;
    closeButton = m_box->AddChild<UIButton>("closeButton", Rect{kBox.x + 120, kBox.y + kBox.h - 100, 240, 72},
                                            "关闭", [this] {
                                                if (DesktopHost* host = InstalledDesktopHost())
                                                    host->CloseOverlay();
                                                Refresh();
                                            });
    closeButton->sprite = Sprites::Load("UI/button");
    m_box->SetActive(false);
}

void DesktopHostOverlay::Update() {
    if (DesktopHost* host = InstalledDesktopHost()) host->Update(Time::DeltaTime());
    Refresh();
}

void DesktopHostOverlay::Refresh() {
    DesktopHost* host = InstalledDesktopHost();
    const auto shown = host ? host->ShownOverlay() : DesktopHost::Overlay::None;
    switch (shown) {
        case DesktopHost::Overlay::None:
            m_box->SetActive(false);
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
    m_box->SetActive(true);
}

/*
 * Builds the main menu, whose buttons lead to the status, equipment, other world, shop and option
 * panels. The first two are opened through PanelHost, the other three through CommonCanvas. The
 * constructor makes the widgets once, while Init reads the save at each opening to decide whether
 * the other world is available.
 */
#include "game/building/MenuPanel.h"

#include "engine/Log.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/building/SoubiPanels.h"
#include "game/building/StatusPanel.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/IPCheck.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/SoundManager.h"

namespace {
// Placed on the canvas, while the buttons are placed relative to this box: 40 in from the left and
// 320 wide centres them in its 400.
constexpr Rect kBox{70, 180, 400, 600};

void Click() {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(0);
}
}  // namespace

MenuPanel::MenuPanel() : PanelParent("menuPanel") {
    color = Color{0, 0, 0, 120};
    auto* box = AddChild<UIImage>("box", kBox, Color{25, 35, 70, 245});
    ShellStyle::Frame(*box);
    auto* title = box->AddChild<UIText>("title", Rect{0, 14, kBox.w, 40}, "菜单", 30);
    title->align = TextAlign::Center;
    statusButton = box->AddChild<UIButton>("statusButton", Rect{40, 70, 320, 60}, "能力值",
                                           [this] { OpenStatusPanel(); });
    soubiButton = box->AddChild<UIButton>("soubiButton", Rect{40, 140, 320, 60}, "装备",
                                          [this] { OpenSoubiStatusPanel(); });
    // The canvas is looked up at the press, not when the menu is built. Without one, the press
    // does nothing.
    isekaiButton = box->AddChild<UIButton>("isekaiButton", Rect{40, 210, 320, 60}, "异世界", [] {
        if (CommonCanvas::s_CommonCanvas) CommonCanvas::s_CommonCanvas->OpenIsekaiPanel();
    });
    // Fills the strip between this button, which ends at 270, and the shop button at 310. The 300
    // is written into the text, so a change to ISEKAI_LIMIT has to be made here as well.
    limitText = box->AddChild<UIText>("limitText", Rect{40, 272, 320, 30}, "最高等级达到300后开放", 18);
    limitText->align = TextAlign::Center;
    shopButton = box->AddChild<UIButton>("shopButton", Rect{40, 310, 320, 60}, "商店", [] {
        if (CommonCanvas::s_CommonCanvas) CommonCanvas::s_CommonCanvas->OpenShopPanel();
    });
    optionButton = box->AddChild<UIButton>("optionButton", Rect{40, 380, 320, 60}, "设置", [] {
        if (CommonCanvas::s_CommonCanvas) CommonCanvas::s_CommonCanvas->OpenOptionPanel();
    });
    auto* closeButton =
        box->AddChild<UIButton>("closeButton", Rect{40, 510, 320, 60}, "关闭", [this] { SelfClose(); });
    for (UIButton* b : {statusButton, soubiButton, isekaiButton, shopButton, optionButton, closeButton})
        ShellStyle::Button(*b);
}

void MenuPanel::Init() {
    // The test uses the highest level on record, and reaching the limit exactly is enough to
    // unlock. The button and the hint are set from the same flag, so the hint shows just when the
    // button is locked.
    const bool locked = SaveData::Instance().playerSaveData.maxLevel < ISEKAI_LIMIT;
    isekaiButton->interactable = !locked;
    limitText->SetActive(locked);
    IPCheck::CheckIP(*shopButton);
    PanelParent::Init();
}

void MenuPanel::SelfClose() {
    PanelParent::SelfClose();
}

// Opens the panel without closing the menu here.
void MenuPanel::OpenStatusPanel() {
    Click();
    PanelHost::Open<StatusPanel>();
}

void MenuPanel::OpenSoubiStatusPanel() {
    Click();
    PanelHost::Open<SoubiStatusPanel>();
}

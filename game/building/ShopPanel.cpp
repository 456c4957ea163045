/*
 * Sells crystal packs and pays a crystal for a watched video. Prices and purchase results reach
 * the panel through shared statics: the price table waits in maplist until Update writes it into
 * the rows, and the purchase notice waits in NewKakinManager::s_notice until Update or PressKakin
 * copies it to the screen. Init clears the old notice and asks the bridge what the store can do,
 * which decides whether the buy buttons work. The video reward goes directly to the save.
 */
#include "game/building/ShopPanel.h"

#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/publisher/BrelmoADS.h"
#include "game/publisher/NewKakinManager.h"
#include "game/shell/Header.h"
#include "game/shell/RewardFx.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"

// A pack is known by its position: the same index picks its product id here, its name in
// kPackNames, its price text and its button, and is passed to PressKakin. Reordering one list
// means reordering the others.
const std::array<const char*, ShopPanel::kPackCount> ShopPanel::kProductIds = {
    NewKakinManager::kPacks[0].productId, NewKakinManager::kPacks[1].productId,
    NewKakinManager::kPacks[2].productId, NewKakinManager::kPacks[3].productId,
    NewKakinManager::kPacks[4].productId,
};

namespace {
constexpr Rect kBox{40, 120, 460, 720};
const char* const kPackNames[ShopPanel::kPackCount] = {"水晶 ×10", "水晶 ×33", "水晶 ×120", "水晶 ×333",
                                                       "水晶 ×777"};
}  // namespace

ShopPanel::ShopPanel() : PanelParent("shopPanel") {
    color = Color{0, 0, 0, 160};
    auto* box = AddChild<UIImage>("box", kBox, Color{25, 35, 70, 245});
    ShellStyle::Panel(*box);
    auto* title = box->AddChild<UIText>("title", Rect{0, 14, kBox.w, 40}, "商店", 30);
    title->align = TextAlign::Center;
    for (int i = 0; i < kPackCount; ++i) {
        const auto n = static_cast<std::size_t>(i);
        // Rows are 76 apart and 64 high. The last one, i = 4, starts at 60 + 304 = 364 and ends at
        // 428, just above storeText at 440, so a sixth row would not fit without moving the lines
        // below.
        const float y = 60.0f + static_cast<float>(i) * 76.0f;
        box->AddChild<UIText>("pack" + std::to_string(i), Rect{30, y, 180, 64}, kPackNames[n], 24);
        // Until the store answers with its price table, a pack's price reads as unknown.
        text[n] = box->AddChild<UIText>("price" + std::to_string(i), Rect{210, y, 100, 64}, kNoPrice, 22);
        buyButtons[n] = box->AddChild<UIButton>("buyButton" + std::to_string(i), Rect{320, y + 4, 110, 56},
                                                "购买", [this, i] { PressKakin(i); });
        ShellStyle::Button(*buyButtons[n]);
    }
    storeText = box->AddChild<UIText>("storeText", Rect{20, 440, kBox.w - 40, 40}, "", 20);
    storeText->align = TextAlign::Center;
    storeText->textColor = Color{255, 210, 120, 255};
    noticeText = box->AddChild<UIText>("noticeText", Rect{20, 482, kBox.w - 40, 40}, "", 20);
    noticeText->align = TextAlign::Center;
    movieButton = box->AddChild<UIButton>("movieButton", Rect{30, 530, 400, 70}, "看视频得1个水晶",
                                          [this] { MovieWatch(); });
    auto* close =
        box->AddChild<UIButton>("closeButton", Rect{30, 630, 400, 60}, "关闭", [this] { SelfClose(); });
    ShellStyle::Button(*movieButton);
    ShellStyle::Button(*close);
}

void ShopPanel::Init() {
    // Clearing the shared notice is enough here: the next Update sees that it differs from the
    // text on screen and empties the line.
    NewKakinManager::s_notice = std::string();
    RefreshStore();
    PanelParent::Init();
}

void ShopPanel::RefreshStore() {
    const auto mode = BrelmoPayAndroidBridge::Instance().StoreMode();
    for (UIButton* b : buyButtons) b->interactable = mode != BrelmoPayAndroidBridge::Mode::None;
    switch (mode) {
        case BrelmoPayAndroidBridge::Mode::None:
            storeText->SetText("这个版本不能购买水晶");
            break;
        case BrelmoPayAndroidBridge::Mode::Sandbox:
            storeText->SetText("沙盒模式：购买会直接确认，不会收费");
            break;
        case BrelmoPayAndroidBridge::Mode::Store:
            storeText->SetText("");
            break;
    }
}

void ShopPanel::Update() {
    // The text is set only when the notice has changed. This also picks up a notice that is
    // written some time after PressKakin has returned.
    if (noticeText->GetText() != NewKakinManager::s_notice.get())
        noticeText->SetText(NewKakinManager::s_notice);
    if (!maplist) return;
    ApplyPrices(*maplist);
    maplist.get().reset();
}

void ShopPanel::ApplyPrices(const std::vector<PairData>& table) {
    for (const PairData& pair : table) {
        // Entries without a product id are skipped. A pack that the table does not name keeps the
        // text it already has, either kNoPrice or an earlier price; a value of 6 is shown as 6元.
        if (!pair.key) continue;
        for (std::size_t i = 0; i < kProductIds.size(); ++i) {
            if (*pair.key == kProductIds[i]) text[i]->SetText(pair.value + "元");
        }
    }
}

void ShopPanel::SelfClose() {
    if (Header::s_header) Header::s_header->SetMoneyText();
    PanelParent::SelfClose();
}

// Static, so the callback given to the video needs no pointer to the panel and still works if the
// shop is closed meanwhile. The crystal and the flag are set before one common Save, and other
// messages return without touching the save.
void ShopPanel::MovieReward(const std::string& message) {
    if (!BrelmoADS::IsRewardMessage(message)) return;
    SaveData& save = SaveData::Instance();
    save.AddCrystal(1);
    save.dougaGetBoolInt = 1;
    save.Save();
    RewardFx::Tell("视频看完了，获得了<color=cyan>1</color>个水晶！");
}

void ShopPanel::MovieWatch() {
    BrelmoADS::Instance().ReadyVideoAdShow(true, [](const std::string& message) { MovieReward(message); });
}

void ShopPanel::PressKakin(int index) {
    NewKakinManager::Instance().PressKakin(index);
    noticeText->SetText(NewKakinManager::s_notice);
}

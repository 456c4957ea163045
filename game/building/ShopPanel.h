#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/publisher/BrelmoPayAndroidBridge.h"
#include "game/shell/GameStatic.h"
#include "game/shell/PanelParent.h"

class UIButton;
class UIText;

// The shop: the five crystal packs of the store with the prices the store reported, and a
// rewarded video that pays one crystal. Where the store sells nothing (the desktop build
// without its sandbox) the buy buttons are disabled and the shop says so; in the sandbox it
// says that nothing is charged. The line under the packs tells the outcome of a purchase.
class ShopPanel : public PanelParent {
public:
    static constexpr const char* kPanelName = "ShopPanel";
    static constexpr int kPackCount = 5;
    static const std::array<const char*, kPackCount> kProductIds;
    // A pack's price until the store's price table names it.
    static constexpr const char* kNoPrice = "--";

    // One entry of the store's price table: product id and its price.
    using PairData = BrelmoMapData::PairData;
    // The store's latest price table; none until the store answers (the title asks for it).
    // The shop writes the prices from it once and clears it.
    static inline GameStatic<std::optional<std::vector<PairData>>>& maplist =
        BrelmoPayAndroidBridge::s_shopMaplist;

    ShopPanel();

    std::array<UIText*, kPackCount> text{};
    std::array<UIButton*, kPackCount> buyButtons{};
    UIButton* movieButton = nullptr;
    UIText* storeText = nullptr;   // what the store can do on this build
    UIText* noticeText = nullptr;  // the outcome of the last purchase

    void Init() override;
    void Update() override;
    void SelfClose() override;
    void MovieWatch();
    void PressKakin(int index);

    // Writes the prices of a table into the texts (other ids are skipped).
    void ApplyPrices(const std::vector<PairData>& table);
    // The reward of a rewarded video: one crystal, on the reward message only.
    static void MovieReward(const std::string& message);

private:
    void RefreshStore();
};

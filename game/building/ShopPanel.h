#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/shell/GameStatic.h"
#include "game/shell/PanelParent.h"

class UIButton;
class UIText;

// The shop: the five crystal packs of the store with the prices the store reported, and a
// rewarded video that pays one crystal.
class ShopPanel : public PanelParent {
public:
    static constexpr const char* kPanelName = "ShopPanel";
    static constexpr int kPackCount = 5;
    static const std::array<const char*, kPackCount> kProductIds;

    // One entry of the store's price table: product id and its price.
    struct PairData {
        std::optional<std::string> key;
        std::string value;
    };
    // The store's latest price table; none until the store answers. The shop writes the
    // prices from it once and clears it.
    static inline GameStatic<std::optional<std::vector<PairData>>> maplist{"ShopPanel::maplist"};

    ShopPanel();

    std::array<UIText*, kPackCount> text{};
    std::array<UIButton*, kPackCount> buyButtons{};
    UIButton* movieButton = nullptr;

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
    bool m_loggedNoStore = false;
};

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/shell/GameStatic.h"
#include "game/shell/ListPanel.h"
#include "game/shell/PanelParent.h"

class SoubiMaster;
class AkusePanel;
class DetailAkuseStatus;

// Tints of a list entry's background.
namespace SoubiTint {
inline constexpr Color kOwned{255, 255, 255, 255};
inline constexpr Color kWorn{0, 255, 65, 255};
inline constexpr Color kForSale{200, 200, 200, 255};
inline constexpr Color kNotForSale{70, 70, 70, 255};
}  // namespace SoubiTint

// The enhancement text of an owned item: nothing at 0, "+n" up to the cap, "+ MAX" at it.
std::string PlusAmountText(int plusAmount);

// Soubi: equipment.
// The worn weapon or armour on the equipment overview; tapping it opens its list.
class DetailSoubiStatus : public UIButton {
public:
    DetailSoubiStatus(std::string name, Rect rect, std::function<void()> onTap);

    void SetBukiStatus();
    void SetBouguStatus();

    UIImage* soubiImage = nullptr;
    UIImage* soubiFrame = nullptr;
    UIText* soubiNameText = nullptr;
    UIText* plusAmountText = nullptr;
    UIText* statusText1 = nullptr;
    UIText* statusText2 = nullptr;

private:
    void SetCommon(const SoubiMaster& row, int plusAmount, const Sprite& image, const char* firstLabel);
};

// Soubi: equipment.
// One row of the weapon or armour list.
class SoubiContent : public Widget {
public:
    SoubiContent(std::string name, Rect rect);

    void SetBukiContent(int index);
    void SetBouguContent(int index);
    void SetCommon(const SoubiMaster& row, int pAmount);
    void PressSelfBuki();
    void PressSelfBougu();
    void UsingBuki();
    void UsingBougu();
    void ResetSoubi();
    int ListIndex() const { return listIndex; }

    UIImage* thisImage = nullptr;
    UIButton* thisButton = nullptr;
    UIImage* soubiImage = nullptr;
    UIImage* soubiFrame = nullptr;
    UIText* soubiName = nullptr;
    UIText* plusAmountText = nullptr;
    UIText* statusText = nullptr;
    UIText* statusRateText = nullptr;
    UIText* status2Text = nullptr;
    UIText* statusRate2Text = nullptr;
    // The labels beside the numbers (攻击 / 防御, 魔力 / 敏捷, and 加成 for the rates).
    UIText* statusLabel = nullptr;
    UIText* status2Label = nullptr;
    UIText* noText = nullptr;
    UIText* valueText = nullptr;

private:
    // One entry of the weapon or the armour list (the two differ only in their table).
    void SetContent(bool isBougu, int index);

    bool m_isBougu = false;
    int listIndex = 0;
    int isGotNumber = 0;
};

// Soubi: equipment.
// The weapon list or the armour list.
class SoubiPanel : public ListPanel {
public:
    SoubiPanel(std::string name, bool isBougu);

    void BukiInit();
    void BouguInit();
    void SetParentHeight();
    // Opened from the equipment overview, which is refreshed when the list closes; the
    // list takes the whole screen, HUD included.
    PanelParent* OpensOver() const override;
    bool HidesHeader() const override { return true; }
    // The list container's height for a table of `rows` (while they fit: left as it is).
    static float ContainerHeight(int rows, float current);

    Widget* contentParent = nullptr;
    UIText* goldText = nullptr;

    static inline GameStatic<SoubiContent*> s_beforeBukiContent{"SoubiPanel::s_beforeBukiContent"};
    static inline GameStatic<SoubiContent*> s_beforeBouguContent{"SoubiPanel::s_beforeBouguContent"};

private:
    void Open(bool isBougu);
    bool m_isBougu;
    int count = 0;
    std::vector<SoubiContent*> bukiList;
    std::vector<SoubiContent*> bouguList;
};

// Buki: weapon. The weapon list.
class BukiPanel : public SoubiPanel {
public:
    static constexpr const char* kPanelName = "BukiPanel";
    BukiPanel() : SoubiPanel("bukiPanel", false) {}
};

// Bougu: armour. The armour list.
class BouguPanel : public SoubiPanel {
public:
    static constexpr const char* kPanelName = "BouguPanel";
    BouguPanel() : SoubiPanel("bouguPanel", true) {}
};

// Soubi: equipment.
// The purchase dialog over a list (weapon 0, armour 1, accessory 2).
class SoubiBuyPanel : public PanelParent {
public:
    static constexpr const char* kPanelName = "SoubiBuyPanel";
    SoubiBuyPanel();

    void Init() override { Init(selectNum, indexNum); }
    void Init(int selectNumber, int indexNumber);
    void Buy();
    void SelfClose() override;

    UIText* goldText = nullptr;
    UIText* valueText = nullptr;
    UIText* noMoneyText = nullptr;
    UIButton* buyButton = nullptr;
    // What is being bought: its picture in its rarity frame, its name and its numbers.
    UIImage* itemImage = nullptr;
    UIImage* itemFrame = nullptr;
    UIText* itemNameText = nullptr;
    UIText* itemStatusText = nullptr;

private:
    int selectNum = 0;
    int indexNum = 0;
    std::int64_t thisValue = 0;
};

// Soubi: equipment.
// The equipment overview: worn weapon and armour, the six accessory boxes, the heroine and
// the seven totals.
class SoubiStatusPanel : public PanelParent {
public:
    static constexpr const char* kPanelName = "SoubiStatusPanel";
    SoubiStatusPanel();

    void Init() override;
    // Opened from the menu, and closed back to it; a list closed over it refreshes it.
    PanelParent* OpensOver() const override;
    void Uncover() override { Init(); }
    void OpenBukiPanel();
    void OpenBouguPanel();

    DetailSoubiStatus* bukiButton = nullptr;
    DetailSoubiStatus* bouguButton = nullptr;
    std::array<DetailAkuseStatus*, 6> akuseList{};
    std::array<UIText*, 7> totalStatusTextList{};
    UIImage* girlImage = nullptr;
    UIText* girlNameText = nullptr;
    UIText* girlDiscText = nullptr;
};

#pragma once

#include <array>
#include <string>

#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/shell/GameStatic.h"
#include "game/shell/ListPanel.h"

class AkuseMaster;

// Tints of an accessory list entry's background.
namespace AkuseTint {
inline constexpr Color kOwned{255, 255, 255, 255};
inline constexpr Color kInBox{0, 255, 65, 255};
inline constexpr Color kNotOwned{180, 180, 180, 255};
}  // namespace AkuseTint

// Akuse: accessory.
// One accessory box on the equipment overview; tapping it opens the list for that box.
class DetailAkuseStatus : public UIButton {
public:
    DetailAkuseStatus(std::string name, Rect rect);

    void SetAkuseStatus(int akuseBoxNumber);
    void PressAkuseButton();

    UIImage* akuseImage = nullptr;
    UIImage* emptySlot = nullptr;  // shown while the box holds nothing
    UIText* hintText = nullptr;    // 点击装备饰品 on an empty box
    UIImage* akuseFrame = nullptr;
    UIText* plusAmountText = nullptr;
    UIText* statusNameText = nullptr;
    UIText* amountText = nullptr;
    int listIndex = 0;
};

// Akuse: accessory.
// One accessory of the list.
class AkuseContent : public Widget {
public:
    AkuseContent(std::string name, Rect rect);

    void SetAkuseContent(int index);
    void SetCommon(const AkuseMaster& row, int pAmount);
    void PressSelfAkuse();
    void UsingAkuse();
    void OtherBoxAkuse();
    void ResetSoubi();
    int ListIndex() const { return listIndex; }
    bool OutlineOn() const { return outLine->ActiveSelf(); }

    // The effect description of an accessory row ("ATK+18", "寿命2日UP").
    static std::string SetAkuseText(const AkuseMaster& row);

    UIImage* thisImage = nullptr;
    UIButton* thisButton = nullptr;
    UIImage* akuseImage = nullptr;
    UIImage* akuseFrame = nullptr;
    UIText* plusAmountText = nullptr;
    UIImage* outLine = nullptr;
    UIText* statusNameText = nullptr;
    UIText* amountText = nullptr;
    UIText* valueText = nullptr;
    UIText* noText = nullptr;

private:
    int listIndex = 0;
    int isGotNumber = 0;
};

// Akuse: accessory. The accessory list for one box, three to a row.
class AkusePanel : public ListPanel {
public:
    static constexpr const char* kPanelName = "AkusePanel";
    AkusePanel();

    void AkusePanelInit(int num);
    void ChildDestroy();
    void SelfClose() override;
    // Opened from the equipment overview, which is refreshed when the list closes; the
    // list takes the whole screen, HUD included.
    PanelParent* OpensOver() const override;
    bool HidesHeader() const override { return true; }
    // The list container's height for `entries` accessories (up to nine: left as it is).
    static float ContainerHeight(int entries, float current);

    static inline GameStatic<std::array<AkuseContent*, 6>> s_beforeAkuseContentList{
        "AkusePanel::s_beforeAkuseContentList"};

    Widget* contentParent = nullptr;
    UIText* goldText = nullptr;
    int akuseBoxNumber = 0;

    // The entry of accessory `index` while the list is open (tests, the purchase dialog).
    AkuseContent* Entry(int index) const;
};

#pragma once

#include <string>

#include "game/shell/ListPanel.h"

class GirlMaster;
class UIButton;
class UIImage;
class UIScrollList;
class UIText;

// One heroine of the list: her picture, bonus and number; owned ones can be tapped.
class GirlContent : public Widget {
public:
    GirlContent();

    UIImage* thisImage = nullptr;
    UIButton* thisButton = nullptr;
    UIImage* girlImage = nullptr;
    UIText* plusAmountText = nullptr;
    UIText* statusNameText = nullptr;
    UIText* noText = nullptr;
    UIText* statusText = nullptr;
    UIText* ownedText = nullptr;  // 已拥有 / 未获得

    void SetGirlContent(int index);
    void PressSelfGirl();
    // The bonus a heroine gives, e.g. "ATK +10% UP。".
    static std::string SetStatusText(const GirlMaster& g);

    int ListIndex() const { return listIndex; }
    int IsGotNumber() const { return isGotNumber; }

private:
    int listIndex = 0;
    int isGotNumber = 0;
};

// The choice of the heroine whose looks and bonus the next life takes (opened from heaven).
class GirlPanel : public ListPanel {
public:
    static constexpr const char* kPanelName = "GirlPanel";
    static constexpr float kTimeLeapSeconds = 2.5f;

    GirlPanel();

    UIScrollList* contentParent = nullptr;
    Widget* kakuninPanel = nullptr;
    UIText* kakuninNameText = nullptr;
    UIImage* kakuninImage = nullptr;
    Widget* timeLeapObject = nullptr;

    void Init() override;
    void ChildDestroy();
    void OpenKakuninPane(int selectNum);
    void CloseKakuninPanel();
    void DecideButton();
    void GameEnd();
    void SelfClose() override;
    // The time leap runs to its end: Esc must not cut it.
    bool ClosesOnBack() const override { return !timeLeapObject->ActiveSelf(); }

    int SelectGirlNumber() const { return selectGirlNumber; }

private:
    int selectGirlNumber = 0;
};

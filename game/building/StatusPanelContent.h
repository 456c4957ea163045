#pragma once

#include <functional>

#include "engine/UIButton.h"
#include "engine/Widget.h"

class StatusPanel;
class UIText;

// A button that also reports when it is pressed down and let go (for the hold-to-repeat
// of the stat rows).
class StatusHoldButton : public UIButton {
public:
    using UIButton::UIButton;
    std::function<void()> onDown;
    std::function<void()> onUp;
    bool OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
};

// One stat row of the stat-point panel: the stat's value, the points already spent on it,
// the points tentatively added, and minus / half / all / plus. Holding plus or minus for
// 0.6 s repeats it about once per frame.
class StatusPanelContent : public Widget {
public:
    static constexpr float kNagaoshiStart = 0.6f;
    static constexpr float kRepeatInterval = 0.03f;

    StatusPanelContent(StatusPanel& owner, int row, Rect area);

    StatusPanel* statusPanel = nullptr;
    int statusNumber = 0;
    int nowPoint = 0;
    UIText* totalText = nullptr;
    UIText* statusText = nullptr;
    UIText* addText = nullptr;
    StatusHoldButton* mainasuButton = nullptr;
    UIButton* halfButton = nullptr;
    UIButton* allButton = nullptr;
    StatusHoldButton* plusButton = nullptr;
    bool isNagaoshi = false;
    bool push = false;
    bool isPlus = false;
    float buttonTimer = 0.0f;

    void Init(int num);
    void PressPlusButton();
    void PressMainasuButton();
    void HalfPlusButton();
    void AllPlusButton();
    void CheckPlusButton();
    void PushDown();
    void PushDownMainasu();
    void PushUp();
    void PushUpMainasu();

    // The half step for `nokori` remaining points: half (toward zero), but 1 for -1, 0, 1.
    static int HalfStep(int nokori);

    void Update() override;
    // One frame of the hold-to-repeat over `dt` seconds.
    void Repeat(float dt);

private:
    void AfterChange();
};

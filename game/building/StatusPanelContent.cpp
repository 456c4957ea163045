/*
 * Lets one stat row take points from the panel's shared pool and give them back. Each step moves
 * the same amount between s_nokoriPoint on one side and s_usePoint and the row's nowPoint on the
 * other, so the two counters keep a constant sum; AfterChange then refreshes this row and the
 * panel. Pressing and releasing plus or minus only sets flags, which Repeat turns into further
 * steps frame by frame.
 */
#include "game/building/StatusPanelContent.h"

#include <iterator>
#include <string>

#include "engine/Time.h"
#include "engine/UIText.h"
#include "game/building/StatusPanel.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/SoundManager.h"

namespace {
// The constructor indexes the labels by row without a check, so the counts must match.
static_assert(StatusPanel::kRows == std::size(ShellStyle::kStatLabels));

void Click() {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(0);
}
}  // namespace

bool StatusHoldButton::OnPointerDown(const PointerEvent& e) {
    const bool taken = UIButton::OnPointerDown(e);
    if (interactable && onDown) onDown();
    return taken;
}

void StatusHoldButton::OnPointerUp(const PointerEvent& e) {
    UIButton::OnPointerUp(e);
    // Not tied to interactable, unlike onDown: a button may be disabled during a hold, when points
    // run out, and its release must still end the repeat.
    if (onUp) onUp();
}

StatusPanelContent::StatusPanelContent(StatusPanel& owner, int row, Rect area)
    : Widget("content" + std::to_string(row), area), statusPanel(&owner), statusNumber(row) {
    AddChild<UIText>("name", Rect{0, 0, 70, area.h}, ShellStyle::kStatLabels[row], 22);
    totalText = AddChild<UIText>("totalText", Rect{70, 0, 120, area.h}, "", 22);
    statusText = AddChild<UIText>("statusText", Rect{190, 0, 60, area.h}, "", 20);
    addText = AddChild<UIText>("addText", Rect{250, 0, 60, area.h}, "", 20);
    mainasuButton = AddChild<StatusHoldButton>("mainasuButton", Rect{310, 4, 50, area.h - 8}, "-",
                                               [this] { PressMainasuButton(); });
    halfButton =
        AddChild<UIButton>("halfButton", Rect{362, 4, 50, area.h - 8}, "1/2", [this] { HalfPlusButton(); });
    allButton =
        AddChild<UIButton>("allButton", Rect{414, 4, 50, area.h - 8}, "全", [this] { AllPlusButton(); });
    plusButton = AddChild<StatusHoldButton>("plusButton", Rect{466, 4, 50, area.h - 8}, "+",
                                            [this] { PressPlusButton(); });
    mainasuButton->onDown = [this] { PushDownMainasu(); };
    mainasuButton->onUp = [this] { PushUpMainasu(); };
    plusButton->onDown = [this] { PushDown(); };
    plusButton->onUp = [this] { PushUp(); };
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (UIButton* b :
         {static_cast<UIButton*>(mainasuButton), halfButton, allButton, static_cast<UIButton*>(plusButton)})
        ShellStyle::Button(*b);
}

void StatusPanelContent::Init(int num) {
    statusNumber = num;
    nowPoint = 0;
    // A hold cut short by the panel closing must not go on repeating when it opens again.
    PushUp();
    totalText->SetText(std::to_string(statusPanel->Status().statusList[static_cast<std::size_t>(num)]));
    const auto& points = SaveData::Instance().heroSaveData.pointList;
    // A saved list may have fewer entries than there are rows; a missing entry shows as 0.
    const int spent = num < static_cast<int>(points.size()) ? points[static_cast<std::size_t>(num)] : 0;
    statusText->SetText(std::to_string(spent));
    addText->SetText("");
    mainasuButton->interactable = false;
    CheckPlusButton();
}

void StatusPanelContent::AfterChange() {
    addText->SetText(nowPoint > 0 ? "+" + std::to_string(nowPoint) : "");
    mainasuButton->interactable = nowPoint > 0;
    statusPanel->SetFuriwakeText();
    statusPanel->CheckButtons();
}

void StatusPanelContent::PressPlusButton() {
    Click();
    // The pool is not tested here: the caller must ensure a point is left, through the disabled
    // button or the check in Repeat.
    --StatusPanel::s_nokoriPoint;
    ++StatusPanel::s_usePoint;
    ++nowPoint;
    AfterChange();
}

void StatusPanelContent::PressMainasuButton() {
    Click();
    ++StatusPanel::s_nokoriPoint;
    --StatusPanel::s_usePoint;
    --nowPoint;
    AfterChange();
}

int StatusPanelContent::HalfStep(int nokori) {
    // Plain halving would give 0 for 1 and the last point could not be spent. Repeated presses
    // from 7 take 3, 2, 1 and 1. Zero also gives 1, so halfButton has to be off when the pool is
    // empty.
    if (nokori >= -1 && nokori <= 1) return 1;
    return nokori / 2;
}

void StatusPanelContent::HalfPlusButton() {
    Click();
    const int h = HalfStep(StatusPanel::s_nokoriPoint);
    StatusPanel::s_usePoint += h;
    nowPoint += h;
    StatusPanel::s_nokoriPoint -= h;
    AfterChange();
}

void StatusPanelContent::AllPlusButton() {
    Click();
    StatusPanel::s_usePoint += StatusPanel::s_nokoriPoint;
    nowPoint += StatusPanel::s_nokoriPoint;
    // Cleared last, since both additions above read it.
    StatusPanel::s_nokoriPoint = 0;
    AfterChange();
}

void StatusPanelContent::CheckPlusButton() {
    const bool any = StatusPanel::s_nokoriPoint > 0;
    halfButton->interactable = any;
    allButton->interactable = any;
    plusButton->interactable = any;
}

void StatusPanelContent::PushDown() {
    push = true;
    isPlus = true;
}
void StatusPanelContent::PushDownMainasu() {
    push = true;
    isPlus = false;
}
void StatusPanelContent::PushUp() {
    isNagaoshi = false;
    push = false;
    buttonTimer = 0.0f;
}
void StatusPanelContent::PushUpMainasu() {
    PushUp();
}

void StatusPanelContent::Update() {
    Repeat(Time::DeltaTime());
}

void StatusPanelContent::Repeat(float dt) {
    if (!push) return;
    buttonTimer += dt;
    // The first repeat comes in the frame that passes 0.6 s, as the timer is then also above the
    // 0.03 s interval. After that isNagaoshi stays set until release, and only the interval
    // counts: frames of 1/60 s give a step every second frame.
    if (buttonTimer > kNagaoshiStart) isNagaoshi = true;
    if (buttonTimer > kRepeatInterval && isNagaoshi) {
        buttonTimer = 0.0f;
        if (isPlus) {
            // The hold can outlast the points, so each repeat checks again before stepping.
            if (StatusPanel::s_nokoriPoint > 0) PressPlusButton();
        } else if (nowPoint > 0) {
            PressMainasuButton();
        }
    }
}

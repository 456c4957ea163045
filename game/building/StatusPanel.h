#pragma once

#include <array>

#include "game/field/CharaStatus.h"
#include "game/shell/GameStatic.h"
#include "game/shell/PanelParent.h"

class StatusPanelContent;
class UIButton;
class UIImage;
class UIText;
class UIToggle;

// The stat-point panel: the hero's look, level and stats, one row per stat to spend the
// free points on, decide / cancel, and the switch that opens it after each won battle.
// Nothing is stored before decide.
class StatusPanel : public PanelParent {
public:
    static constexpr const char* kPanelName = "StatusPanel";
    static constexpr int kRows = CharaStatus::kStatCount;
    static constexpr float kUpEffectSeconds = 0.3f;

    StatusPanel();

    UIImage* heroImage = nullptr;
    UIText* levelText = nullptr;
    UIText* huriwakePointText = nullptr;
    UIText* useFuriwakePointText = nullptr;
    std::array<StatusPanelContent*, kRows> contentList{};
    UIButton* decideButton = nullptr;
    UIButton* cancelButton = nullptr;
    std::array<Widget*, kRows> upEffectList{};
    UIToggle* openToggle = nullptr;

    // Remaining points and points tentatively used since the last (re)initialisation.
    static inline GameStatic<int> s_nokoriPoint{"StatusPanel::s_nokoriPoint", 0};
    static inline GameStatic<int> s_usePoint{"StatusPanel::s_usePoint", 0};

    void Init() override;
    void PressDecideButton();
    void PressFuriwakeCancelButton();
    void SetUpEffectFalse();

protected:
    // The raised rows' highlight does not outlive the panel.
    void FinishPending() override { SetUpEffectFalse(); }

public:
    void SetFuriwakeText();
    void CheckButtons();
    void ChangeOpenBool();
    // Opened from the menu, and closed back to it (also when a won battle opened it).
    PanelParent* OpensOver() const override;

    // The hero's current stats (the field hero's when there is one).
    const CharaStatus& Status() const;

private:
    CharaStatus m_status;  // used when no hero is on the field
};

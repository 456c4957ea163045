#pragma once

#include <memory>
#include <string>

#include "engine/UIImage.h"
#include "engine/Widget.h"
#include "game/field/CharaStatus.h"

class BattlePanel;

// The base of both combatants on the battle panel: the speed bar filling over the attack
// interval, the hit-point bar, the status, and the attack timer. Neither side is steered:
// each attacks whenever its timer reaches its status' attack interval.
class BattleCharacter : public Widget {
public:
    BattleCharacter(std::string name, Rect rect, BattlePanel* panel);

    // Bars: filled images whose horizontal scale (0..1) shows the timer and the hit points.
    UIImage* speedBar = nullptr;
    UIImage* hpBar = nullptr;
    // The combatant's status. The hero's is the field hero's own object; an enemy owns its.
    CharaStatus* status = nullptr;
    // The picture the "Atk" animation trigger moves.
    UIImage* anim = nullptr;
    float atkTimer = 0.0f;  // seconds toward the next attack

    virtual void Init();
    virtual void Atk() {}
    virtual void CalcSpeedBar();
    virtual void CalcHpBar();

    BattlePanel* Panel() const { return m_panel; }

    // Motion of the picture around its resting place: an idle sway (when `idleBob`), the
    // lunge toward the other side on an attack, the red flash and jolt of a hit taken.
    // The resting place is the picture's rect when SetHome was last called.
    void SetHome();
    // Back to the resting place, no lunge or flash running.
    void ResetMotion();
    void Flash();
    void StepMotion(float dt);
    bool idleBob = false;

protected:
    // The bars and the picture, laid out inside the combatant's rect.
    void BuildBars(Rect speedRect, Rect hpRect);
    static void SetBarScale(UIImage* bar, float fullWidth, float x);
    // The "Atk" trigger: a quick lunge of the picture.
    void FireAtkTrigger();

    // Advances a stunned or charging combatant by one frame; true when it attacks now.
    bool StepTimers(bool& isStan, float& stanTimer, Widget* stanObject);

    BattlePanel* m_panel;
    float m_speedBarWidth = 0.0f;
    float m_hpBarWidth = 0.0f;
    Vec2 m_lungeDirection{1.0f, 0.0f};  // canvas pixels per pixel of lunge, toward the foe
    Rect m_home;
    float m_idleTime = 0.0f;
    float m_lungeTime = -1.0f;  // < 0: not lunging
    float m_flashTime = -1.0f;  // < 0: not flashing
};

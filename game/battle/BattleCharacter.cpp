/*
 * Runs the attack clock, the two bars and the picture's motion of one combatant. StepTimers makes
 * the frame's decision: outside a battle it does nothing, during a stun it counts the stun,
 * otherwise it charges atkTimer and returns true when an attack is due, leaving the attack itself
 * to the caller. StepMotion works apart from it: FireAtkTrigger and Flash only set a clock to
 * zero, and StepMotion plays the effect from there. SetHome has to run before any motion shows.
 */
#include "game/battle/BattleCharacter.h"

#include <cmath>

#include "engine/Time.h"
#include "game/battle/BattlePanel.h"
#include "game/battle/BattleRules.h"

BattleCharacter::BattleCharacter(std::string name, Rect area, BattlePanel* panel)
    : Widget(std::move(name), area), m_panel(panel) {}

void BattleCharacter::BuildBars(Rect speedRect, Rect hpRect) {
    auto* speedBack = AddChild<UIImage>("speedBarBack", speedRect, Color{20, 20, 40, 200});
    speedBar = speedBack->AddChild<UIImage>("speedBar", Rect{0, 0, speedRect.w, speedRect.h},
                                            Color{74, 200, 248, 255});
    speedBar->sprite = Sprites::Load("UI/speed_fill");
    // Kept as the width of a full bar, which SetBarScale multiplies by the fraction.
    m_speedBarWidth = speedRect.w;
    auto* hpBack = AddChild<UIImage>("hpBarBack", hpRect, Color{20, 20, 40, 200});
    hpBar = hpBack->AddChild<UIImage>("hpBar", Rect{0, 0, hpRect.w, hpRect.h}, Color{232, 74, 90, 255});
    hpBar->sprite = Sprites::Load("UI/hp_fill");
    m_hpBarWidth = hpRect.w;
}

void BattleCharacter::SetBarScale(UIImage* bar, float fullWidth, float x) {
    if (!bar) return;
    bar->SetLocalScale({x, 1.0f});
    bar->rect.w = fullWidth * x;
}

void BattleCharacter::Init() {
    atkTimer = 0.0f;
}

void BattleCharacter::CalcSpeedBar() {
    const float x = BattleRules::SpeedBarProgress(atkTimer, status ? status->speed : 1.0f);
    SetBarScale(speedBar, m_speedBarWidth, x);
}

void BattleCharacter::CalcHpBar() {
    if (!status) return;
    if (status->nowHp <= 0) {
        status->nowHp = 0;
        SetBarScale(hpBar, m_hpBarWidth, 0.0f);
    } else {
        // Cast before dividing, since whole-number division would show an empty bar for anything
        // below full: 30 of 120 points gives 0.25.
        SetBarScale(hpBar, m_hpBarWidth,
                    static_cast<float>(status->nowHp) / static_cast<float>(status->statusList[0]));
    }
}

namespace {
constexpr float kLungeSeconds = 0.24f;
constexpr float kLungeReach = 26.0f;  // pixels at the far point of the lunge
constexpr float kFlashSeconds = 0.22f;
constexpr float kIdlePeriod = 1.8f;  // seconds of one breath
constexpr float kPi = 3.14159265f;
}  // namespace

void BattleCharacter::FireAtkTrigger() {
    m_lungeTime = 0.0f;
}

void BattleCharacter::SetHome() {
    if (!anim) return;
    m_home = anim->rect;
    m_lungeTime = m_flashTime = -1.0f;
    // Clears a leftover red tint, but a picture without a sprite keeps its colour, which is all
    // that is visible of it.
    anim->color = anim->sprite.Valid() ? Color::White() : anim->color;
}

void BattleCharacter::ResetMotion() {
    // A zero width means SetHome has not stored a resting place yet.
    if (!anim || m_home.w <= 0.0f) return;
    anim->rect = m_home;
    m_lungeTime = m_flashTime = -1.0f;
}

void BattleCharacter::Flash() {
    m_flashTime = 0.0f;
}

void BattleCharacter::StepMotion(float dt) {
    if (!anim || m_home.w <= 0.0f) return;
    // Each frame starts again from the resting place, so the offsets below never add up over time.
    Rect r = m_home;
    m_idleTime += dt;
    if (idleBob) {
        // Breathing: the body swells a little while it rises.
        const float phase = std::sin(2.0f * kPi * m_idleTime / kIdlePeriod);
        const float grow = 1.0f + 0.025f * phase;
        r.w = m_home.w * grow;
        r.h = m_home.h * (1.0f + 0.035f * phase);
        r.x = m_home.x - (r.w - m_home.w) / 2;
        // Taking off the whole growth keeps the bottom edge still, then the body rises. With
        // height 200 and phase 1, the height is 207 and the top moves up 13, so the feet lift 6.
        r.y = m_home.y - (r.h - m_home.h) - 6.0f * phase;
    }
    if (m_lungeTime >= 0.0f) {
        m_lungeTime += dt;
        if (m_lungeTime >= kLungeSeconds) {
            m_lungeTime = -1.0f;
        } else {
            // Half a sine wave: 0 at the start, 26 pixels at 0.12 s, back to 0 at 0.24 s.
            const float reach = kLungeReach * std::sin(kPi * m_lungeTime / kLungeSeconds);
            r.x += m_lungeDirection.x * reach;
            r.y += m_lungeDirection.y * reach;
        }
    }
    Color tint = Color::White();
    if (m_flashTime >= 0.0f) {
        m_flashTime += dt;
        if (m_flashTime >= kFlashSeconds) {
            m_flashTime = -1.0f;
        } else {
            // Two red blinks and a jolt away from the blow.
            const bool red = static_cast<int>(m_flashTime / (kFlashSeconds / 4)) % 2 == 0;
            if (red) tint = Color{255, 90, 90, 255};
            r.x += (red ? -5.0f : 5.0f);
        }
    }
    if (anim->sprite.Valid()) anim->color = tint;
    anim->rect = r;
}

bool BattleCharacter::StepTimers(bool& isStan, float& stanTimer, Widget* stanObject) {
    if (!m_panel || !m_panel->isBattling || !status) return false;
    const float dt = Time::DeltaTime();
    if (isStan) {
        if (stanObject) stanObject->SetActive(true);
        stanTimer += dt;
        if (stanTimer > m_panel->battleStatus.STAN_TIME) {
            isStan = false;
            stanTimer = 0.0f;
        }
        // atkTimer is untouched during a stun, so the charge resumes where it stopped, one frame
        // after the stun ends.
        return false;
    }
    if (stanObject) stanObject->SetActive(false);
    atkTimer += dt;
    CalcSpeedBar();
    if (atkTimer >= status->speed) {
        // Time beyond the interval is dropped, so a long frame yields one attack at most.
        atkTimer = 0.0f;
        return true;
    }
    return false;
}

#include "game/battle/BattleCharacter.h"

#include "engine/Time.h"
#include "engine/Tween.h"
#include "game/battle/BattlePanel.h"
#include "game/battle/BattleRules.h"

BattleCharacter::BattleCharacter(std::string name, Rect area, BattlePanel* panel)
    : Widget(std::move(name), area), m_panel(panel) {}

void BattleCharacter::BuildBars(Rect speedRect, Rect hpRect) {
    auto* speedBack = AddChild<UIImage>("speedBarBack", speedRect, Color{20, 20, 40, 200});
    speedBar = speedBack->AddChild<UIImage>("speedBar", Rect{0, 0, speedRect.w, speedRect.h},
                                            Color{74, 200, 248, 255});
    speedBar->sprite = Sprites::Load("UI/speed_fill");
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
        SetBarScale(hpBar, m_hpBarWidth,
                    static_cast<float>(status->nowHp) / static_cast<float>(status->statusList[0]));
    }
}

void BattleCharacter::FireAtkTrigger() {
    if (anim) Tween::ShakePosition(*anim, {8.0f * m_lungeDirection, 0.0f}, 0.15f);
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
        return false;
    }
    if (stanObject) stanObject->SetActive(false);
    atkTimer += dt;
    CalcSpeedBar();
    if (atkTimer >= status->speed) {
        atkTimer = 0.0f;
        return true;
    }
    return false;
}

/*
 * Runs the hero side of a battle: the walking picture, the attacks and the damage taken. Init
 * loads the heroine's frames and binds status to the field hero's own object, so hit points lost
 * here are lost there too. Update cycles the frames, steps motion and timers, and calls Atk, which
 * passes a rolled hit to the enemy's Damage. At zero hit points Damage reports Lose to the panel;
 * ShowFallen then freezes the figure until the next Init.
 */
#include "game/battle/BattleHero.h"

#include "engine/Random.h"
#include "engine/Time.h"
#include "game/battle/BattleData.h"
#include "game/battle/BattleEnemy.h"
#include "game/battle/BattlePanel.h"
#include "game/battle/BattleRules.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/SaveData.h"

namespace {

// Layout of the hero side, in pixels of its own rect.
constexpr Rect kImage{20, 10, 96, 96};
constexpr Rect kHpText{130, 14, 300, 30};
constexpr Rect kHpBar{130, 50, 260, 12};
constexpr Rect kSpeedBar{130, 66, 260, 10};

}  // namespace

BattleHero::BattleHero(Rect area, BattlePanel* panel) : BattleCharacter("bHero", area, panel) {
    heroImage = AddChild<UIImage>("heroImage", kImage, Color::White());
    heroImage->preserveAspect = true;
    anim = heroImage;
    hpText = AddChild<UIText>("hpText", kHpText, "", 24);
    BuildBars(kSpeedBar, kHpBar);
    m_lungeDirection = {0.6f, -1.0f};  // up and right, toward the enemy
    // No set-up on this side resizes the picture, so one call is enough; the enemy repeats it with
    // each new picture.
    SetHome();
}

void BattleHero::Init() {
    BattleCharacter::Init();
    isStan = false;
    stanTimer = 0.0f;
    // The current heroine's frames, as the shell loaded them (a stand-in without a shell).
    const CommonCanvas* canvas = CommonCanvas::s_CommonCanvas;
    const std::vector<Sprite> frames =
        canvas ? canvas->nowGirlImageList
               : Sprites::LoadAll("Hero/" + std::to_string(SaveData::Instance().heroSaveData.girlNumber));
    // Frames 3, 4, 5, 4 loop as a there-and-back walk, passing through 4 again instead of jumping
    // from 5 to 3. Frames the heroine lacks become empty sprites.
    const int order[4] = {3, 4, 5, 4};
    for (int i = 0; i < 4; ++i) {
        imageList[static_cast<std::size_t>(i)] = static_cast<std::size_t>(order[i]) < frames.size()
                                                     ? frames[static_cast<std::size_t>(order[i])]
                                                     : Sprite{};
    }
    // spriteNum carries over from the previous fight, and the mask keeps the index within the four
    // entries.
    heroImage->sprite = imageList[static_cast<std::size_t>(spriteNum & 3)];
    heroImage->color = heroImage->sprite.Valid() ? Color::White() : Color{90, 140, 220, 255};
    m_fallen = false;
    ResetMotion();
    status = &BattleData::HeroStatus();
    // Must precede the bars, which show the hit points of this status.
    status->HeroStatusInit();
    CalcSpeedBar();
    CalcHpBar();
}

void BattleHero::ShowFallen() {
    m_fallen = true;
    // Update returns early once m_fallen is set, so a lunge or flash under way would stay frozen
    // midway unless it is ended here.
    ResetMotion();
    heroImage->color = Color{110, 110, 135, 255};
}

void BattleHero::Update() {
    if (m_fallen) return;
    // The walking frames cycle whether or not the fight runs.
    imageTimer += Time::DeltaTime();
    if (imageTimer > IMAGE_CHANGE) {
        // Set to zero rather than reduced by the interval: a slow frame of 0.5 seconds advances
        // the walk by one picture, not two.
        imageTimer = 0.0f;
        spriteNum = (spriteNum + 1) % static_cast<std::int32_t>(imageList.size());
        // An empty entry leaves the previous picture up while the count still moves on.
        if (imageList[static_cast<std::size_t>(spriteNum)].Valid()) {
            heroImage->sprite = imageList[static_cast<std::size_t>(spriteNum)];
        }
    }
    StepMotion(Time::DeltaTime());
    if (StepTimers(isStan, stanTimer, m_panel ? m_panel->heroStanObject : nullptr)) Atk();
}

void BattleHero::Atk() {
    FireAtkTrigger();
    const BattleStatus& bs = m_panel->battleStatus;
    const auto hit = BattleRules::RollHit(bs.heroAtk, bs.heroCritical, bs.CRITICAL_RATE);
    // The fight can end inside this call, since the enemy's Damage calls Win when its hit points
    // run out.
    if (m_panel->bEnemy) m_panel->bEnemy->Damage(hit.isCritical, hit.damage);
}

void BattleHero::Damage(bool isCritical, std::int64_t damage) {
    const BattleStatus& bs = m_panel->battleStatus;
    if (BattleRules::Evades(Random::Range(0.0f, 100.0f), bs.heroKaihi)) {
        m_panel->ShowDamageText(heroImage, "Miss!");
        m_panel->LogBlow(false, true, false, 0);
        return;
    }
    if (BattleRules::Stuns(Random::Range(0.0f, 100.0f), bs.heroStanRate)) {
        BattleData::PlaySE(18);
        isStan = true;
    }
    m_panel->ShowHitEffect(heroImage);
    Flash();
    BattleData::PlaySE(11);
    if (isCritical) {
        m_panel->ShowCriDamageText(heroImage, std::to_string(damage));
    } else {
        m_panel->ShowDamageText(heroImage, std::to_string(damage));
    }
    m_panel->LogBlow(false, false, isCritical, damage);
    status->nowHp -= damage;
    if (status->nowHp < 0) status->nowHp = 0;
    CalcHpBar();
    if (status->nowHp <= 0) {
        // Unlike on the enemy side, Lose runs before isBattling is cleared, so the flag ends up
        // false whatever Lose does to it.
        m_panel->Lose();
        m_panel->isBattling = false;
    }
}

// Init and Damage both go through this override, which keeps text and bar in step: 35 points of
// 120 read "35/120".
void BattleHero::CalcHpBar() {
    BattleCharacter::CalcHpBar();
    if (status && hpText)
        hpText->SetText(std::to_string(status->nowHp) + "/" + std::to_string(status->statusList[0]));
}

/*
 * Keeps the one hero alive across scenes and ties its level and battle gauge to the save. Awake
 * claims s_hero, builds the picture, touch point and body, and computes the level; Start then
 * initialises the status and takes a first gauge step. Experience and the gauge live in SaveData,
 * while the threshold is also cached here so that AddHeroExp can compare cheaply.
 */
#include "game/field/Hero.h"

#include <numeric>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/SpriteObject.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "game/field/FieldHandover.h"
#include "game/field/FieldRules.h"
#include "game/field/FieldShell.h"
#include "game/field/TouchPoint.h"
#include "game/shell/SaveData.h"

Hero::Hero() : GameObject("Hero") {
    SetTag("Hero");
}

void Hero::Awake() {
    if (s_hero && s_hero != this && !s_hero->IsDestroyed()) {
        // The first hero survives every scene change; a copy a scene brings goes away.
        m_isDuplicate = true;
        GameObject::Destroy(this);
        return;
    }
    DontDestroyOnLoad();
    s_hero = this;
    status = CharaStatus();

    childImage = dynamic_cast<SpriteObject*>(FindChild("CharaImage"));
    if (!childImage) {
        childImage = AddChild<SpriteObject>("CharaImage");
        childImage->fallbackSize = {0.8f, 0.8f};
        childImage->color = Color::White();
    }
    childImage->sortingOrder = 10;
    touchPoint = FindChildOfType<TouchPoint>();
    if (!touchPoint) touchPoint = AddChild<TouchPoint>();

    BodyDef def;
    def.type = BodyType::Dynamic;
    def.shape = ShapeType::Circle;
    def.radius = kBodyRadius;
    def.fixedRotation = true;
    def.allowSleep = false;  // re-armed triggers must see the hero standing in them
    // A body that is already there is kept rather than joined by a second one.
    if (BodyCount() == 0) AddBody(def);

    touchPoint->Init(*this);
    CalcHeroLevel();
    Every(kWalkFrameSeconds, kWalkFrameSeconds, [this] { touchPoint->Changer(); });
}

void Hero::Start() {
    // A duplicate left Awake early, without body or touch point, and must not drain the shared
    // gauge.
    if (m_isDuplicate) return;
    status.HeroStatusInit();
    CalcBattleLimit(0.1f);
}

void Hero::OnDestroy() {
    // A duplicate is destroyed too, and it must not clear the pointer to the surviving hero.
    if (s_hero == this) s_hero = nullptr;
}

void Hero::CalcHeroLevel() {
    HeroSaveData& h = SaveData::Instance().heroSaveData;
    // The 64-bit start value makes accumulate add in 64 bits; a plain 0 would add in int.
    const std::int64_t spent = std::accumulate(h.pointList.begin(), h.pointList.end(), std::int64_t{0});
    // nextExp is both an input and a result, so the value left by one call feeds the next.
    const FieldRules::HeroLevelState s =
        FieldRules::CalcHeroLevel(h.totalExp, h.nextTotalExp, h.saveLevel, spent, nextExp);
    status.level = s.level;
    nextExp = s.nextExp;
    nextTotalExp = s.nextTotalExp;
    nextLevelAmount = s.nextLevelAmount;
    h.saveLevel = s.level;
    h.nextTotalExp = s.nextTotalExp;
    h.furiwakePoint = s.furiwakePoint;
    FieldShell::SetLevelText(status.level);
}

void Hero::AddHeroExp(int addExp) {
    SaveData& save = SaveData::Instance();
    save.heroSaveData.totalExp = SaveData::SaturatingAdd(save.heroSaveData.totalExp, addExp);
    // Reaching the threshold exactly is enough: with a threshold of 12, going from 10 to 12
    // recomputes and saves. Below it the new total stays in memory until something else saves.
    if (save.heroSaveData.totalExp >= nextTotalExp) {
        CalcHeroLevel();
        save.Save();
    }
}

void Hero::CalcBattleLimit(float rate) {
    CalcBattleLimit(rate, Time::DeltaTime());
}

void Hero::CalcBattleLimit(float rate, float dt) {
    // A reference into the save data, so a change the rule makes to the gauge lands there without
    // being copied back.
    float& limit = SaveData::Instance().heroSaveData.battleLimit;
    const FieldRules::GaugeStep step = FieldRules::StepBattleLimit(
        limit, FieldShell::IsNotField(), static_cast<float>(FieldShell::AddEncount()), rate, dt);
    switch (step) {
        case FieldRules::GaugeStep::Still:
            return;
        case FieldRules::GaugeStep::Drained:
            FieldShell::SetBattleLimitText(limit);
            return;
        case FieldRules::GaugeStep::OpenBattle:
            // Without a battle gate the empty gauge has no effect here. The battle is marked as
            // not a boss battle before the fade begins.
            if (BattleGate* battle = BattleGate::Get("the gauge ran out")) {
                battle->SetBossBattle(false, nullptr);
                battle->FadeBattle();
            }
            return;
    }
}

void Hero::DamageEffect() {
    // A second flash started midway would take the reddened colour for the picture's own and leave
    // it tinted, so hits during a flash are ignored.
    if (!childImage || m_damageFlashing) return;
    m_damageFlashing = true;
    SpriteObject* image = childImage;
    const Color own = image->color;
    image->After(0.01f, [this, image, own] {
        Tween::ColorTo(
            *image, Color{255, 0, 0, own.a}, own, 0.5f, [image](Color c) { image->color = c; },
            [this] { m_damageFlashing = false; });
    });
}

// The object and its body each hold a position, so both are set. Clearing the velocity keeps the
// hero from drifting on from its last step.
void Hero::Teleport(Vec2 p) {
    SetPosition(p);
    if (Body* b = GetBody()) {
        b->SetPosition(p);
        b->SetVelocity({0, 0});
    }
}

/*
 * Runs the enemy side of a battle, from set-up to the blow that ends it. One of three set-ups (a
 * table enemy, a boss, another player's hero) gives the combatant a new status, a picture and the
 * reward it carries. Update then steps motion and timers and attacks when the timer is full. Blows
 * cross over: Atk here rolls a hit and passes it to the hero's Damage, while the hero's Atk ends
 * in Damage here. Both sides take their chances from the panel's shared battleStatus, and the last
 * hit point lost leads to the panel's Win.
 */
#include "game/battle/BattleEnemy.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "game/battle/BattleData.h"
#include "game/battle/BattleHero.h"
#include "game/battle/BattlePanel.h"
#include "game/battle/BattleRules.h"
#include "game/shell/AkuseAbility.h"

namespace {

// Layout of the enemy side, in pixels of its own rect.
constexpr float kImageMaxSide = 250.0f;
constexpr float kOpponentSide = 160.0f;
// The picture box ends at y 270 (20 + 250), so the hit-point bar at 284 to 296 and the speed bar
// at 300 to 310 lie below it without overlapping.
constexpr Rect kSpeedBar{70, 300, 260, 10};
constexpr Rect kHpBar{70, 284, 260, 12};

}  // namespace

BattleEnemy::BattleEnemy(Rect area, BattlePanel* panel) : BattleCharacter("bEnemy", area, panel) {
    enemyImage = AddChild<UIImage>(
        "enemyImage", Rect{(rect.w - kImageMaxSide) / 2, 20, kImageMaxSide, kImageMaxSide}, Color::White());
    enemyImage->preserveAspect = true;
    anim = enemyImage;
    damageTextPoint = AddChild<Widget>("damageTextPoint", Rect{rect.w / 2 - 60, 60, 120, 40});
    hitEffectPoint = AddChild<Widget>("hitEffectPoint", Rect{rect.w / 2 - 48, 100, 96, 96});
    BuildBars(kSpeedBar, kHpBar);
    m_lungeDirection = {-0.25f, 1.0f};  // down toward the hero
    idleBob = true;
    status = &m_status;
}

void BattleEnemy::ShowSprite(const Sprite& sprite, float side) {
    enemyImage->sprite = sprite;
    enemyImage->color = sprite.Valid() ? Color::White() : Color{120, 60, 140, 255};
    // Centres a square of the given side in the 250-pixel box: side 160 gives y = 20 + 45 = 65.
    // SetHome has to follow, because sway and lunge move around the stored resting place.
    enemyImage->rect = Rect{(rect.w - side) / 2, 20 + (kImageMaxSide - side) / 2, side, side};
    SetHome();
}

void BattleEnemy::DropRoll(float dropRate, int dropSyuruiColumn, int dropNumberColumn) {
    const int n = Random::Range(0, 100);
    const CharaStatus& hero = BattleData::HeroStatus();
    if (BattleRules::DropsItem(n, dropRate, BattleData::Akuse().addDrop, hero.addGirlDropRate)) {
        isDrop = true;
        dropSyurui = dropSyuruiColumn;
        dropNumber = dropNumberColumn;
    } else {
        // The kind and row keep their earlier values here, so they mean something only while
        // isDrop is true.
        isDrop = false;
    }
}

void BattleEnemy::EnemyInit(int enemyNum, int level) {
    BattleCharacter::Init();
    isStan = false;
    stanTimer = 0.0f;
    // A normal enemy set up after a boss would otherwise still carry the boss's row.
    bossMaster.reset();
    const auto& table = BattleData::EnemyTable();
    if (enemyNum < 0 || enemyNum >= static_cast<int>(table.size())) {
        Log::Warn("battle: enemy row {} is not in the enemy table ({} rows); row 0 is used", enemyNum,
                  table.size());
        enemyNum = 0;
    }
    // An empty table ends up here as well, after the fallback to row 0, and yields a default
    // record instead of an out-of-range read.
    enemyMaster = table.empty() ? EnemyMaster{} : table[static_cast<std::size_t>(enemyNum)];
    DropRoll(enemyMaster->DropRate, enemyMaster->DropSyurui, enemyMaster->DropNumber);
    m_status = CharaStatus{};
    status = &m_status;
    m_status.EnemyStatusInit(level, enemyMaster->Type);
    const Sprite sprite = Sprites::Load("Enemy/" + enemyMaster->ImageString);
    // The longer side of the picture sets the size, up to the box: 96 x 128 gives 128, 400 x 300
    // gives 250.
    const float side =
        sprite.Valid() ? std::min(std::max(sprite.src.h, sprite.src.w), kImageMaxSide) : kImageMaxSide;
    ShowSprite(sprite, side);
    // Comes last, since the bars read the status and the rewards read enemyMaster, both filled
    // above.
    SetCommon(level);
}

void BattleEnemy::BossInit(int bossNum, int level) {
    BattleCharacter::Init();
    isStan = false;
    stanTimer = 0.0f;
    const auto& table = BattleData::BossTable();
    if (bossNum < 0 || bossNum >= static_cast<int>(table.size())) {
        Log::Warn("battle: boss row {} is not in the boss table ({} rows); row 0 is used", bossNum,
                  table.size());
        bossNum = 0;
    }
    bossMaster = table.empty() ? BossMaster{} : table[static_cast<std::size_t>(bossNum)];
    // Copies the part a boss row shares with an enemy row, so SetCommon finds the boss's gold and
    // experience factors through enemyMaster too.
    enemyMaster = static_cast<const EnemyMaster&>(*bossMaster);
    m_status = CharaStatus{};
    status = &m_status;
    m_status.BossStatusInit(level, *bossMaster);
    ShowSprite(Sprites::Load("Boss/" + bossMaster->ImageString), kImageMaxSide);
    SetCommon(level);
    DropRoll(bossMaster->DropRate, bossMaster->DropSyurui, bossMaster->DropNumber);
}

void BattleEnemy::SetCommon(int level) {
    CalcSpeedBar();
    CalcHpBar();
    const AkuseAbility& akuse = BattleData::Akuse();
    const CharaStatus& hero = BattleData::HeroStatus();
    const BattleRules::RewardBonus b = BattleRules::MakeRewardBonus(akuse, hero);
    const float hoseiGold = enemyMaster ? enemyMaster->HoseiGold : 1.0f;
    const float hoseiExp = enemyMaster ? enemyMaster->HoseiExp : 1.0f;
    goldAmount = BattleRules::GoldAmount(level, hoseiGold, b);
    expAmount = BattleRules::ExpAmount(level, hoseiExp, b);
}

// First half of TaisenInit. The template fills m_status from the registered hero between this and
// TaisenInitRest, so the status is emptied here and the bars are drawn only there.
void BattleEnemy::TaisenInitCommon() {
    BattleCharacter::Init();
    stanTimer = 0.0f;
    isStan = false;
    enemyMaster.reset();
    bossMaster.reset();
    m_status = CharaStatus{};
    status = &m_status;
}

void BattleEnemy::TaisenInitRest(int girlNumber, std::int64_t gold, int bukiNumber, int bouguNumber) {
    const auto frames = Sprites::LoadAll("Hero/" + std::to_string(girlNumber));
    // Another player's hero stands on the ground of the enemy's place, at the size a
    // monster of its kind has there (its pixels scaled five times), not a small floating figure.
    ShowSprite(frames.size() > 6 ? frames[6] : Sprite{}, kOpponentSide);
    // ShowSprite left the figure at y 65; this lowers it to 20 + 250 - 160 = 110, so its bottom
    // meets the box's edge at 270. The second SetHome makes that the resting place.
    enemyImage->rect.y = 20 + kImageMaxSide - kOpponentSide;
    SetHome();
    CalcSpeedBar();
    CalcHpBar();
    expAmount = 0;
    // The versus path bypasses SetCommon: the opponent's gold is taken as passed in, without level
    // or bonus.
    goldAmount = gold;
    const int n = Random::Range(0, 100);
    const CharaStatus& hero = BattleData::HeroStatus();
    if (BattleRules::TaisenDropsItem(n, BattleData::Akuse().addDrop, hero.addGirlDropRate)) {
        // The drop is one of the opponent's own two pieces: 1 takes the armour row, any other
        // result the weapon row. Accessories are not offered.
        const int k = Random::Range(0, 2);
        dropSyurui = k == 1 ? 1 : 0;
        dropNumber = k == 1 ? bouguNumber : bukiNumber;
        isDrop = true;
    } else {
        isDrop = false;
    }
}

void BattleEnemy::Update() {
    StepMotion(Time::DeltaTime());
    if (StepTimers(isStan, stanTimer, m_panel ? m_panel->enemyStanObject : nullptr)) Atk();
}

void BattleEnemy::Atk() {
    FireAtkTrigger();
    const BattleStatus& bs = m_panel->battleStatus;
    // This roll settles only strength and critical; whether the blow lands is decided in the
    // hero's Damage.
    const auto hit = BattleRules::RollHit(bs.enemyAtk, bs.enemyCritical, bs.CRITICAL_RATE);
    if (m_panel->bHero) m_panel->bHero->Damage(hit.isCritical, hit.damage);
}

void BattleEnemy::Damage(bool isCritical, std::int64_t damage) {
    const BattleStatus& bs = m_panel->battleStatus;
    // Evasion is rolled first and ends the call, so a missed blow neither stuns nor costs hit
    // points.
    if (BattleRules::Evades(Random::Range(0.0f, 100.0f), bs.enemyKaihi)) {
        BattleData::PlaySE(17);
        m_panel->ShowDamageText(enemyImage, "Miss!");
        m_panel->LogBlow(true, true, false, 0);
        return;
    }
    // A stun does not replace the damage: the same blow carries on below.
    if (BattleRules::Stuns(Random::Range(0.0f, 100.0f), bs.enemyStanRate)) {
        BattleData::PlaySE(18);
        isStan = true;  // a running stun keeps its timer
    }
    m_panel->ShowHitEffect(hitEffectPoint);
    Flash();
    if (isCritical) {
        BattleData::PlaySE(10);
        m_panel->ShowCriDamageText(damageTextPoint, std::to_string(damage));
    } else {
        BattleData::PlaySE(9);
        m_panel->ShowDamageText(damageTextPoint, std::to_string(damage));
    }
    m_panel->LogBlow(true, false, isCritical, damage);
    status->nowHp -= damage;
    // With 30 points left, a blow of 45 gives -15, which is held at 0 before the bar is drawn.
    if (status->nowHp <= 0) status->nowHp = 0;
    CalcHpBar();
    if (status->nowHp <= 0) {
        // Cleared before the call, so Win already starts with the fight marked as over.
        m_panel->isBattling = false;
        m_panel->Win();
    }
}

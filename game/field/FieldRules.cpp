#include "game/field/FieldRules.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "game/shell/SaveData.h"

namespace FieldRules {

namespace {
constexpr int kLevelMax = SaveData::kLevelMax;

// The step to a new level L: trunc(float(L) / 40 + 12), computed in single precision as
// the game always has.
std::int64_t LevelStep(int newLevel) {
    // The cast drops the fraction, so the step is 12 up to level 39 and 13 from level 40.
    return static_cast<std::int64_t>(static_cast<float>(newLevel) / 40.0f + 12.0f);
}
}  // namespace

HeroLevelState CalcHeroLevel(std::int64_t totalExp, std::int64_t savedNextTotalExp, int savedLevel,
                             std::int64_t spentPoints, std::int64_t lastNextExp) {
    HeroLevelState s;
    s.level = std::clamp(savedLevel, 1, kLevelMax);
    s.nextTotalExp = savedNextTotalExp;
    s.nextExp = lastNextExp;
    if (totalExp == 0 || savedNextTotalExp == 0) {
        s.level = 1;
        s.nextTotalExp = KOTEI_EXP;
        s.nextExp = KOTEI_EXP;
    }
    // The climb goes a run of levels at a time: the step grows by one every 40 levels, so
    // the levels of a run share one step and the experience pays for as many as it covers.
    while (totalExp >= s.nextTotalExp && s.level < kLevelMax) {
        const int first = s.level + 1;
        const std::int64_t step = LevelStep(first);
        int last = std::min(kLevelMax, first / 40 * 40 + 39);
        if (LevelStep(last) != step) last = first;  // single precision at its edge: one level
        const std::int64_t paid = (totalExp - s.nextTotalExp) / step + 1;
        const int gained = static_cast<int>(std::min<std::int64_t>(paid, last - first + 1));
        s.level += gained;
        s.nextExp = step;
        s.nextTotalExp =
            SaveData::SaturatingAdd(s.nextTotalExp, gained * step);  // an edited threshold may be huge
    }
    s.furiwakePoint = static_cast<int>(std::clamp<std::int64_t>(StatPointsForLevel(s.level) - spentPoints, 0,
                                                                StatPointsForLevel(kLevelMax)));
    s.nextLevelAmount = std::max<std::int64_t>(0, s.nextTotalExp - totalExp);
    return s;
}

std::int64_t TotalExpForLevel(int level) {
    if (level <= 1) return 0;
    level = std::min(level, kLevelMax + 1);  // the threshold after the last level
    std::int64_t n = KOTEI_EXP;
    for (int l = 2; l < level; ++l) n += LevelStep(l);
    return n;
}

GaugeStep StepBattleLimit(float& battleLimit, bool isNotField, float addEncount, float rate, float dt) {
    if (isNotField) return GaugeStep::Still;
    // Tested before draining, so a step that ends below 0 still returns Drained. Once at 0, each
    // further field step returns OpenBattle until the caller refills the gauge.
    if (battleLimit > 0.0f) {
        battleLimit -= (addEncount + rate) * dt;
        return GaugeStep::Drained;
    }
    battleLimit = 0.0f;
    return GaugeStep::OpenBattle;
}

float GetAim(float x1, float y1, float x2, float y2) {
    return std::atan2(y2 - y1, x2 - x1) * 57.29578f;
}

int FacingFromAim(float a) {
    if (a > -135.0f && a < -45.0f) return FACE_DOWN;
    // Covers both sides of the jump from 180 to -180 degrees, so the facing stays left across it.
    if (a <= -135.0f || a >= 135.0f) return FACE_LEFT;
    if (a > 45.0f && a < 135.0f) return FACE_UP;
    return FACE_RIGHT;
}

int FacingFromStick(int current, float stickX, float stickY) {
    if (stickX == 0.0f) return current;
    int facing = stickX < 0.0f ? FACE_LEFT : FACE_RIGHT;
    // Vertical wins over horizontal past half tilt: (0.1, -0.6) faces down, not right.
    if (stickY < -0.5f)
        facing = FACE_DOWN;
    else if (stickY > 0.5f)
        facing = FACE_UP;
    return facing;
}

void MoveToward(float& x, float& y, float tx, float ty, float maxStep) {
    const float dx = tx - x;
    const float dy = ty - y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    // Landing exactly on the target avoids overshoot, and the zero test prevents a division by
    // zero even with a negative maxStep.
    if (dist <= maxStep || dist == 0.0f) {
        x = tx;
        y = ty;
        return;
    }
    x += dx / dist * maxStep;
    y += dy / dist * maxStep;
}

void ClampKnob(float& dx, float& dy, float radius) {
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= radius) return;
    // Scaled along its own direction, so a drag straight up keeps x exactly 0.
    const float k = radius / length;
    dx *= k;
    dy *= k;
}

RareRoll DecideRareRoll(float rareRate, int c, int eDraw, int x) {
    RareRoll r;
    // A rareRate of 30 passes for c from 0 to 29, so 30 draws in 100; a NaN rate never raises an
    // alert.
    if (!(rareRate > static_cast<float>(c))) return r;
    r.alert = true;
    r.percent = std::min(100, eDraw);
    r.showText = r.percent >= 30;
    // With percent 30, x from 0 to 30 wins, which is 31 draws in 100.
    r.gekirare = x <= r.percent;
    return r;
}

RareRoll RollRare(float rareRate) {
    const int c = Random::Range(0, 100);
    // Returns before the other two draws, so a line without an alert uses up just one random
    // number.
    if (!(rareRate > static_cast<float>(c))) return RareRoll{};
    const int e = Random::Range(0, 103);
    const int x = Random::Range(0, 100);
    return DecideRareRoll(rareRate, c, e, x);
}

Vec2 SlideStep(Vec2 here, Vec2 step, float cornerWindow, const std::function<bool(Vec2)>& blocked) {
    const float len = step.Length();
    if (len <= 0.0f || !blocked(here + step)) return step;
    // Diagonal along a wall: one axis is free, and the physics keeps that part of the step.
    const Vec2 alongX{step.x, 0.0f}, alongY{0.0f, step.y};
    for (const Vec2 axis : {alongX, alongY}) {
        if (axis.Length() > len * 0.2f && axis.Length() < len * 0.98f && !blocked(here + axis)) return step;
    }
    // Head-on: the nearest lane to either side whose way ahead is free. The step still presses
    // ahead (the walker touches what it meets) and gains a sideways part toward the lane.
    const Vec2 dir = step / len;
    const Vec2 side{-dir.y, dir.x};
    constexpr float kProbe = 0.05f;
    for (float off = kProbe; off <= cornerWindow + 1e-4f; off += kProbe) {
        const bool left = !blocked(here + side * off) && !blocked(here + side * off + step);
        const bool right = !blocked(here - side * off) && !blocked(here - side * off + step);
        if (left == right) {
            if (left) return step;  // centred on something narrow: no side is nearer
            continue;
        }
        return step + (left ? side : side * -1.0f) * std::min(len, off);
    }
    return step;
}

}  // namespace FieldRules

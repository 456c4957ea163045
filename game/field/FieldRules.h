#pragma once

#include <cstdint>
#include <functional>

#include "engine/Math.h"

// The field's arithmetic, kept apart from the map objects so that it can be checked
// without a scene: the experience curve, the battle-limit gauge, facings, the tap-mode
// step, the stick and the rare alerts of encounter lines.
namespace FieldRules {

// ---- experience curve and stat points ----

inline constexpr std::int64_t KOTEI_EXP = 12;  // level 1 -> 2, and the base of every step

struct HeroLevelState {
    int level = 1;
    std::int64_t nextExp = KOTEI_EXP;       // size of the last level step
    std::int64_t nextTotalExp = KOTEI_EXP;  // total experience of the next level
    std::int64_t nextLevelAmount = KOTEI_EXP;
    int furiwakePoint = 0;  // unspent stat points
};

// Brings a saved level and threshold up to date with `totalExp`. The climb continues
// from the saved values and never lowers the level (nor raises it past SaveData::kLevelMax, and its
// time grows with the levels gained / 40, whatever the total); a total of 0 or a
// threshold of 0 starts the curve over at level 1. Unspent points are never below 0. `lastNextExp` is the
// step size kept from an earlier call (it only changes when a level is gained). `spentPoints` is the sum of
// pointList.
HeroLevelState CalcHeroLevel(std::int64_t totalExp, std::int64_t savedNextTotalExp, int savedLevel,
                             std::int64_t spentPoints, std::int64_t lastNextExp = KOTEI_EXP);

// Total experience needed for `level`: N(2) = 12, then each level L reached adds the
// step trunc(L / 40 + 12) to the next threshold (the climb of CalcHeroLevel).
std::int64_t TotalExpForLevel(int level);

// Five stat points per level above the first.
inline std::int64_t StatPointsForLevel(int level) {
    return 5LL * level - 5;
}

// ---- battle-limit gauge ----

enum class GaugeStep {
    Still,       // no random battles in this scene
    Drained,     // the gauge ran by (addEncount + rate) * dt
    OpenBattle,  // it was already at 0 or below: a battle opens and the gauge rests at 0
};

// One drain step of the gauge (rate in gauge units per second, dt in seconds). A gauge
// driven to 0 or below by a step opens the battle on the next step.
GaugeStep StepBattleLimit(float& battleLimit, bool isNotField, float addEncount, float rate, float dt);

// ---- directions and movement ----

// Facings, which are also the first frame of the facing in a 12-frame sheet.
inline constexpr int FACE_DOWN = 0;
inline constexpr int FACE_LEFT = 3;
inline constexpr int FACE_RIGHT = 6;
inline constexpr int FACE_UP = 9;

// The angle from (x1, y1) to (x2, y2) in degrees, -180..180, 0 toward +x, 90 toward +y.
float GetAim(float x1, float y1, float x2, float y2);

// Facing toward an angle: down inside (-135, -45), up inside (45, 135), left at or
// beyond +-135, right from -45 to 45 inclusive.
int FacingFromAim(float aim);

// Facing from the stick: x decides left or right, and only a stick with x != 0 may then
// turn the hero down (y < -0.5) or up (y > 0.5). With x exactly 0 the facing is kept.
int FacingFromStick(int current, float stickX, float stickY);

// Walk cycle: frame offsets 1, 0, 1, 2 within a facing.
inline constexpr int WALK_CYCLE[4] = {1, 0, 1, 2};
inline int WalkFrame(int stateNumber, int spriteNum) {
    return WALK_CYCLE[spriteNum & 3] + stateNumber;
}
inline int NextWalkStep(int spriteNum) {
    return (spriteNum + 1) & 3;
}

// Moves (x, y) toward (tx, ty) by at most maxStep without overshooting.
void MoveToward(float& x, float& y, float tx, float ty, float maxStep);

inline constexpr float TAP_SPEED = 9.0f;  // TouchPoint.speed; /100 per physics step
inline constexpr float TAP_ARRIVE_DISTANCE = 0.12f;
inline constexpr float STICK_SPEED = 200.0f;  // TouchPoint.SPEED

// Stick-mode distance per physics step at full tilt: (200 + addMove) / 2500.
inline float StickStep(float addMove) {
    return (STICK_SPEED + addMove) / 2500.0f;
}

// Where a walker goes round what blocks it. `blocked(p)` tells whether the walker's body would
// overlap something at p. The step is kept (the physics slides a diagonal step along a wall
// and stops one pressing straight into it); a step blocked head-on gains a sideways part (at
// most the step's length) toward the nearer side within `cornerWindow` where the way ahead
// is free, so the walker rounds a corner it only clips.
Vec2 SlideStep(Vec2 here, Vec2 step, float cornerWindow, const std::function<bool(Vec2)>& blocked);
inline constexpr float CORNER_WINDOW = 0.5f;  // the hero rounds corners within this lateral distance

// The knob of the stick: the touched offset (dx, dy) from the centre, kept inside the
// circle of `radius` in the same direction.
void ClampKnob(float& dx, float& dy, float radius);

// ---- rare alerts of encounter lines ----

struct RareRoll {
    bool alert = false;     // the line is highlighted
    int percent = 0;        // e: 0..100, the shown chance minus one
    bool showText = false;  // e >= 30 shows "超稀有警报发布中 e%"
    bool gekirare = false;  // the line holds a very rare encounter
};

// The decision from the three draws: c in [0, 100) against rareRate, eDraw in [0, 103)
// (capped at 100, so 100 is three times as likely), x in [0, 100) with x <= e winning.
RareRoll DecideRareRoll(float rareRate, int c, int eDraw, int x);

// The same with draws from the global generator.
RareRoll RollRare(float rareRate);

}  // namespace FieldRules

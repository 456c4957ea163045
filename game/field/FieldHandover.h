#pragma once

#include "game/shell/Gate.h"

// Hand-overs from the field to screens of higher layers. The field cannot name those
// classes directly (they build on it), so it calls them through these gates, which the
// higher layers install when the game is composed.

class BossObject;

// Implemented by the battle: `FadeCanvas` and `BattlePanel`.
class BattleGate : public Gate<BattleGate> {
public:
    static constexpr const char* kGateName = "BattleGate";

    // BattlePanel.isBossBool and BattlePanel.bossObject for the coming battle
    // (false/nullptr for a battle opened by the gauge).
    virtual void SetBossBattle(bool isBoss, BossObject* boss) = 0;

    // FadeCanvas.FadeBattle(): cover the screen, open the battle panel, uncover.
    virtual void FadeBattle() = 0;
};

// Implemented by the heaven scene's `TengokuCanvas`.
class HeavenGate : public Gate<HeavenGate> {
public:
    static constexpr const char* kGateName = "HeavenGate";

    virtual void OpenReStartPanel() = 0;
    virtual bool DougaKakunin() = 0;  // a rewarded video is ready
    virtual void OpenDougaPanel() = 0;
};

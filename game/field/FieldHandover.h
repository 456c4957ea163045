#pragma once

// Hand-overs from the field to screens of higher layers. The field cannot name those
// classes directly (they build on it), so it calls them through these small interfaces,
// which the higher layers install at boot. Until one is installed, a call logs and does
// nothing.

class BossObject;

// Implemented by the battle: `FadeCanvas` and `BattlePanel`.
class BattleGate {
public:
    virtual ~BattleGate() = default;

    // BattlePanel.isBossBool and BattlePanel.bossObject for the coming battle
    // (false/nullptr for a battle opened by the gauge).
    virtual void SetBossBattle(bool isBoss, BossObject* boss) = 0;

    // FadeCanvas.FadeBattle(): cover the screen, open the battle panel, uncover.
    virtual void FadeBattle() = 0;

    static BattleGate* s_gate;
};

// Implemented by the heaven scene's `TengokuCanvas`.
class HeavenGate {
public:
    virtual ~HeavenGate() = default;
    virtual void OpenReStartPanel() = 0;
    virtual bool DougaKakunin() = 0;  // a rewarded video is ready
    virtual void OpenDougaPanel() = 0;

    static HeavenGate* s_gate;
};

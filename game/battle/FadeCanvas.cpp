/*
 * Runs the fade that leads into a battle. Both routes stop the music, hold the field and pass a
 * callback to the fader that opens the panel. SetBossBattle has to come before the fade ends,
 * because it writes the boss data straight into the panel.
 */
#include "game/battle/FadeCanvas.h"

#include "engine/Fader.h"
#include "engine/Log.h"
#include "game/battle/BattleData.h"
#include "game/field/BossObject.h"

FadeCanvas::FadeCanvas(BattlePanel* panel) : GameObject("FadeCanvas"), m_panel(panel) {}

void FadeCanvas::Awake() {
    if (s_FadeCanvas && s_FadeCanvas != this) {
        Destroy(this);
        return;
    }
    s_FadeCanvas = this;
    BattleGate::Install(this);
    DontDestroyOnLoad();
}

void FadeCanvas::OnDestroy() {
    // A rejected second copy ends up here too and must not unregister the first.
    if (s_FadeCanvas == this) {
        s_FadeCanvas = nullptr;
        BattleGate::Uninstall(this);
    }
}

void FadeCanvas::SetBossBattle(bool isBoss, BossObject* boss) {
    if (!m_panel) return;
    m_panel->isBossBool = isBoss;
    m_panel->bossObject = boss;
}

void FadeCanvas::FadeBattle() {
    if (!m_panel) {
        Log::Warn("battle: no battle panel to open");
        return;
    }
    BattleData::HoldField(true);
    BattleData::StopBGM();
    BattleData::PlaySE(kTransitionSe);
    // Copied so that the callback captures the panel and not this object.
    BattlePanel* panel = m_panel;
    Fader::FadeThrough(
        kFadeSeconds, [panel] { panel->Init(); }, 0.0f, kFadeSeconds);
}

void FadeCanvas::BeginTaisenTransition(std::function<void()> open) {
    BattleData::StopBGM();
    BattleData::PlaySE(kTransitionSe);
    BattleData::HoldField(true);
    Fader::FadeThrough(kFadeSeconds, std::move(open), 0.0f, kFadeSeconds);
}

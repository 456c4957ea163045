#pragma once

#include <functional>

#include "engine/GameObject.h"
#include "game/field/FieldHandover.h"
#include "game/shell/GameStatic.h"

class BattlePanel;

// The transition into a battle: covers the screen for 1.0 s, opens the battle panel, and
// uncovers it over 1.0 s. One persistent instance (a second copy destroys itself); it is
// the field's BattleGate.
class FadeCanvas : public GameObject, public BattleGate {
public:
    static constexpr float kFadeSeconds = 1.0f;
    static constexpr int kTransitionSe = 13;

    explicit FadeCanvas(BattlePanel* panel);

    static inline GameStatic<FadeCanvas*> s_FadeCanvas{"FadeCanvas::s_FadeCanvas"};

    // BattleGate.
    void SetBossBattle(bool isBoss, BossObject* boss) override;
    void FadeBattle() override;

    // Into a versus fight against the registered hero `d` (see BattlePanel::MbaasInit).
    template <typename TourokuData>
    void FadeTaisenBattle(const TourokuData& d) {
        Ref<FadeCanvas> self(this);
        BeginTaisenTransition([self, d] {
            if (FadeCanvas* f = self.Get()) f->OpenTaisen(d);
        });
    }

    void Awake() override;
    void OnDestroy() override;

    BattlePanel* Panel() const { return m_panel; }

private:
    template <typename TourokuData>
    void OpenTaisen(const TourokuData& d);
    void BeginTaisenTransition(std::function<void()> open);

    BattlePanel* m_panel;
};

#include "game/battle/BattlePanel.h"

template <typename TourokuData>
void FadeCanvas::OpenTaisen(const TourokuData& d) {
    if (m_panel) m_panel->MbaasInit(d);
}

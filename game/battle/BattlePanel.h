#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/battle/BattleEnemy.h"
#include "game/battle/BattleStatus.h"
#include "game/field/FieldEncounter.h"
#include "game/shell/GameStatic.h"
#include "game/shell/PanelParent.h"

class BattleHero;
class BattleLose;
class BattleText;
class BattleWin;
class BossObject;
class Pool;

// The panel on which every battle takes place: one persistent panel under CommonCanvas,
// opened over the field (or heaven, for a versus fight) and closed after each battle.
//
//   Closed --transition--> Waiting --tap--> Fighting --> Won / Lost / Fled --> Closed
//
// A battle opening spends a day, picks and sets up the enemy, computes the battle's numbers
// and saves; a win or a defeat is paid in Win() / Lose(); the result views follow 1.5 s
// later; a defeat can be revived for a crystal or a rewarded video.
class BattlePanel : public PanelParent {
public:
    static constexpr const char* kPanelName = "BattlePanel";
    static constexpr int kNormalBgm = 9;
    static constexpr int kBossBgm = 10;
    static constexpr float kResultDelay = 1.5f;
    static constexpr float kNigeruDelay = 2.0f;

    BattlePanel();

    BattleHero* bHero = nullptr;
    BattleEnemy* bEnemy = nullptr;
    BattleLose* battleLose = nullptr;
    BattleWin* battleWin = nullptr;
    BattleText* battleText = nullptr;
    UIButton* battleStartButton = nullptr;
    UIButton* nigeruButton = nullptr;
    UIText* nigeruCostText = nullptr;
    UIText* gekirareText = nullptr;
    UIImage* backdrop = nullptr;   // the floor's battle backdrop
    UIImage* namePlate = nullptr;  // the enemy's name and level
    UIText* enemyNameText = nullptr;
    UIText* threatText = nullptr;            // how the enemy compares to the hero
    UIText* dangerText = nullptr;            // the warning under the encounter text
    std::array<UIText*, 3> heroStatTexts{};  // the hero's attack, defence and speed
    Widget* fightLog = nullptr;              // the last blows, shown while the fight runs
    UIText* fightLogText = nullptr;
    std::int64_t nigeruCost = 0;
    BattleStatus battleStatus;
    Pool* textPool = nullptr;
    Pool* criTextPool = nullptr;
    Pool* hitEffectPool = nullptr;
    Widget* effectLayer = nullptr;  // where pooled numbers and effects are drawn
    Widget* heroStanObject = nullptr;
    Widget* enemyStanObject = nullptr;
    UIImage* deathEffect = nullptr;
    bool isBattling = false;
    bool isBossBool = false;
    Ref<BossObject> bossObject;  // the boss on the field being fought
    std::string hukkatuStageName;
    Widget* gggg = nullptr;

    // Shared with the field: the very rare encounter of the next normal battle.
    static inline GameStatic<bool>& s_gekirareBool = FieldEncounter::s_gekirareBool;
    static inline GameStatic<std::int32_t>& s_gekirareEnemyNumber = FieldEncounter::s_gekirareEnemyNumber;
    static inline GameStatic<bool> s_isTaisen{"BattlePanel::s_isTaisen",
                                              false};  // the current (or last) battle is a versus fight
    // The scene's music, played again when the panel closes (set by the scene controllers).
    static inline GameStatic<std::int32_t>& s_backBGMNumber = FieldEncounter::s_backBGMNumber;

    // Opens a normal or boss battle.
    void Init() override;
    // Opens a versus fight against a registered hero `d` (level, heroName, statusList,
    // girlNumber, gold, bukiNumber, bouguNumber).
    template <typename TourokuData>
    void MbaasInit(const TourokuData& d) {
        MbaasInitBegin();
        bEnemy->TaisenInit(d);
        MbaasInitEnd(d.level, NameOf(d.heroName));
    }
    void BattleStart();
    void Nigeru();
    void NigeruEvent();
    void Hukkatu();
    void Moviefuhuo();
    void CloseEvent();
    void WaitWin();
    void WaitLose();
    // Closes the panel: from the result views' close controls and after fleeing. Anything
    // else asking to close a running or waiting battle (the Esc key) is ignored, so a fight
    // cannot be left without fleeing.
    void SelfClose() override;
    void PressWinCloseButton();
    void BattleStatusInit();
    void Win();
    void Lose();
    std::string MakeResultWinText(int beforeLevel);
    std::string MakeResultLoseText();

    // Display operations of the combatants: a number or an effect from the pools, centred
    // on `anchor`.
    void ShowDamageText(Widget* anchor, const std::string& amountString);
    void ShowCriDamageText(Widget* anchor, const std::string& amountString);
    void ShowHitEffect(Widget* anchor);
    // One blow in the fight's log: who struck, and the damage (a miss when `missed`).
    void LogBlow(bool byHero, bool missed, bool critical, std::int64_t damage);

    void Update() override;

private:
    // Both openings (a field battle, a versus fight) start from the waiting view: no fight
    // running, no result view, both combatants shown, the hero's side set up afresh.
    void ResetForOpening();
    // The backdrop of the scene's floor, the enemy's plate and the danger cue.
    void ShowEncounter(int level, const std::string& name);
    bool Closable() const;
    void MbaasInitBegin();
    void MbaasInitEnd(int level, const std::string& heroName);
    void ShowDeathEffectAt(Widget* target);
    static const std::string& NameOf(const std::string& s) { return s; }
    static std::string NameOf(const std::optional<std::string>& s) { return s.value_or(""); }
    bool m_fled = false;
    std::vector<std::string> m_log;  // the newest last
    std::vector<Sprite> m_deathFrames;
    float m_deathTime = 0.0f;
};

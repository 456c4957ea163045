/*
 * Settles the spoils of a won battle at the moment the victory view opens, then shows them. Init()
 * hides the optional widgets, picks the boss or the normal look, and then takes one of two paths:
 * a dropped item is granted by writing through the pointers that BattleData::OwnedItem returns,
 * and a win without a drop rolls for a crystal. The save is written only on the paths that granted
 * something. The view keeps no result of its own; it reads the enemy and the flags from the battle
 * panel.
 */
#include "game/battle/BattleWin.h"

#include <algorithm>

#include "engine/Random.h"
#include "engine/Sprites.h"
#include "game/battle/BattleData.h"
#include "game/battle/BattleEnemy.h"
#include "game/battle/BattlePanel.h"
#include "game/shell/RewardFx.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"

namespace {

constexpr Rect kItemBlock{90, 150, 300, 200};
constexpr const char* kTitle = "<color=orange>胜利</color>";
constexpr const char* kBossTitle = "<color=#ffd75a>首领讨伐成功！</color>";
constexpr Rect kBossDays{20, 336, 440, 48};
constexpr int kBossDaysFont = 36;
constexpr Color kBossFrame{255, 214, 110, 255};
// Both chances are compared with a draw between 0 and 100, so they read as percentages.
constexpr float kCrystalChanceGekirare = 30.0f;
constexpr float kCrystalChance = 1.8f;

}  // namespace

BattleWin::BattleWin(Rect area, BattlePanel* panel)
    : BattleResultView("battleWin", area, panel, {kTitle, "获得的战利品", 90, kItemBlock}) {
    getSunatokei =
        AddChild<UIImage>("getSunatokei", Rect{rect.w / 2 - 40, 180, 80, 80}, Color{122, 216, 255, 255});
    // The tinted square stands in when the sprite can't be loaded; with a sprite the colour turns
    // white so that the picture isn't tinted.
    getSunatokei->sprite = Sprites::Load("UI/hourglass");
    if (getSunatokei->sprite.Valid()) getSunatokei->color = Color::White();

    crystalText = AddChild<UIText>("crystalText", Rect{20, 266, rect.w - 40, 36},
                                   "获得水晶 <color=cyan>×1</color>", 24);
    crystalText->align = TextAlign::Center;
    crystalText->SetActive(false);

    nothingText = AddChild<UIText>("nothingText", Rect{20, 190, rect.w - 40, 60}, "这次没有获得物品。", 24);
    nothingText->align = TextAlign::Center;
    nothingText->textColor = Color{190, 186, 220, 255};

    bossDaysText = AddChild<UIText>("bossDaysText", kBossDays, "", kBossDaysFont);
    bossDaysText->align = TextAlign::Center;
    bossDaysText->textColor = Color{255, 226, 120, 255};
    bossDaysText->SetActive(false);

    closeButton =
        AddChild<UIButton>("closeButton", Rect{rect.w / 2 - 100, rect.h - 110, 200, 80}, "关闭", [this] {
            battlePanel->SelfClose();
            battlePanel->PressWinCloseButton();
        });
    ShellStyle::Button(*closeButton);
}

// Each call grants again, so it must run once per victory, while battlePanel->bEnemy still points
// at the beaten enemy.
void BattleWin::Init() {
    SaveData& save = SaveData::Instance();
    const BattleEnemy& enemy = *battlePanel->bEnemy;
    getSunatokei->SetActive(false);
    crystalText->SetActive(false);
    nothingText->SetActive(false);
    // A versus fight gets the normal look even when isBossBool is set.
    ShowBoss(battlePanel->isBossBool && !BattlePanel::s_isTaisen, enemy);
    if (enemy.isDrop) {
        const BattleData::Owned owned = BattleData::OwnedItem(enemy.dropSyurui, enemy.dropNumber, true);
        const BattleData::ItemView view = BattleData::DropItem(enemy.dropSyurui, enemy.dropNumber);
        if (owned.getBoolInt && view.valid) {
            ShowItem(view);
            // A repeat raises the plus by one up to PLUS_AMOUNT_MAX; a first copy sets the owned
            // flag and leaves the plus alone.
            if (*owned.getBoolInt != 0) {
                *owned.plusAmount = std::min(*owned.plusAmount + 1, BattleData::PLUS_AMOUNT_MAX);
                newImageObject->SetActive(false);
            } else {
                *owned.getBoolInt = 1;
                newImageObject->SetActive(true);
            }
            save.Save();
            getObject->SetActive(true);
        } else {
            getObject->SetActive(false);  // an item of another kind grants nothing
            nothingText->SetActive(true);
        }
    } else {
        getObject->SetActive(false);
        // The bound counts as a win: with the normal chance a draw of 1.8 brings the crystal and
        // 1.9 does not.
        const float r = Random::Range(0.0f, 100.0f);
        const float chance = BattlePanel::s_gekirareBool ? kCrystalChanceGekirare : kCrystalChance;
        if (r <= chance) {
            save.AddCrystal(1);
            getSunatokei->SetActive(true);
            crystalText->SetActive(true);
            save.Save();
        } else {
            nothingText->SetActive(true);
        }
    }
    SetActive(true);
}

// Sets both looks in full, because the same widgets serve the next victory. It only displays the
// days; nothing here adds them to the life.
void BattleWin::ShowBoss(bool boss, const BattleEnemy& enemy) {
    title->SetText(boss ? kBossTitle : kTitle);
    if (frame->sprite.Valid()) frame->color = boss ? kBossFrame : Color::White();
    // Zero days, for a normal enemy or a boss without a master row, hides the line instead of
    // showing "+0".
    const int days = boss && enemy.bossMaster ? enemy.bossMaster->PlusCount : 0;
    bossDaysText->SetActive(days > 0);
    if (days <= 0) return;
    bossDaysText->SetText("寿命 <color=#7ad8ff>+" + std::to_string(days) + "</color> 日");
    RewardFx::PopIn(*bossDaysText, kBossDays, kBossDaysFont);
}

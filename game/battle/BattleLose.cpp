/*
 * Builds the defeat view and fills it from the lost fight. Init settles the shop button, the
 * crystal count and the item block, reading the drop from the panel's bEnemy, so the enemy must
 * still hold its set-up from that fight. While the view is open Update repeats the crystal check,
 * and the buttons call back into the panel to revive, play a video or close.
 */
#include "game/battle/BattleLose.h"

#include "engine/Sprites.h"
#include "game/battle/BattleData.h"
#include "game/battle/BattleEnemy.h"
#include "game/battle/BattlePanel.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"

namespace {
constexpr Rect kItemBlock{90, 110, 300, 170};
}  // namespace

BattleLose::BattleLose(Rect area, BattlePanel* panel)
    : BattleResultView("battleLose", area, panel,
                       {"<color=red>战败</color>", "没能得到的战利品", 70, kItemBlock}) {
    auto* crystalIcon = AddChild<UIImage>("crystalIcon", Rect{150, 280, 36, 36}, Color{122, 216, 255, 255});
    crystalIcon->sprite = Sprites::Load("UI/crystal");
    if (crystalIcon->sprite.Valid()) crystalIcon->color = Color::White();
    haveCrystalText = AddChild<UIText>("haveCrystalText", Rect{190, 280, 150, 36}, ": 0", 26);

    hukkatuButton = AddChild<UIButton>("hukkatuButton", Rect{40, 325, 190, 75}, "水晶复活",
                                       [this] { battlePanel->Hukkatu(); });
    ShellStyle::Button(*hukkatuButton, "UI/button_gold");
    movieButton = AddChild<UIButton>("movieButton", Rect{250, 325, 190, 75}, "视频复活",
                                     [this] { battlePanel->Moviefuhuo(); });
    ShellStyle::Button(*movieButton, "UI/button");
    shopButton =
        AddChild<UIButton>("shopButton", Rect{40, 410, 190, 75}, "商店", [this] { PressShopButton(); });
    ShellStyle::Button(*shopButton, "UI/button");
    closeButton = AddChild<UIButton>("closeButton", Rect{250, 410, 190, 75}, "关闭",
                                     [this] { battlePanel->SelfClose(); });
    ShellStyle::Button(*closeButton, "UI/button_red");
}

void BattleLose::RefreshCrystal() {
    const int crystal = SaveData::Instance().moneyData.crystal;
    haveCrystalText->SetText(": " + std::to_string(crystal));
    // A revive costs one crystal and Hukkatu does not test the count itself, so the button is
    // enabled only from one crystal up.
    hukkatuButton->interactable = crystal > 0;
}

void BattleLose::Init() {
    switch (BattleData::ShopButtonVisibility()) {
        case BattleData::ShopVisibility::Show:
            shopButton->SetActive(true);
            break;
        case BattleData::ShopVisibility::Hide:
            shopButton->SetActive(false);
            break;
        // Keeps whatever state the button had from the previous opening.
        case BattleData::ShopVisibility::Leave:
            break;
    }
    RefreshCrystal();
    const BattleEnemy& enemy = *battlePanel->bEnemy;
    // Hidden first, so an item from an earlier defeat does not linger when this enemy drops
    // nothing or its item view is not valid.
    getObject->SetActive(false);
    if (enemy.isDrop) {
        const BattleData::ItemView view = BattleData::DropItem(enemy.dropSyurui, enemy.dropNumber);
        const BattleData::Owned owned = BattleData::OwnedItem(enemy.dropSyurui, enemy.dropNumber, false);
        if (view.valid) {
            ShowItem(view);
            // The new mark shows when there is no getBoolInt or it holds 0; a value of 1 hides it.
            newImageObject->SetActive(!owned.getBoolInt || *owned.getBoolInt == 0);
            getObject->SetActive(true);
        }
    }
    SetActive(true);
}

void BattleLose::Update() {
    RefreshCrystal();
}

void BattleLose::PressShopButton() {
    BattleData::OpenShop();
}

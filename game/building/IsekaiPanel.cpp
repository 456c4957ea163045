/*
 * Sells lottery draws for gold or crystals and exchanges crystals for gold. A press takes the
 * price from the save, runs the draw or the exchange, and ends in SetDisableButton, which locks
 * the five buttons, saves, and lets CheckButton unlock them after a short delay. The press methods
 * do not compare the balance with the price: they rely on CheckButton having left a button
 * pressable only when it can be paid for. A new purchase should follow the same path.
 */
#include "game/building/IsekaiPanel.h"

#include <string>

#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/building/GatyaPanel.h"
#include "game/building/MenuPanel.h"
#include "game/field/Hero.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/Header.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/SoundManager.h"

namespace {
void PlaySE(int n) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(n);
}

// Adds a button in the shared style and returns it, so the caller can keep it for locking or
// restyling.
UIButton* MakeButton(Widget& parent, const char* name, Rect r, const std::string& label,
                     std::function<void()> fn) {
    auto* b = parent.AddChild<UIButton>(name, r, label, std::move(fn));
    ShellStyle::Button(*b);
    return b;
}
}  // namespace

IsekaiPanel::IsekaiPanel() : PanelParent("isekaiPanel") {
    color = Color{0, 0, 0, 160};
    // Below the HUD's strip, so the gold and crystals to spend stay in sight.
    auto* box = AddChild<UIImage>("box", Rect{20, 158, 500, 742}, Color{25, 35, 70, 245});
    ShellStyle::Frame(*box);
    auto* title = box->AddChild<UIText>("title", Rect{0, 14, 500, 40}, "异世界抽选", 32);
    title->align = TextAlign::Center;
    // The price in each label is read once, here. A cost changed after construction would be
    // charged but not shown.
    normalButton =
        MakeButton(*box, "normalButton", Rect{20, 90, 220, 110},
                   "抽选1次\n" + std::to_string(normalButtonCost) + " G", [this] { PressNormalButton(); });
    normal10Button = MakeButton(*box, "normal10Button", Rect{260, 90, 220, 110},
                                "抽选10次\n" + std::to_string(normal10ButtonCost) + " G",
                                [this] { PressNormal10Button(); });
    rareButton =
        MakeButton(*box, "rareButton", Rect{20, 230, 220, 110},
                   "稀有抽选1次\n" + std::to_string(rareButtonCost) + " 水晶", [this] { PressRareButton(); });
    rare10Button = MakeButton(*box, "rare10Button", Rect{260, 230, 220, 110},
                              "稀有抽选10次\n" + std::to_string(rare10ButtonCost) + " 水晶",
                              [this] { PressRare10Button(); });
    goldGetButton =
        MakeButton(*box, "goldGetButton", Rect{20, 370, 460, 110},
                   "兑换金币\n" + std::to_string(goldButtonCost) + " 水晶", [this] { PressGoldButton(); });
    // The crystal draws in gold, as the rare prizes they give.
    ShellStyle::Button(*rareButton, "UI/button_gold");
    ShellStyle::Button(*rare10Button, "UI/button_gold");
    getGoldText = box->AddChild<UIText>("getGoldText", Rect{20, 490, 460, 40}, "", 28);
    getGoldText->align = TextAlign::Center;
    auto* close = MakeButton(*box, "closeButton", Rect{120, 652, 260, 70}, "关闭", [this] { SelfClose(); });
    (void)close;
    goldGetEffect = AddChild<UIImage>("goldGetEffect", Rect{0, 0, 540, 960}, Color{255, 215, 0, 90});
    goldGetEffect->SetActive(false);
    // A one-shot effect: it hides itself once it has played.
    gatyaPanel = AddChild<GatyaPanel>();
}

// Sets the buttons by the current balance and works out the gold the exchange will pay while the
// panel is open.
void IsekaiPanel::Init() {
    CheckButton();
    // The running hero's level is preferred; the saved level stands in when there is no hero
    // object.
    const int level = Hero::s_hero ? Hero::s_hero->status.level : SaveData::Instance().heroSaveData.saveLevel;
    // Level 10 gives 10 * 37 + 4000 = 4370. PressGoldButton pays this stored amount, so the sum
    // paid is the sum shown.
    getGoldAmount = level * 37 + 4000;
    getGoldText->SetText(std::to_string(getGoldAmount) + " G");
    PanelParent::Init();
}

void IsekaiPanel::CheckButton() {
    const MoneyData& money = SaveData::Instance().moneyData;
    if (money.crystal < rare10ButtonCost) {
        rare10Button->interactable = false;
        const bool rare = money.crystal >= rareButtonCost;
        goldGetButton->interactable = rare;
        rareButton->interactable = rare;
    } else {
        // A balance that covers the ten rare draws (270) also covers the single draw (30) and the
        // exchange (10), so no further test is needed.
        rare10Button->interactable = goldGetButton->interactable = rareButton->interactable = true;
    }
    // A balance equal to the price is enough: exactly 3000 gold still allows one draw.
    normalButton->interactable = money.gold >= normalButtonCost;
    normal10Button->interactable = money.gold >= normal10ButtonCost;
    // This method also runs when the lock after a purchase ends, so the header then shows what is
    // left.
    if (Header::s_header) Header::s_header->SetMoneyText();
    // A draw can add items or levels to the save, so the totals are worked out again here.
    if (CommonCanvas::s_CommonCanvas) CommonCanvas::s_CommonCanvas->CalcPlusAmountData();
}

void IsekaiPanel::PressGoldButton() {
    PlaySE(4);
    MoneyData& money = SaveData::Instance().moneyData;
    money.crystal -= goldButtonCost;
    SaveData::Instance().AddGold(getGoldAmount);
    goldGetEffect->SetActive(true);
    // The effect lasts longer than the lock of 0.5 seconds, so the buttons can come back while it
    // is still visible.
    goldGetEffect->After(1.0f, [this] { goldGetEffect->SetActive(false); });
    SetDisableButton();
}

// The price is taken first and the save is written last, in SetDisableButton, so the payment and
// whatever the draw has changed by then are stored together.
void IsekaiPanel::PressRareButton() {
    PlaySE(6);
    SaveData::Instance().moneyData.crystal -= rareButtonCost;
    gatyaPanel->GatyaPanelInit(1, true);
    SetDisableButton();
}

void IsekaiPanel::PressRare10Button() {
    PlaySE(6);
    // Ten draws cost 270 instead of 10 * 30 = 300.
    SaveData::Instance().moneyData.crystal -= rare10ButtonCost;
    gatyaPanel->GatyaPanelInit(10, true);
    SetDisableButton();
}

void IsekaiPanel::PressNormalButton() {
    SaveData::Instance().moneyData.gold -= normalButtonCost;
    gatyaPanel->GatyaPanelInit(1, false);
    SetDisableButton();
}

void IsekaiPanel::PressNormal10Button() {
    // Ten draws cost 27000 instead of 10 * 3000 = 30000.
    SaveData::Instance().moneyData.gold -= normal10ButtonCost;
    gatyaPanel->GatyaPanelInit(10, false);
    SetDisableButton();
}

// Locks every purchase at once, so a quick second tap cannot spend before the balance has been
// checked again.
void IsekaiPanel::SetDisableButton() {
    for (UIButton* b : {goldGetButton, rareButton, rare10Button, normalButton, normal10Button})
        b->interactable = false;
    SaveData::Instance().Save();
    After(kButtonLockSeconds, [this] { CheckButton(); });
}

// Does at once what the two timers would have done later: hides the effect and sets the buttons by
// the balance, so none stays locked.
void IsekaiPanel::FinishPending() {
    goldGetEffect->SetActive(false);
    CheckButton();
}

PanelParent* IsekaiPanel::OpensOver() const {
    return PanelHost::Get<MenuPanel>();
}

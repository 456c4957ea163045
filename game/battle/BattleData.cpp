#include "game/battle/BattleData.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "game/field/BossObject.h"
#include "game/field/CharaStatus.h"
#include "game/field/FieldRules.h"
#include "game/field/FieldShell.h"
#include "game/field/GameMaster.h"
#include "game/field/Hero.h"
#include "game/field/LineCanvas.h"
#include "game/field/TouchPoint.h"
#include "game/shell/AkuseAbility.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/GameStatic.h"
#include "game/shell/IPCheck.h"
#include "game/shell/PanelHost.h"
#include "game/shell/PanelParent.h"
#include "game/shell/SaveData.h"
#include "game/shell/SoundManager.h"

namespace BattleData {
namespace {

// One static empty list per row type, so the table functions can return a reference that outlives
// the call even when there is no canvas.
template <typename T>
const std::vector<T>& Empty() {
    static const std::vector<T> none;
    return none;
}

const CommonCanvas* Canvas() {
    return CommonCanvas::s_CommonCanvas;
}

}  // namespace

const std::vector<EnemyMaster>& EnemyTable() {
    return Canvas() ? Canvas()->enemyMasterTable.All() : Empty<EnemyMaster>();
}
const std::vector<BossMaster>& BossTable() {
    return Canvas() ? Canvas()->bossMasterTable.All() : Empty<BossMaster>();
}
const std::vector<SoubiMaster>& BukiTable() {
    return Canvas() ? Canvas()->bukiMasterTable.All() : Empty<SoubiMaster>();
}
const std::vector<SoubiMaster>& BouguTable() {
    return Canvas() ? Canvas()->bouguMasterTable.All() : Empty<SoubiMaster>();
}
const std::vector<AkuseMaster>& AkuseTable() {
    return Canvas() ? Canvas()->akuseMasterTable.All() : Empty<AkuseMaster>();
}

const AkuseAbility& Akuse() {
    static const AkuseAbility none;
    return Canvas() && Canvas()->akuseAbility ? *Canvas()->akuseAbility : none;
}

void RecalcAkuse() {
    // Uses the singleton directly because Canvas() gives only const access, and this call updates
    // the totals.
    if (CommonCanvas* c = CommonCanvas::s_CommonCanvas) c->CalcPlusAmountData();
}

// The status that stands in for the hero's when there is no hero (unit tests of the panel).
GameStatic<CharaStatus> s_standIn{"BattleData::standIn"};

// Returns a reference to the live object, so damage or bonuses written to it stay with the field
// hero after the battle.
CharaStatus& HeroStatus() {
    if (Hero::s_hero) return Hero::s_hero->status;
    return s_standIn;
}

int CalcEndCount() {
    return FieldShell::CalcEndCount();
}

void PlaySE(int number) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(number);
}
void PlayBGM(int number) {
    if (SoundManager* s = SoundManager::Instance()) s->PlayBGM(number);
}
void StopBGM() {
    if (SoundManager* s = SoundManager::Instance()) s->StopBGM();
}
void StopSE() {
    if (SoundManager* s = SoundManager::Instance()) s->StopSE();
}

// Looks the row up in the table of its kind. An unknown kind, a negative or too large row, or no
// canvas returns the view with valid still false.
ItemView DropItem(int syurui, int number) {
    ItemView v;
    const CommonCanvas* c = Canvas();
    if (!c || number < 0) return v;
    auto fill = [&](const auto& table, const std::vector<Sprite>& pictures) {
        if (number >= static_cast<int>(table.size())) return;
        const auto& m = table[static_cast<std::size_t>(number)];
        // A picture number outside the list leaves the picture empty, yet the item still counts as
        // valid and keeps its name.
        if (m.ImageNumber >= 0 && m.ImageNumber < static_cast<int>(pictures.size())) {
            v.picture = pictures[static_cast<std::size_t>(m.ImageNumber)];
        }
        // StarRate counts from 1 and the frame list from 0: a rate of 3 takes frame 2, while a
        // rate of 0 gives -1 and no frame.
        const int star = m.StarRate - 1;
        if (star >= 0 && star < static_cast<int>(c->starRateFrameList.size())) {
            v.frame = c->starRateFrameList[static_cast<std::size_t>(star)];
        }
        v.name = m.Name_ja;
        v.valid = true;
    };
    switch (syurui) {
        case 0:
            fill(c->bukiMasterTable.All(), c->bukiImageList);
            break;
        case 1:
            fill(c->bouguMasterTable.All(), c->bouguImageList);
            break;
        case 2:
            fill(c->akuseMasterTable.All(), c->akuseImageList);
            break;
        default:
            break;
    }
    return v;
}

// The pointers lead into the save lists themselves, so writing through them changes the save. Use
// them at once: they dangle if the list is resized or the entry is cleared.
Owned OwnedItem(int syurui, int number, bool create) {
    SaveData& save = SaveData::Instance();
    Owned o;
    auto pick = [&](auto& list) {
        if (number < 0 || number >= static_cast<int>(list.size())) return;
        auto& entry = list[static_cast<std::size_t>(number)];
        // An empty entry is an item with no record yet. With create false both pointers stay null,
        // so a caller that only asks must check them and leaves the save unchanged.
        if (!entry) {
            if (!create) return;
            entry.emplace();
        }
        o.getBoolInt = &entry->getBoolInt;
        o.plusAmount = &entry->plusAmount;
    };
    switch (syurui) {
        case 0:
            pick(save.bukiSaveDataList);
            break;
        case 1:
            pick(save.bouguSaveDataList);
            break;
        case 2:
            pick(save.akuseSaveDataList);
            break;
        default:
            break;
    }
    return o;
}

Vec2 HeroPosition() {
    return Hero::s_hero ? Hero::s_hero->Position() : Vec2{};
}

int HeroLevel() {
    if (Hero::s_hero) return Hero::s_hero->status.level;
    return SaveData::Instance().heroSaveData.saveLevel;
}

// With a field hero the work is left to the hero. Otherwise the result is written back to the save
// record, so the next call starts from the new level and threshold.
int CalcHeroLevel() {
    if (Hero::s_hero) {
        Hero::s_hero->CalcHeroLevel();
        return Hero::s_hero->status.level;
    }
    // No field hero (a versus fight tested alone): the same curve on the save record.
    HeroSaveData& h = SaveData::Instance().heroSaveData;
    // Summed in 64 bits, so that large point values cannot overflow an int.
    std::int64_t spent = 0;
    for (int p : h.pointList) spent += p;
    const auto state = FieldRules::CalcHeroLevel(h.totalExp, h.nextTotalExp, h.saveLevel, spent);
    h.saveLevel = state.level;
    h.nextTotalExp = state.nextTotalExp;
    h.furiwakePoint = state.furiwakePoint;
    FieldShell::SetLevelText(state.level);
    return state.level;
}

void HeroDefaultNextPoint() {
    // The touch point is checked separately, as a hero can exist without one.
    if (Hero::s_hero && Hero::s_hero->touchPoint) Hero::s_hero->touchPoint->DefaultNextPoint();
}

float MapRareRate() {
    return LineCanvas::s_mapRareRate;
}
int MapRareNumber() {
    return LineCanvas::s_mapRareNunber;
}

void ReinitLines() {
    // Does nothing when no line canvas is current.
    if (LineCanvas::s_current) LineCanvas::s_current->Init();
}

int BossTableNumber(const BossObject* boss) {
    // -1 stands for no boss and is not a table row, so test for it before indexing.
    return boss ? boss->bossTableNumber : -1;
}

void CreateHomeKaidan(BossObject* boss) {
    if (boss) boss->CreateHomeKaidan();
}

void HoldField(bool hold) {
    // Hold and release name the same holder, so the two texts have to stay equal when one is
    // changed.
    if (hold) {
        PanelHost::Hold("the battle");
    } else {
        PanelHost::Release("the battle");
    }
}
void SetSceneData(const char* sceneName) {
    FieldShell::SetSceneData(sceneName);
}
void HudMoney() {
    FieldShell::SetMoneyText();
}
void HudEndCount() {
    FieldShell::SetEndCountText();
}
void HudBattleLimit(float limit) {
    FieldShell::SetBattleLimitText(limit);
}

void GirlListInit() {
    if (auto* gm = Engine::FindObjectOfType<GameMaster>()) gm->GirlListInit();
}

ShopVisibility ShopButtonVisibility() {
    // Translates the shell's enum into the battle's own, so callers of the header need not include
    // IPCheck. There is no default case, which lets a compiler warn when a new decision is not
    // handled.
    switch (IPCheck::Decide(Platform::NetworkAddress())) {
        case IPCheck::Decision::Show:
            return ShopVisibility::Show;
        case IPCheck::Decision::Hide:
            return ShopVisibility::Hide;
        case IPCheck::Decision::Leave:
            return ShopVisibility::Leave;
    }
    return ShopVisibility::Leave;
}

// The results of a life, the stat points and the shop belong to higher layers: the battle
// opens them by name through the panel host.
void OpenGameEnd() {
    PanelHost::Open("GameEndPanel");
}
void OpenStatusPanel() {
    PanelHost::Open("StatusPanel");
}
void OpenShop() {
    PanelHost::Open("ShopPanel");
}

}  // namespace BattleData

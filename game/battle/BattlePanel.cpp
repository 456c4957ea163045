/*
 * Runs one battle at a time on a reusable full-canvas panel, from the encounter view to the
 * closing that hands control back to the field. Init, or MbaasInit for a versus fight, sets up
 * both sides and waits for a tap; BattleStart then sets isBattling, and the fight ends in Win,
 * Lose or Nigeru. Whatever these change in the save data comes before their call of CloseEvent,
 * which writes it; a delayed call then opens a result view or closes the panel. Hukkatu leads from
 * the defeat view back into the same fight.
 */
#include "game/battle/BattlePanel.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/Sprites.h"
#include "engine/Time.h"
#include "game/battle/BattleData.h"
#include "game/battle/BattleHero.h"
#include "game/battle/BattleLook.h"
#include "game/battle/BattleLose.h"
#include "game/battle/BattleRules.h"
#include "game/battle/BattleText.h"
#include "game/battle/BattleTexts.h"
#include "game/battle/BattleWin.h"
#include "game/battle/DamageTextObject.h"
#include "game/battle/HitEffect.h"
#include "game/publisher/BrelmoADS.h"
#include "game/shell/Pool.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"

namespace {

// Layout of the panel over the 540 x 960 canvas.
constexpr Rect kPanel{0, 0, 540, 960};
constexpr Rect kBackdrop{0, 0, 540, 640};  // the backdrop pictures' own size, drawn 1:1
// Starts where the backdrop ends, and 640 + 320 = 960, so the two rects cover the canvas without
// overlapping.
constexpr Rect kBelowBackdrop{0, 640, 540, 320};
constexpr Color kPanelFill{34, 30, 60, 255};  // the backdrops end in this colour
constexpr Rect kNamePlate{100, 40, 340, 50};
constexpr Rect kDanger{50, 786, 440, 34};
constexpr Rect kHeroStats{20, 852, 320, 76};
constexpr Rect kGekirare{20, 96, 500, 40};
constexpr Rect kEnemy{70, 140, 400, 330};
constexpr Rect kEnemyStan{238, 150, 64, 32};
constexpr Rect kHero{50, 500, 440, 120};
constexpr Rect kHeroStan{60, 480, 64, 32};
// The encounter text and the fight log share this box, so only one of them may be active at a
// time; BattleStart, Hukkatu and CloseEvent swap them. The danger line at 786 also falls inside
// it, above its lower edge at 640 + 190 = 830.
constexpr Rect kMessage{30, 640, 480, 190};
constexpr Rect kNigeru{350, 850, 170, 80};
constexpr Rect kResultView{30, 130, 480, 500};  // above the message box
constexpr float kDeathSide = 128.0f;
constexpr float kDeathFrameSeconds = 0.1f;
// Free damage numbers and effects each pool keeps between battles' bursts.
constexpr int kPooledKept = 8;

const char* const kBrelmoBattle = "brelmobattle";
const char* const kBrelmoLose = "brelmolose";

// The middle of the widget in canvas coordinates: a screen rect of 70, 140, 400, 330 gives 270,
// 305.
Vec2 CentreOf(const Widget* w) {
    const Rect r = w->ScreenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// A point on the canvas in the frame of the widget a pooled object is drawn in.
Vec2 InFrameOf(const Widget* w, Vec2 canvas) {
    // A child's rect counts from its parent's corner, so the parent's screen position is taken
    // off: canvas point 270, 305 under a parent at 30, 130 becomes 240, 175. Without a parent the
    // point is returned as it is.
    const Widget* frame = w ? w->ParentWidget() : nullptr;
    if (!frame) return canvas;
    const Rect r = frame->ScreenRect();
    return {canvas.x - r.x, canvas.y - r.y};
}

}  // namespace

// Builds the whole widget tree once and leaves the panel closed; later openings only refill and
// toggle these children. Later children are drawn over earlier ones, so the backdrop comes first,
// then the combatants, the effect layer and last the result views. Keep that order when adding a
// widget.
BattlePanel::BattlePanel() : PanelParent("battlePanel") {
    // The backdrop over the top two thirds and one plain fill below it: each full-canvas
    // fill or stretched picture costs milliseconds a frame in the software renderer, so the
    // panel draws no more than one canvas of background.
    color = Color::Clear();
    raycastTarget = true;
    backdrop = AddChild<UIImage>("backdrop", kBackdrop, kPanelFill);
    AddChild<UIImage>("belowBackdrop", kBelowBackdrop, kPanelFill);

    namePlate = AddChild<UIImage>("namePlate", kNamePlate, Color{40, 30, 70, 230});
    namePlate->sprite = Sprites::Load("UI/name_plate");
    // The plate starts as a plain coloured box, and only a loaded picture switches the tint to
    // white, which shows it in its own colours. The stun marks, the death effect and the coin
    // follow the same pattern, so a missing picture still leaves something visible.
    if (namePlate->sprite.Valid()) {
        namePlate->color = Color::White();
        namePlate->sliceBorder = 8;
        namePlate->sliceScale = 2.0f;
    }
    enemyNameText = namePlate->AddChild<UIText>("enemyNameText", Rect{22, 0, 230, kNamePlate.h}, "", 24);
    threatText = namePlate->AddChild<UIText>("threatText", Rect{230, 0, 92, kNamePlate.h}, "", 22);
    threatText->align = TextAlign::Right;

    gekirareText = AddChild<UIText>("gekirareText", kGekirare, "", 34);
    gekirareText->align = TextAlign::Center;
    gekirareText->textColor = Color{255, 176, 40, 255};
    gekirareText->SetActive(false);

    bEnemy = AddChild<BattleEnemy>(kEnemy, this);
    bHero = AddChild<BattleHero>(kHero, this);

    auto stunMark = [this](const char* name, Rect r) {
        auto* mark = AddChild<UIImage>(name, r, Color{255, 230, 80, 255});
        mark->sprite = Sprites::Load("UI/stun");
        if (mark->sprite.Valid()) mark->color = Color::White();
        mark->SetActive(false);
        return mark;
    };
    enemyStanObject = stunMark("enemyStanObject", kEnemyStan);
    heroStanObject = stunMark("heroStanObject", kHeroStan);

    deathEffect =
        AddChild<UIImage>("deathEffect", Rect{0, 0, kDeathSide, kDeathSide}, Color{200, 200, 255, 160});
    m_deathFrames = Sprites::LoadAll("UI/death");
    if (!m_deathFrames.empty()) {
        deathEffect->sprite = m_deathFrames[0];
        deathEffect->color = Color::White();
    }
    deathEffect->SetActive(false);

    battleText = AddChild<BattleText>(kMessage);
    fightLog = AddChild<Widget>("fightLog", kMessage);
    ShellStyle::Frame(*fightLog->AddChild<UIImage>("frame", Rect{0, 0, kMessage.w, kMessage.h}));
    fightLogText = fightLog->AddChild<UIText>("text", Rect{24, 14, kMessage.w - 48, kMessage.h - 28}, "", 22);
    fightLogText->centerVertically = false;
    fightLog->SetActive(false);
    dangerText = AddChild<UIText>("dangerText", kDanger, "", 22);
    dangerText->textColor = Color{255, 110, 100, 255};
    dangerText->SetActive(false);

    // The hero's numbers in the strip under the message box, each behind a label plate.
    auto* stats = AddChild<Widget>("heroStats", kHeroStats);
    static const char* const kStatLabels[3] = {"攻击", "防御", "速度"};
    // i % 2 picks the row and i / 2 the column, so entries 0, 1 and 2 land at 0,0, then 0,38, then
    // 160,0. The order must match ShowEncounter, which writes statusList entries 1 to 3 into these
    // texts.
    for (std::size_t i = 0; i < heroStatTexts.size(); ++i) {
        const float y = static_cast<float>(i % 2) * 38.0f;
        const float x = static_cast<float>(i / 2) * 160.0f;
        auto* plate =
            stats->AddChild<UIImage>(std::string("statLabel") + std::to_string(i), Rect{x, y + 4, 56, 28});
        ShellStyle::LabelPlate(*plate);
        auto* label = plate->AddChild<UIText>("text", Rect{0, 0, 56, 28}, kStatLabels[i], 18);
        label->align = TextAlign::Center;
        heroStatTexts[i] = stats->AddChild<UIText>(std::string("statValue") + std::to_string(i),
                                                   Rect{x + 62, y, 96, 36}, "", 22);
    }

    nigeruButton = AddChild<UIButton>("nigeruButton", kNigeru, "逃跑", [this] { Nigeru(); });
    ShellStyle::Button(*nigeruButton, "UI/button_red");
    nigeruButton->Label()->rect = Rect{0, 4, kNigeru.w, 44};
    // The price in gold: the coin, then the amount.
    auto* coin =
        nigeruButton->AddChild<UIImage>("nigeruCoin", Rect{44, 48, 22, 22}, Color{255, 210, 60, 255});
    coin->sprite = Sprites::Load("UI/gold");
    if (coin->sprite.Valid()) coin->color = Color::White();
    nigeruCostText = nigeruButton->AddChild<UIText>("nigeruCostText", Rect{70, 44, 90, 30}, "x 0", 20);
    nigeruCostText->textColor = Color{255, 220, 120, 255};
    nigeruButton->SetActive(false);

    gggg = AddChild<Widget>("gggg", Rect{0, 0, 1, 1});
    gggg->SetActive(false);

    // Damage numbers and hit effects come from three pools; their objects draw on this
    // layer, over the combatants.
    effectLayer = AddChild<Widget>("effectLayer", Rect{0, 0, kCanvasWidth, kCanvasHeight});
    // The template is switched off before it joins the pool, so that it is not drawn itself.
    // Attach takes over the ownership, and templateObject keeps the pointer it returns.
    auto makePool = [this](const char* name, std::unique_ptr<GameObject> templ) {
        auto* pool = AddChild<Pool>(nullptr, name);
        pool->prepareCount = kPooledKept;
        templ->SetActive(false);
        pool->templateObject = pool->Attach(std::move(templ));
        return pool;
    };
    textPool = makePool("textPool", std::make_unique<DamageTextObject>(false));
    criTextPool = makePool("criTextPool", std::make_unique<DamageTextObject>(true));
    hitEffectPool = makePool("hitEffectPool", std::make_unique<HitEffect>());

    // Full-screen: a tap anywhere starts the fight.
    battleStartButton = AddChild<UIButton>("battleStartButton", kPanel, "", [this] { BattleStart(); });
    // Clear but still pressable. While the battle waits this button lies over the whole panel, so
    // BattleStart has to hide it, or it would take the taps meant for the flee control beneath it.
    battleStartButton->color = Color::Clear();
    battleStartButton->SetActive(false);

    battleWin = AddChild<BattleWin>(kResultView, this);
    battleWin->SetActive(false);
    battleLose = AddChild<BattleLose>(kResultView, this);
    battleLose->SetActive(false);

    SetActive(false);
}

// The panel is reused, so traces of the last battle have to go: Win leaves the enemy hidden,
// SelfClose does not hide a result view, and an m_fled still set would let Closable accept a close
// in the middle of the new fight.
void BattlePanel::ResetForOpening() {
    isBattling = false;
    fightLog->SetActive(false);
    m_fled = false;
    battleLose->SetActive(false);
    battleWin->SetActive(false);
    bHero->SetActive(true);
    bEnemy->SetActive(true);
    bHero->Init();
}

void BattlePanel::Init() {
    SaveData& save = SaveData::Instance();
    HeroSaveData& hero = save.heroSaveData;
    // Kept for Hukkatu, which puts it back on a revive, because Lose calls SetSceneData once no
    // days remain.
    hukkatuStageName = hero.nowStageName;
    s_isTaisen = false;
    ResetForOpening();
    std::string encounterName;

    SettingsStore::Current().SetInt(kBrelmoBattle, 1);
    gggg->SetActive(true);

    if (isBossBool) {
        BattleData::PlayBGM(kBossBgm);
        gekirareText->SetActive(false);
        bEnemy->BossInit(BattleData::BossTableNumber(bossObject.Get()), save.nowEnemyLevel);
        battleText->SetText(BattleTexts::BossAppears());
        // The picture number is stored as text and picks the boss's name. Without a master entry
        // "0" is used, and atoi also yields 0 for text that does not start with a number.
        const std::string image = bEnemy->bossMaster ? bEnemy->bossMaster->ImageString : std::string("0");
        encounterName = BattleLook::BossName(std::atoi(image.c_str()));
    } else {
        BattleData::PlayBGM(kNormalBgm);
        int row = 0;
        // The very rare encounter comes first and fixes the row. Otherwise a draw out of 100 is
        // held against the map's rare rate: at a rate of 5, draws 0 to 4 take the map's rare
        // enemy, and the others pick a row from the save's range, where the + 1 keeps
        // maxSelectEnemyNum itself within reach.
        if (s_gekirareBool) {
            row = s_gekirareEnemyNumber;
            gekirareText->SetText(BattleTexts::Gekirare());
            gekirareText->SetActive(true);
        } else {
            const int n = Random::Range(0, 100);
            if (static_cast<float>(n) < BattleData::MapRareRate()) {
                row = BattleData::MapRareNumber();
                gekirareText->SetText(BattleTexts::MapRare());
                gekirareText->SetActive(true);
            } else {
                gekirareText->SetActive(false);
                row = Random::Range(save.minSelectEnemyNum, save.maxSelectEnemyNum + 1);
            }
        }
        bEnemy->EnemyInit(row, save.nowEnemyLevel);
        battleText->SetText(BattleTexts::EnemyAppears(save.nowEnemyLevel));
        // With no master entry the chosen row itself serves as the picture number.
        const std::string image =
            bEnemy->enemyMaster ? bEnemy->enemyMaster->ImageString : std::to_string(row);
        encounterName = BattleLook::EnemyName(std::atoi(image.c_str()));
    }
    // Hero and enemy must both be set up by now, since their status objects are read here.
    // ShowEncounter judges the threat from the result, so swapping these two calls would rate the
    // enemy by the previous battle's numbers.
    BattleStatusInit();
    ShowEncounter(save.nowEnemyLevel, encounterName);

    battleStartButton->SetActive(true);
    nigeruButton->SetActive(false);
    // A tenth of the gold in hand, rounded down: 1234 gold makes the price 123, and less than 10
    // gold makes it 0. The price is fixed at the opening, and Nigeru charges this stored value.
    nigeruCost = save.moneyData.gold / 10;
    nigeruCostText->SetText(BattleTexts::NigeruCost(nigeruCost));
    battleText->SetActive(true);

    save.playerSaveData.totalBattleCount = SaveData::SaturatingAdd(save.playerSaveData.totalBattleCount, 1);
    hero.battleCount = SaveData::SaturatingAdd(hero.battleCount, 1);
    hero.endCount -= 1;  // every battle costs a day

    const Vec2 pos = BattleData::HeroPosition();
    hero.heroPosX = pos.x;
    hero.heroPosY = pos.y;
    hero.battleLimit = 100.0f;
    // Saving before the fight begins makes the spent day and the battle counts stick even when the
    // game is quit halfway through.
    save.Save();

    SetActive(true);
    BattleData::HoldField(false);  // the panel covers the field from here
}

// First half of a versus opening; MbaasInit sets up the enemy between this and MbaasInitEnd.
// isBossBool is cleared because an earlier boss fight may have left it set, and Win would then
// mark a boss as beaten.
void BattlePanel::MbaasInitBegin() {
    BattleData::PlayBGM(kBossBgm);
    s_isTaisen = true;
    isBossBool = false;
    ResetForOpening();
    gekirareText->SetActive(false);
}

// Must run after the enemy is set up, since BattleStatusInit reads its status. Unlike Init, it
// spends no day and adds nothing to the battle counts.
void BattlePanel::MbaasInitEnd(int level, const std::string& heroName) {
    battleText->SetText(BattleTexts::TaisenAppears(level, heroName));
    BattleStatusInit();
    ShowEncounter(level, heroName);
    battleStartButton->SetActive(true);
    nigeruButton->SetActive(false);
    nigeruCost = 0;  // fleeing a versus fight is free
    nigeruCostText->SetText(BattleTexts::NigeruCost(nigeruCost));
    battleText->SetActive(true);
    SaveData& save = SaveData::Instance();
    save.taisenBoolInt = 1;
    save.Save();
    SetActive(true);
    BattleData::HoldField(false);  // the panel covers the field from here
}

void BattlePanel::ShowEncounter(int level, const std::string& name) {
    const Sprite picture = Sprites::Load("Battle/" + BattleLook::SceneTheme());
    // The picture follows the scene's theme. When none loads, the panel's own fill takes its place
    // and the upper part matches the area below it.
    backdrop->sprite = picture;
    backdrop->color = picture.Valid() ? Color::White() : kPanelFill;
    enemyNameText->SetText("Lv." + std::to_string(level) + "  " + name);
    const BattleLook::Threat threat = BattleLook::Judge(battleStatus, *bHero->status, *bEnemy->status);
    threatText->SetText(BattleLook::ThreatLabel(threat));
    threatText->textColor = BattleLook::ThreatColour(threat);
    const bool danger = threat == BattleLook::Threat::Danger;
    dangerText->SetText(danger ? "危险：这个敌人比你更强，可以逃跑。" : "");
    dangerText->SetActive(danger);
    const CharaStatus& hero = *bHero->status;
    heroStatTexts[0]->SetText(std::to_string(hero.statusList[1]));
    heroStatTexts[1]->SetText(std::to_string(hero.statusList[2]));
    heroStatTexts[2]->SetText(std::to_string(hero.statusList[3]));
}

void BattlePanel::BattleStatusInit() {
    battleStatus = BattleRules::MakeBattleStatus(*bHero->status, *bEnemy->status);
}

// Turns the waiting view into the running fight. The log is emptied here and not in Hukkatu, so a
// revived fight carries on under its earlier lines.
void BattlePanel::BattleStart() {
    isBattling = true;
    battleStartButton->SetActive(false);
    nigeruButton->SetActive(true);
    battleText->SetActive(false);
    dangerText->SetActive(false);
    m_log.clear();
    fightLogText->SetText("<color=#B8B4DC>战斗开始！速度条满时自动攻击。</color>");
    fightLog->SetActive(true);
}

void BattlePanel::LogBlow(bool byHero, bool missed, bool critical, std::int64_t damage) {
    constexpr std::size_t kLines = 4;
    std::string line = byHero ? "勇者的攻击！" : "敌人的攻击！";
    if (missed) {
        line += byHero ? "敌人闪开了。" : "勇者闪开了。";
    } else {
        if (critical) line += "<color=orange>暴击！</color>";
        line += byHero ? "敌人受到" : "勇者受到";
        line +=
            (byHero ? "<color=#FFE070>" : "<color=#FF7A70>") + std::to_string(damage) + "</color>点伤害。";
    }
    m_log.push_back(std::move(line));
    // Only the last four blows stay: the fifth pushes out the first, which sits at the front.
    if (m_log.size() > kLines) m_log.erase(m_log.begin());
    std::string text;
    // The line break goes in front of a blow and is left out while the text is still empty, so the
    // box neither starts nor ends with a blank line.
    for (const std::string& l : m_log) text += (text.empty() ? "" : "\n") + l;
    fightLogText->SetText(text);
}

// Ends the fight at once but closes the panel two seconds later, which leaves the message on
// screen for that time. The gold is taken before CloseEvent because that call saves, and m_fled is
// what lets Closable accept the close, as no result view is open.
void BattlePanel::Nigeru() {
    if (!isBattling) return;  // the control shows only while the fight runs
    BattleData::PlaySE(2);
    if (s_isTaisen) {
        battleText->SetText(BattleTexts::NigeruTaisen());
    } else {
        battleText->SetText(BattleTexts::Nigeru(nigeruCost));
        SaveData::Instance().moneyData.gold -= nigeruCost;
    }
    isBattling = false;
    m_fled = true;
    battleText->SetActive(true);
    CloseEvent();
    After(kNigeruDelay, [this] { NigeruEvent(); });
}

void BattlePanel::NigeruEvent() {
    SelfClose();
}

// The common end of a won, lost or fled fight. Callers must finish their changes to the save data
// first, because this writes it; anything changed afterwards waits for another save. A versus
// fight leaves battleLimit untouched.
void BattlePanel::CloseEvent() {
    SaveData& save = SaveData::Instance();
    if (!s_isTaisen) save.heroSaveData.battleLimit = 100.0f;
    isBattling = false;
    nigeruButton->SetActive(false);
    battleText->SetActive(true);
    fightLog->SetActive(false);
    save.Save();
    BattleData::GirlListInit();
}

void BattlePanel::ShowDeathEffectAt(Widget* target) {
    const Vec2 c = CentreOf(target);
    const Rect me = ScreenRect();
    // The effect's rect is relative to the panel, so the panel's own position comes off, then half
    // the side: a centre at 270, 305 on a panel at 0, 0 puts the 128-wide square at 206, 241.
    deathEffect->rect =
        Rect{c.x - me.x - kDeathSide / 2, c.y - me.y - kDeathSide / 2, kDeathSide, kDeathSide};
    deathEffect->SetActive(true);
    m_deathTime = 0.0f;
}

void BattlePanel::Update() {
    // The death effect plays its frames once and rests on the last until it is hidden.
    if (!deathEffect->ActiveSelf() || m_deathFrames.empty()) return;
    m_deathTime += Time::DeltaTime();
    // At 0.1 s a frame, 0.25 s gives index 2, and min holds the last index once the time runs past
    // the end. The return above also guards this line: with no frames, size() - 1 would wrap
    // around to a huge index.
    const auto frame =
        std::min(static_cast<std::size_t>(m_deathTime / kDeathFrameSeconds), m_deathFrames.size() - 1);
    deathEffect->sprite = m_deathFrames[frame];
}

void BattlePanel::Win() {
    SaveData& save = SaveData::Instance();
    ShowDeathEffectAt(bEnemy->enemyImage);
    bEnemy->SetActive(false);
    save.playerSaveData.totalEnemyCount = SaveData::SaturatingAdd(save.playerSaveData.totalEnemyCount, 1);
    if (isBossBool) {
        const int bossNum = BattleData::BossTableNumber(bossObject.Get());
        save.bossGekihaNumber += 1;
        // The boss's bonus days need its master entry; without one the remaining days stay as they
        // are.
        if (bEnemy->bossMaster)
            save.heroSaveData.endCount =
                SaveData::SaturatingAdd(save.heroSaveData.endCount, bEnemy->bossMaster->PlusCount);
        // A number outside the list, a negative one included, marks nothing; the cast to an
        // unsigned index is made only after this check.
        if (bossNum >= 0 && bossNum < static_cast<int>(save.bossGekihaList.size())) {
            save.bossGekihaList[static_cast<std::size_t>(bossNum)] = 1;
        }
        save.heroSaveData.bossCount = SaveData::SaturatingAdd(save.heroSaveData.bossCount, 1);
        save.playerSaveData.totalBossCount = SaveData::SaturatingAdd(save.playerSaveData.totalBossCount, 1);
        BattleData::CreateHomeKaidan(bossObject.Get());
    }
    save.AddGold(bEnemy->goldAmount);
    save.heroSaveData.totalExp = SaveData::SaturatingAdd(save.heroSaveData.totalExp, bEnemy->expAmount);
    // HeroLevel has to be read before CalcHeroLevel runs, because MakeResultWinText reads it again
    // and reports the difference: going from level 4 to level 6 shows a gain of 2.
    const int beforeLevel = BattleData::HeroLevel();
    const int newLevel = BattleData::CalcHeroLevel();
    save.playerSaveData.maxLevel = std::max(newLevel, save.playerSaveData.maxLevel);
    BattleData::HudMoney();
    battleText->SetText(MakeResultWinText(beforeLevel));
    // The rewards are all in place by now, so this save keeps them even if the game is quit before
    // the victory view opens 1.5 s later.
    CloseEvent();
    After(kResultDelay, [this] { WaitWin(); });
}

void BattlePanel::Lose() {
    SettingsStore& settings = SettingsStore::Current();
    // Counts defeats across battles, versus fights included. The stored values 0 to 3 become 1 to
    // 4 here, so three defeats only count up, and the fourth shows the ad and starts again from 0.
    int n = settings.GetInt(kBrelmoLose, 0) + 1;
    if (n > 3) {
        BrelmoADS::Instance().IntersAdShow(true, nullptr);
        n = 0;
    }
    settings.SetInt(kBrelmoLose, n);

    ShowDeathEffectAt(bHero->heroImage);
    bHero->ShowFallen();  // the hero stays in sight, fallen, under the defeat
    if (s_isTaisen) {
        battleText->SetText(BattleTexts::LoseTaisen());
    } else {
        SaveData& save = SaveData::Instance();
        save.heroSaveData.endCount -= 2;  // with the day of the opening, a defeat costs three
        save.heroSaveData.loseCount = SaveData::SaturatingAdd(save.heroSaveData.loseCount, 1);
        // Built after the two days are taken off, so the text gives the days that are really left.
        battleText->SetText(MakeResultLoseText());
        // With no days left the scene data changes before CloseEvent saves. The panel stays open
        // for the defeat view, and SelfClose opens the game end unless a revive has brought days
        // back.
        if (BattleData::CalcEndCount() <= 0) BattleData::SetSceneData("Tengoku");
    }
    CloseEvent();
    After(kResultDelay, [this] { WaitLose(); });
}

std::string BattlePanel::MakeResultWinText(int beforeLevel) {
    const int gained = BattleData::HeroLevel() - beforeLevel;
    return BattleTexts::Win(s_isTaisen, bEnemy->expAmount, gained, bEnemy->goldAmount,
                            BattleData::CalcEndCount());
}

std::string BattlePanel::MakeResultLoseText() {
    return BattleTexts::Lose(BattleData::CalcEndCount());
}

void BattlePanel::WaitWin() {
    BattleData::StopBGM();
    BattleData::PlaySE(7);
    // The effect rests on its last frame until something hides it, so it is put away before the
    // result view opens.
    deathEffect->SetActive(false);
    battleWin->Init();
}

void BattlePanel::WaitLose() {
    BattleData::StopBGM();
    BattleData::PlaySE(8);
    deathEffect->SetActive(false);
    battleLose->Init();
}

// Resumes the lost fight instead of opening a new one: only the hero is set up again, while
// battleStatus and the flee price stay as they were. The music is started again because WaitLose
// stopped it, and the save comes last so that the spent crystal and the returned days are stored
// together.
void BattlePanel::Hukkatu() {
    SaveData& save = SaveData::Instance();
    save.moneyData.crystal -= 1;
    if (s_isTaisen) {
        BattleData::PlayBGM(kNormalBgm);
    } else {
        BattleData::PlayBGM(isBossBool ? kBossBgm : kNormalBgm);
        // the defeat's two days come back
        save.heroSaveData.endCount = SaveData::SaturatingAdd(save.heroSaveData.endCount, 2);
        save.heroSaveData.nowStageName = hukkatuStageName;
    }
    BattleData::HudEndCount();
    BattleData::HudMoney();
    bHero->Init();
    bHero->SetActive(true);
    isBattling = true;
    battleLose->SetActive(false);
    nigeruButton->SetActive(true);
    battleText->SetActive(false);
    fightLog->SetActive(true);
    save.Save();
}

void BattlePanel::Moviefuhuo() {
    // The video may end after the panel is gone. The Ref then yields null, where a captured this
    // would dangle.
    Ref<BattlePanel> self(this);
    BrelmoADS::Instance().ReadyVideoAdShow(true, [self](const std::string& message) {
        // Only a finished video revives, and only while this defeat is still on screen.
        BattlePanel* panel = self.Get();
        if (!panel || !BrelmoADS::IsRewardMessage(message)) return;
        // SelfClose switches off the panel but not the defeat view inside it, so both flags have
        // to be tested.
        if (!panel->battleLose->ActiveSelf() || !panel->ActiveSelf()) return;
        SettingsStore::Current().SetInt(kBrelmoBattle, 0);
        panel->gggg->SetActive(false);
        // Hukkatu takes one crystal however the revive was earned, so one is added first: 5
        // becomes 6, then 5 again.
        SaveData::Instance().AddCrystal(1);
        panel->Hukkatu();
    });
}

// Stays false during the 1.5 s between a win or defeat and its view, so the panel cannot close
// before the result has been shown.
bool BattlePanel::Closable() const {
    return m_fled || battleWin->ActiveSelf() || battleLose->ActiveSelf();
}

void BattlePanel::SelfClose() {
    if (!Closable()) {
        Log::Info("battle: the panel closes from its result views or after fleeing");
        return;
    }
    BattleData::StopSE();
    BattleData::PlayBGM(s_backBGMNumber);
    BattleData::HoldField(false);
    // A versus fight spends no days, so the day count, the field's refresh and the game end are
    // passed over.
    if (!s_isTaisen) {
        BattleData::HudBattleLimit(SaveData::Instance().heroSaveData.battleLimit);
        BattleData::HudEndCount();
        BattleData::ReinitLines();
        BattleData::RecalcAkuse();
        if (BattleData::CalcEndCount() <= 0) BattleData::OpenGameEnd();
    }
    BattleData::HudMoney();
    BattleData::HeroDefaultNextPoint();
    // After fleeing, the panel can be closed before the two seconds are up. Dropping the pending
    // NigeruEvent keeps it from firing during a later battle.
    CancelAllTasks();
    SetActive(false);
}

void BattlePanel::PressWinCloseButton() {
    // With no days left SelfClose opens the game end, so the status panel is held back even when
    // the player has it switched on.
    if (SaveData::Instance().statusPanelBoolInt == 1 && BattleData::CalcEndCount() > 0)
        BattleData::OpenStatusPanel();
}

void BattlePanel::ShowDamageText(Widget* anchor, const std::string& amountString) {
    if (!textPool || !anchor) return;
    // The cast gives null when the pool hands back nothing or another type, and the number is then
    // skipped. The object must already hang under effectLayer when InFrameOf looks up its parent.
    if (auto* t = dynamic_cast<DamageTextObject*>(textPool->GetInstance(effectLayer))) {
        t->SetText(amountString);
        t->Place(InFrameOf(t, CentreOf(anchor)));
    }
}

// Critical numbers need a pool of their own because the kind is fixed when the template is
// constructed: true here, false for the plain numbers.
void BattlePanel::ShowCriDamageText(Widget* anchor, const std::string& amountString) {
    if (!criTextPool || !anchor) return;
    if (auto* t = dynamic_cast<DamageTextObject*>(criTextPool->GetInstance(effectLayer))) {
        t->SetText(amountString);
        t->Place(InFrameOf(t, CentreOf(anchor)));
    }
}

void BattlePanel::ShowHitEffect(Widget* anchor) {
    if (!hitEffectPool || !anchor) return;
    if (auto* e = dynamic_cast<HitEffect*>(hitEffectPool->GetInstance(effectLayer))) {
        e->Place(InFrameOf(e, CentreOf(anchor)));
    }
}

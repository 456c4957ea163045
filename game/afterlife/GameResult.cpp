/*
 * Lays out the lines of a finished life and fills them from the save data, the live hero and the
 * master tables. The constructor only places the widgets, and Init does the reading, so it can run
 * again for a later life. Init also changes state: on a best level it hands the record to
 * TengokuCanvas and raises maxLevel in the save data in memory. In the collection lines the owned
 * counts come from the save and the totals from the tables of CommonCanvas.
 */
#include "game/afterlife/GameResult.h"

#include <array>

#include "engine/Random.h"
#include "engine/RichText.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/afterlife/TekiTouroku.h"
#include "game/afterlife/TengokuCanvas.h"
#include "game/field/Hero.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/SaveData.h"

namespace {

// Layout of the results, in pixels inside the panel's box.
constexpr float kLeft = 20.0f;
constexpr float kLineHeight = 34.0f;
constexpr int kFontSize = 22;

// An index past the end, an empty entry and a zero getBoolInt all give 0, so lists of different
// lengths can be added up in one loop.
template <typename T>
int CountOwned(const std::vector<std::optional<T>>& list, std::size_t i) {
    return i < list.size() && list[i] && list[i]->getBoolInt != 0 ? 1 : 0;
}

std::string Fraction(int owned, std::size_t rows) {
    return std::to_string(owned) + "/" + std::to_string(rows);
}

}  // namespace

GameResult::GameResult(Rect r) : Widget("gameResultPanel", r) {
    // Row n sits at y = 70 + 34 * n, so row 4 is at 206 and row 6 at 274. Row 5 is left free as a
    // gap between this life's figures and the totals.
    auto line = [this](const char* name, int row, float x = kLeft, float width = 480.0f) {
        return AddChild<UIText>(name, Rect{x, 70.0f + kLineHeight * static_cast<float>(row), width, 32}, "",
                                kFontSize);
    };
    heroNameText = AddChild<UIText>("heroNameText", Rect{kLeft, 10, 330, 40}, "", 28);
    newRecordText =
        AddChild<UIText>("newRecordText", Rect{kLeft, 44, 330, 28}, "<color=orange>新纪录！</color>", 24);
    // The hero once, a little larger; the second picture stays empty and hidden.
    heroImage0 = AddChild<UIImage>("heroImage0", Rect{390, -8, 80, 80}, Color{0, 0, 0, 0});
    heroImage0->preserveAspect = true;
    heroImage1 = AddChild<UIImage>("heroImage1", Rect{420, 0, 64, 64}, Color{0, 0, 0, 0});
    heroImage1->SetActive(false);
    levelText = line("levelText", 0);
    bossText = line("bossText", 1);
    battleCountText = line("battleCountText", 2);
    loseCountText = line("loseCountText", 3);
    moneyText = line("moneyText", 4);
    playText = line("playText", 6);
    nissuuText = line("nissuuText", 7);
    totalBossText = line("totalBossText", 8);
    monsterText = line("monsterText", 9);
    maxLevelText = line("maxLevelText", 10);
    getCharaText = line("getCharaText", 11);
    bukiText = line("bukiText", 12);
    bouguText = line("bouguText", 13);
    akuseText = line("akuseText", 14);
    discText = AddChild<UIText>("discText", Rect{kLeft, 70.0f + kLineHeight * 15.5f, 460, 60}, "", kFontSize);
    discText->textColor = Color{255, 230, 150, 255};
}

void GameResult::Init() {
    SaveData& save = SaveData::Instance();
    PlayerSaveData& player = save.playerSaveData;
    const HeroSaveData& hero = save.heroSaveData;
    const int level = Hero::s_hero ? Hero::s_hero->status.level : hero.saveLevel;

    // UIText reads markup such as the color tag of newRecordText, so the name is escaped;
    // otherwise tags typed into a name would change how the line is drawn.
    heroNameText->SetText(player.heroName.empty() ? std::string{}
                                                  : "故: " + RichText::Escape(player.heroName));

    CommonCanvas* canvas = CommonCanvas::s_CommonCanvas;
    Sprite girl;
    // A missing canvas or a list of seven pictures or fewer leaves the sprite invalid, and the
    // widget is then made fully transparent instead of showing a plain rectangle.
    if (canvas && canvas->nowGirlImageList.size() > 7) girl = canvas->nowGirlImageList[7];
    heroImage0->sprite = girl;
    heroImage0->color = girl.Valid() ? Color{255, 255, 255, 255} : Color{0, 0, 0, 0};

    // With a best of 500, a life that ended at 500 or 520 is a record and one at 499 is not. The
    // comparison must come before maxLevel is raised, and maxLevelText is filled after it, so that
    // line already shows the new best.
    if (level >= player.maxLevel) {
        TengokuCanvas::isNewLecord = true;
        // The ranking record is the hero at this best, kept until it is sent.
        TengokuCanvas::newLecordData = TekiTouroku::MakeTourokuData();
        newRecordText->SetActive(true);
        player.maxLevel = level;
    } else {
        newRecordText->SetActive(false);
    }

    int girls = 0, bukis = 0, bougus = 0, akuses = 0;
    // One index walks all four lists. The weapon list sets the number of rounds, and CountOwned
    // gives 0 for a list that ends sooner.
    for (std::size_t i = 0; i < save.bukiSaveDataList.size(); ++i) {
        girls += CountOwned(save.girlSaveDataList, i);
        bukis += CountOwned(save.bukiSaveDataList, i);
        bougus += CountOwned(save.bouguSaveDataList, i);
        akuses += CountOwned(save.akuseSaveDataList, i);
    }
    // Without a canvas the totals become 0 and the lines read like "3/0"; the owned counts do not
    // need the tables.
    const std::size_t girlRows = canvas ? canvas->girlMasterTable.masters.size() : 0;
    const std::size_t bukiRows = canvas ? canvas->bukiMasterTable.masters.size() : 0;
    const std::size_t bouguRows = canvas ? canvas->bouguMasterTable.masters.size() : 0;
    const std::size_t akuseRows = canvas ? canvas->akuseMasterTable.masters.size() : 0;

    levelText->SetText("到达等级: " + std::to_string(level));
    bossText->SetText("强敌讨伐数: " + std::to_string(hero.bossCount));
    battleCountText->SetText("战斗次数: " + std::to_string(hero.battleCount));
    loseCountText->SetText("战败次数: " + std::to_string(hero.loseCount));
    moneyText->SetText("所持金: " + std::to_string(save.moneyData.gold));
    discText->SetText(SelectDiscText());
    playText->SetText("累计游戏次数: " + std::to_string(player.roundGameCount) + "次");
    nissuuText->SetText("累计日数: " + std::to_string(player.totalBattleCount) + "日");
    totalBossText->SetText("累计强敌讨伐数: " + std::to_string(player.totalBossCount) + "体");
    getCharaText->SetText("发现角色数: " + Fraction(girls, girlRows));
    bukiText->SetText("获得武器数: " + Fraction(bukis, bukiRows));
    bouguText->SetText("获得防具数: " + Fraction(bougus, bouguRows));
    akuseText->SetText("获得饰品数: " + Fraction(akuses, akuseRows));
    maxLevelText->SetText("最高Lv: " + std::to_string(player.maxLevel) + "等级");
    monsterText->SetText("累计討伐数: " + std::to_string(player.totalEnemyCount) + "体");
}

std::string GameResult::SelectDiscText() {
    static const std::array<const char*, 5> kHints = {
        "从天国回来时，金钱会归0的哦！",      "有时可以和排行榜登录的自己角色战斗！",
        "某地似乎有角色可以延长寿命！",       "掉落已经拥有的装备，将强化该装备！",
        "战斗可以逃走，不过会失去一点金钱！",
    };
    return kHints[static_cast<std::size_t>(Random::Range(0, static_cast<int>(kHints.size())))];
}

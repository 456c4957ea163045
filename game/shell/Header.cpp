#include "game/shell/Header.h"

#include <algorithm>
#include <string>

#include "game/shell/CommonCanvas.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"

namespace {
// Layout of the HUD strip at the top of the canvas.
constexpr Rect kStrip{0, 0, 540, 150};
constexpr Color kStripColor{10, 14, 30, 200};
constexpr Color kGaugeBack{60, 20, 20, 255};
constexpr Color kGaugeFill{230, 70, 50, 255};

// A small plate with a label on it.
Widget* Label(Widget& parent, const char* name, Rect r, const char* text) {
    auto* plate = parent.AddChild<UIImage>(name, r);
    ShellStyle::LabelPlate(*plate);
    auto* t = plate->AddChild<UIText>("text", Rect{0, 0, r.w, r.h}, text, 15);
    t->align = TextAlign::Center;
    return plate;
}
}  // namespace

Header::Header() : Widget("header", kStrip) {
    color = kStripColor;
    // The strip is drawn over the field: a finger on it belongs to the HUD, so it neither
    // walks the hero to a place under the strip nor opens the stick there.
    raycastTarget = true;
    heroImage = AddChild<UIImage>("heroImage", Rect{8, 8, 72, 72}, Color{90, 90, 120, 255});
    heroImage->preserveAspect = true;
    levelText = AddChild<UIText>("levelText", Rect{90, 6, 150, 36}, "Lv.1", 28);
    endCountText = AddChild<UIText>("endCountText", Rect{250, 6, 140, 36}, "", 26);
    // Labels say what the bare numbers are: the level of this area's enemies, the heroines
    // met here out of those to meet, and the gauge that opens the next battle.
    enemyLabel = Label(*this, "enemyLabel", Rect{392, 12, 50, 24}, "敌人");
    tekiseiLevelText = AddChild<UIText>("tekiseiLevelText", Rect{390, 6, 145, 36}, "---", 22);
    tekiseiLevelText->align = TextAlign::Right;
    AddChild<UIText>("goldLabel", Rect{90, 44, 40, 32}, "<color=yellow>G</color>", 24);
    goldText = AddChild<UIText>("goldText", Rect{125, 44, 170, 32}, "0", 24);
    AddChild<UIText>("crystalLabel", Rect{300, 44, 40, 32}, "<color=cyan>◆</color>", 24);
    crystalText = AddChild<UIText>("crystalText", Rect{335, 44, 120, 32}, "0", 24);
    Label(*this, "charaLabel", Rect{420, 50, 56, 24}, "女主角");
    newCharacterText = AddChild<UIText>("newCharacterText", Rect{476, 44, 59, 32}, "0/0", 20);
    newCharacterText->align = TextAlign::Right;
    mapNameText = AddChild<UIText>("mapNameText", Rect{90, 80, 440, 30}, "", 22);
    Label(*this, "limitLabel", Rect{10, 116, 50, 24}, "遭遇");
    AddChild<UIImage>("limitBack", Rect{66, 118, 464, 20}, kGaugeBack);
    limitFlag = AddChild<UIImage>("limitFlag", Rect{66, 118, 464, 20}, kGaugeFill);
    limitFlag->SetLocalScale({0.0f, 1.0f});
}

void Header::Awake() {
    // A second header destroys itself and leaves the first in place. One already marked destroyed
    // does not count, so its replacement can take over.
    if (s_header && s_header != this && !s_header->IsDestroyed()) {
        GameObject::Destroy(this);
        return;
    }
    s_header = this;
    SetTekiseiLevelText(SaveData::Instance().nowEnemyLevel);
}

void Header::Start() {
    SetHeroImage();
    SetLevelText(SaveData::Instance().heroSaveData.saveLevel);
    SetMoneyText();
    SetEndCountText();
}

void Header::OnDestroy() {
    // The check keeps a rejected duplicate from clearing the pointer to the header still in use.
    if (s_header == this) s_header = nullptr;
}

void Header::SetHeroImage() {
    CommonCanvas* c = CommonCanvas::s_CommonCanvas;
    // With no canvas or an empty picture list the current sprite stays.
    if (c && !c->nowGirlImageList.empty()) heroImage->sprite = c->nowGirlImageList.front();
}

void Header::SetLevelText(int level) {
    levelText->SetText("Lv." + std::to_string(level));
    // Cached so that ShowDanger can compare it when only the area level changes later.
    m_heroLevel = level;
    ShowDanger();
}

// Hero level 5 in an area of level 8 gives red; level 8 in the same area gives white, since equal
// levels do not count. An area level of 0 stays white.
void Header::ShowDanger() {
    // The area's enemy level turns red while it is above the hero's level.
    tekiseiLevelText->textColor =
        m_areaLevel > 0 && m_heroLevel < m_areaLevel ? Color{255, 96, 90, 255} : Color::White();
}

void Header::SetMoneyText() {
    const SaveData& s = SaveData::Instance();
    m_shownGold = s.moneyData.gold;
    m_shownCrystal = s.moneyData.crystal;
    goldText->SetText(std::to_string(s.moneyData.gold));
    crystalText->SetText(std::to_string(s.moneyData.crystal));
}

void Header::LateUpdate() {
    const MoneyData& m = SaveData::Instance().moneyData;
    if (m.gold != m_shownGold || m.crystal != m_shownCrystal) SetMoneyText();
}

// Hides the enemy label in heaven but does not bring it back elsewhere; in this class only
// SetTekiseiLevelText does that.
void Header::SetEndCountText() {
    const SaveData& s = SaveData::Instance();
    if (s.heroSaveData.nowStageName == "Tengoku") {
        endCountText->SetText("---");
        enemyLabel->SetActive(false);  // no enemies in heaven
        return;
    }
    // Without a canvas there is nothing to count the days, and 0 is shown.
    const int days = CommonCanvas::s_CommonCanvas ? CommonCanvas::s_CommonCanvas->CalcEndCount() : 0;
    endCountText->SetText("剩余" + std::to_string(days) + "日");
}

void Header::SetMapNameText(const std::string& mapName) {
    mapNameText->SetText(mapName);
}

void Header::SetTekiseiLevelText(int tekiseiLevel) {
    enemyLabel->SetActive(SaveData::Instance().heroSaveData.nowStageName != "Tengoku");
    tekiseiLevelText->SetText(tekiseiLevel <= 0 ? std::string("---") : "Lv." + std::to_string(tekiseiLevel));
    m_areaLevel = tekiseiLevel;
    // Read afresh from the save, so the colour is right even before SetLevelText has run, as when
    // Awake calls this ahead of Start.
    m_heroLevel = SaveData::Instance().heroSaveData.saveLevel;
    ShowDanger();
}

void Header::SetBattleLimitText(float limit) {
    // The gauge fills as the limit runs down: 100 or more gives 0 (empty), 25 gives 0.75, and 0 or
    // less gives 1 (full).
    const float x = limit <= 0 ? 1.0f : 1.0f - std::min(limit, 100.0f) / 100.0f;
    limitFlag->SetLocalScale({x, 1.0f});
}

void Header::SetTengokuText() {
    endCountText->SetText("---");
    tekiseiLevelText->SetText("Lv. --- 领域");
    // Zero turns the danger colour off, so a red left from the previous area does not stay on the
    // heaven line.
    m_areaLevel = 0;
    ShowDanger();
    enemyLabel->SetActive(false);  // heaven has no enemies; its line needs the room
    limitFlag->SetLocalScale({0.0f, 1.0f});
}

void Header::SetAllText() {
    SetTekiseiLevelText(SaveData::Instance().nowEnemyLevel);
    SetMoneyText();
    SetEndCountText();
}

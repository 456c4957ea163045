/*
 * Builds the heroine list, one row per entry of the master table, and carries a tapped row through
 * a confirmation to the start of a new life. Init creates the rows, and a pressed row hands its
 * index to OpenKakuninPane, which keeps it in selectGirlNumber. DecideButton then plays the time
 * leap and GameEnd writes the choice to the save. One index serves as the row number, the position
 * in the master table and in the save's heroine list, and the stored girlNumber, so these must
 * stay in the same order. CommonCanvas must exist before Init runs.
 */
#include "game/building/GirlPanel.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Sprites.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIScrollList.h"
#include "engine/UIText.h"
#include "game/building/NewLife.h"
#include "game/field/Hero.h"
#include "game/field/TouchPoint.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/Header.h"
#include "game/shell/ListPanel.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/SoundManager.h"

namespace {
// The spacing of the rows. A row itself is drawn 6 shorter, 84 high, which leaves the gap between
// neighbours.
constexpr float kEntryHeight = 90.0f;
// Its width is also the width of each row. The list ends at 110 + 690 = 800, just above the close
// button at 818.
constexpr Rect kList{20, 110, 500, 690};

ListPanel::Layout GirlLayout() {
    ListPanel::Layout layout;
    layout.box = Rect{10, 40, 520, 880};
    layout.title = Rect{10, 54, 520, 40};
    layout.list = kList;
    layout.listName = "contentParent";
    layout.closeButton = Rect{170, 818, 200, 70};
    layout.rowHeight = kEntryHeight;
    return layout;
}

void PlaySE(int n) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(n);
}
}  // namespace

// Lays out an empty row. The texts and the picture stay blank until SetGirlContent fills them.
GirlContent::GirlContent() : Widget("girlContent") {
    rect = Rect{0, 0, kList.w, kEntryHeight - 6};
    thisImage = AddChild<UIImage>("thisImage", Rect{0, 0, kList.w, kEntryHeight - 6}, Color{40, 55, 95, 255});
    ShellStyle::Panel(*thisImage);  // tinted grey while the heroine is not owned
    thisButton = AddChild<UIButton>("thisButton", Rect{0, 0, kList.w, kEntryHeight - 6}, "",
                                    [this] { PressSelfGirl(); });
    thisButton->color = Color::Clear();
    girlImage = AddChild<UIImage>("girlImage", Rect{8, 6, 72, 72}, Color{255, 255, 255, 255});
    girlImage->preserveAspect = true;
    noText = AddChild<UIText>("noText", Rect{90, 4, 80, 26}, "", 18);
    statusNameText = AddChild<UIText>("statusNameText", Rect{170, 4, 240, 30}, "", 24);
    plusAmountText = AddChild<UIText>("plusAmountText", Rect{410, 4, 80, 30}, "", 22);
    statusText = AddChild<UIText>("statusText", Rect{90, 40, 310, 36}, "", 22);
    ownedText = AddChild<UIText>("ownedText", Rect{390, 42, 100, 32}, "", 20);
    ownedText->align = TextAlign::Right;
}

// Joins prefix, amount and ending: SelectStatus 1 with Amount 10 gives "ATK +10" when SelectAdd is
// 0, and the percent ending is added for any other SelectAdd.
std::string GirlContent::SetStatusText(const GirlMaster& g) {
    static const char* const kPrefix[] = {"HP +",  "ATK +",  "DEF +", "SPD +",  "DEX +",
                                          "MGP +", "LUCK +", "Exp +", "Gold +", "Drop +"};
    std::string s;
    // The bound matches the ten prefixes. A value outside 0..9 leaves the prefix out and the text
    // starts with the number.
    if (g.SelectStatus >= 0 && g.SelectStatus < 10) s = kPrefix[g.SelectStatus];
    s += std::to_string(g.Amount);
    if (g.SelectAdd != 0) s += "% UP。";
    return s;
}

// Fills the row from the master table and the save. The index must be a valid row of the master
// table, as it is not checked here.
void GirlContent::SetGirlContent(int index) {
    CommonCanvas& canvas = *CommonCanvas::s_CommonCanvas;
    const GirlMaster& row = canvas.girlMasterTable.masters[static_cast<std::size_t>(index)];
    listIndex = index;
    girlImage->sprite = Sprites::Load("Hero/" + row.ImageString);

    auto& list = SaveData::Instance().girlSaveDataList;
    // The save's list can be shorter than the master table, or hold empty entries. It is grown to
    // reach this index and an empty entry gets a default record, so the dereference below always
    // has a record to read.
    if (static_cast<std::size_t>(index) >= list.size()) list.resize(static_cast<std::size_t>(index) + 1);
    if (!list[static_cast<std::size_t>(index)]) list[static_cast<std::size_t>(index)] = GirlSaveData{};
    const GirlSaveData& rec = *list[static_cast<std::size_t>(index)];
    // Only the value 1 counts as owned; anything else takes the branch for a heroine not yet met.
    isGotNumber = rec.getBoolInt;

    if (isGotNumber == 1) {
        // A plus amount of 0 is hidden rather than shown as "+0"; 3 appears as "+3".
        plusAmountText->SetActive(rec.plusAmount != 0);
        plusAmountText->SetText(rec.plusAmount != 0 ? "+" + std::to_string(rec.plusAmount) : "");
        statusNameText->SetText(row.Name_ja);
        thisImage->color = Color{255, 255, 255, 255};
        thisButton->interactable = true;
        statusText->SetText(SetStatusText(row));
        for (UIText* t : {noText, statusNameText, statusText}) t->textColor = Color::White();
        ownedText->SetText("已拥有");
        ownedText->textColor = Color{140, 235, 120, 255};
    } else {
        statusNameText->SetText("?????");
        statusText->SetText("???????");
        plusAmountText->SetActive(false);
        // Replaces the portrait loaded above, so the row does not give away who she is.
        girlImage->sprite = canvas.hatenaSprite;
        // Not met yet: the entry is dimmed and says so.
        thisImage->color = Color{120, 120, 135, 255};
        // Keeps a heroine who is not owned from reaching the confirmation, since OpenKakuninPane
        // does not test ownership itself.
        thisButton->interactable = false;
        for (UIText* t : {noText, statusNameText, statusText}) t->textColor = Color{160, 160, 175, 255};
        ownedText->SetText("未获得");
        ownedText->textColor = Color{170, 170, 185, 255};
    }
    // The number is the index as it stands, counted from 0, and is shown whether or not she is
    // owned.
    noText->SetText("No." + std::to_string(index));
}

// The row holds no pointer to its panel and looks it up through PanelHost. If none is found, only
// the sound plays.
void GirlContent::PressSelfGirl() {
    PlaySE(0);
    if (GirlPanel* panel = PanelHost::Get<GirlPanel>()) panel->OpenKakuninPane(listIndex);
}

GirlPanel::GirlPanel() : ListPanel("girlPanel", "选择女主角", GirlLayout()) {
    color = Color{0, 0, 0, 160};
    // Another name for the list the base class made, not a second list.
    contentParent = list;

    // The confirmation: a dim over the list, and the framed question on it.
    kakuninPanel = AddChild<Widget>("kakuninPanel", Rect{0, 0, kCanvasWidth, kCanvasHeight});
    ShellStyle::ModalDim(*kakuninPanel);
    // The dim takes the taps, so the rows under it cannot be pressed while the question is open.
    kakuninPanel->raycastTarget = true;
    auto* kakuninBox = kakuninPanel->AddChild<UIImage>("box", Rect{40, 330, 460, 300});
    ShellStyle::Frame(*kakuninBox);
    kakuninImage = kakuninPanel->AddChild<UIImage>("kakuninImage", Rect{70, 370, 120, 120});
    kakuninImage->preserveAspect = true;
    kakuninNameText = kakuninPanel->AddChild<UIText>("kakuninNameText", Rect{200, 370, 280, 120}, "", 32);
    kakuninNameText->align = TextAlign::Center;
    auto* yes = kakuninPanel->AddChild<UIButton>("yesButton", Rect{80, 530, 160, 70}, "决定",
                                                 [this] { DecideButton(); });
    ShellStyle::Button(*yes);
    auto* no = kakuninPanel->AddChild<UIButton>("noButton", Rect{300, 530, 160, 70}, "取消",
                                                [this] { CloseKakuninPanel(); });
    ShellStyle::Button(*no);
    kakuninPanel->SetActive(false);

    // Covers the whole 540 x 960 canvas. Its active state is also what ClosesOnBack reads to
    // refuse Esc during the time leap.
    timeLeapObject = AddChild<UIImage>("timeLeapObject", Rect{0, 0, 540, 960}, Color{255, 255, 255, 200});
    timeLeapObject->SetActive(false);
}

void GirlPanel::Init() {
    const int count = static_cast<int>(CommonCanvas::s_CommonCanvas->girlMasterTable.masters.size());
    Fill(count, [](Widget& content, int i, Rect cell) {
        auto* c = content.AddChild<GirlContent>();
        c->SetName("girlContent" + std::to_string(i));
        c->SetLocalScale({1, 1});
        // Only the position comes from the cell; the size stays as the row's constructor set it,
        // which keeps the gap of 6.
        c->rect.x = cell.x;
        c->rect.y = cell.y;
        c->SetGirlContent(i);
        return c;
    });
    // Filling the rows may have added default records to the save's list, so it is written once
    // after the last row.
    SaveData::Instance().Save();
    // DecideButton switches this off, so it has to be switched on again for the next opening.
    closeButton->interactable = true;
    PanelParent::Init();
}

void GirlPanel::ChildDestroy() {
    Clear();
}

// Remembers the choice and shows the question. Nothing goes into the save until GameEnd, so
// cancelling leaves the current heroine as she was.
void GirlPanel::OpenKakuninPane(int selectNum) {
    selectGirlNumber = selectNum;
    const GirlMaster& girl =
        CommonCanvas::s_CommonCanvas->girlMasterTable.masters[static_cast<std::size_t>(selectNum)];
    kakuninNameText->SetText(girl.Name_ja);
    // Her portrait beside her name.
    kakuninImage->sprite = Sprites::Load("Hero/" + girl.ImageString);
    // Without a usable portrait the image is hidden and the name stands alone.
    kakuninImage->SetActive(kakuninImage->sprite.Valid());
    kakuninPanel->SetActive(true);
}

void GirlPanel::CloseKakuninPanel() {
    PlaySE(1);
    kakuninNameText->SetText("");
    kakuninPanel->SetActive(false);
}

void GirlPanel::DecideButton() {
    if (SoundManager* s = SoundManager::Instance()) s->StopBGM();
    PlaySE(12);
    // The time leap runs to its end: the list cannot be closed meanwhile (nor by Esc).
    closeButton->interactable = false;
    timeLeapObject->SetActive(true);
    // The choice takes effect only when this delay of 2.5 seconds has run out.
    After(kTimeLeapSeconds, [this] { GameEnd(); });
}

void GirlPanel::GameEnd() {
    SaveData& save = SaveData::Instance();
    // Stored before NewLife::Start, so the new life begins with the chosen number already in the
    // save.
    save.heroSaveData.girlNumber = selectGirlNumber;
    NewLife::Start();
    kakuninPanel->SetActive(false);
    CommonCanvas& canvas = *CommonCanvas::s_CommonCanvas;
    // The pictures come from a folder named after the number, not from ImageString as in the rows.
    // The list is replaced before the two SetHeroImage calls below, so the new pictures are in
    // place when they run.
    canvas.nowGirlImageList = Sprites::LoadAll("Hero/" + std::to_string(save.heroSaveData.girlNumber));
    if (Hero::s_hero && Hero::s_hero->touchPoint) Hero::s_hero->touchPoint->SetHeroImage();
    if (Header::s_header) Header::s_header->SetHeroImage();
}

// Hiding the time leap also lets Esc close the panel again. The rows are destroyed here, and Init
// builds them anew from the save.
void GirlPanel::SelfClose() {
    SetActive(false);
    timeLeapObject->SetActive(false);
    ChildDestroy();
}

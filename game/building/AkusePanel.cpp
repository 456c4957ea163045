/*
 * Shows the accessory boxes of the equipment overview and the list from which a box is filled.
 * Tapping a box opens the list with that box's number, and the list builds one entry for each row
 * of the accessory table. Pressing an owned entry writes its index into the hero's
 * setAkuseNumberList and saves; pressing one not yet owned opens the purchase dialog. The panel's
 * akuseBoxNumber says which box is edited, and s_beforeAkuseContentList remembers the lit entry of
 * a box so that it can be reset when another takes its place. Closing the list recomputes the
 * accessory totals.
 */
#include "game/building/AkusePanel.h"

#include "game/building/SoubiPanels.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/ListPanel.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/SoundManager.h"

namespace {

CommonCanvas& Canvas() {
    return *CommonCanvas::s_CommonCanvas;
}

// An index outside the list yields a blank sprite, so callers may pass StarRate - 1 or a stale
// number unchecked. The blank is static because a reference to it is returned.
const Sprite& SpriteAt(const std::vector<Sprite>& list, int i) {
    static const Sprite none{};
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : none;
}

// Looking up a record also creates it: the list grows to reach the index and an empty slot gets a
// default record. A negative index lands on record 0. The reference holds only until a later call
// grows the list, so don't keep it across other lookups.
AkuseSaveData& Record(int i) {
    auto& list = SaveData::Instance().akuseSaveDataList;
    if (i < 0) i = 0;
    if (static_cast<std::size_t>(i) >= list.size()) list.resize(static_cast<std::size_t>(i) + 1);
    auto& r = list[static_cast<std::size_t>(i)];
    if (!r) r = AkuseSaveData{};
    return *r;
}

// Both values stand for a box with nothing in it.
bool EmptyBox(int n) {
    return n == -1 || n == -10;
}

UIText* Text(Widget& parent, const char* name, Rect r, int size, TextAlign align = TextAlign::Left) {
    auto* t = parent.AddChild<UIText>(name, r, std::string{}, size);
    t->align = align;
    return t;
}

}  // namespace

// --- one box on the overview ----------------------------------------------------------------

DetailAkuseStatus::DetailAkuseStatus(std::string name, Rect r)
    : UIButton(std::move(name), r, {}, [this] { PressAkuseButton(); }) {
    color = Color{40, 50, 90, 255};
    // An empty box invites a tap: the dashed slot with its plus, and a line saying what it does.
    emptySlot = AddChild<UIImage>("emptySlot", Rect{(rect.w - 64) / 2, 6, 64, 64}, Color{70, 80, 130, 255});
    emptySlot->sprite = Sprites::Load("UI/slot_empty");
    if (emptySlot->sprite.Valid()) emptySlot->color = Color::White();
    emptySlot->SetActive(false);
    akuseImage = AddChild<UIImage>("akuseImage", Rect{(rect.w - 64) / 2, 6, 64, 64});
    akuseFrame = AddChild<UIImage>("akuseFrame", Rect{(rect.w - 72) / 2, 2, 72, 72}, Color::Clear());
    plusAmountText = Text(*this, "plusAmountText", Rect{rect.w - 70, 4, 66, 22}, 16, TextAlign::Right);
    statusNameText = Text(*this, "statusNameText", Rect{4, 74, rect.w - 8, 22}, 16, TextAlign::Center);
    amountText = Text(*this, "amountText", Rect{4, 96, rect.w - 8, 22}, 16, TextAlign::Center);
    hintText = Text(*this, "hintText", Rect{4, 74, rect.w - 8, 22}, 16, TextAlign::Center);
    hintText->SetText("点击装备饰品");
    hintText->textColor = Color{170, 180, 230, 255};
    hintText->SetActive(false);
}

// A box number beyond the saved list reads as -1 and is drawn as empty.
void DetailAkuseStatus::SetAkuseStatus(int akuseBoxNumber) {
    // Stored before the early return below, so that a tap on an empty box still opens the list for
    // the right box.
    listIndex = akuseBoxNumber;
    const auto& boxes = SaveData::Instance().heroSaveData.setAkuseNumberList;
    const int n = static_cast<std::size_t>(akuseBoxNumber) < boxes.size()
                      ? boxes[static_cast<std::size_t>(akuseBoxNumber)]
                      : -1;
    const auto& table = Canvas().akuseMasterTable.masters;
    // A saved index past the end of the table is drawn as an empty box too; the saved value itself
    // is left alone.
    if (EmptyBox(n) || n < 0 || static_cast<std::size_t>(n) >= table.size()) {
        akuseImage->SetActive(false);
        emptySlot->SetActive(true);
        akuseFrame->sprite = Sprite{};
        plusAmountText->SetText({});
        statusNameText->SetText({});
        hintText->SetActive(true);
        amountText->SetText({});
        return;
    }
    const AkuseMaster& row = table[static_cast<std::size_t>(n)];
    emptySlot->SetActive(false);
    hintText->SetActive(false);
    akuseImage->SetActive(true);
    // The picture goes by SortIndex while the plus goes by the table position n. The list mixes
    // the two in the same way, so it relies on row i of the table having SortIndex i.
    akuseImage->sprite = SpriteAt(Canvas().akuseImageList, row.SortIndex);
    plusAmountText->SetText(PlusAmountText(Record(n).plusAmount));
    // Star rates count from 1 and the frames from 0: rate 1 takes frame 0.
    akuseFrame->sprite = SpriteAt(Canvas().starRateFrameList, row.StarRate - 1);
    statusNameText->SetText(row.Name_ja);
    amountText->SetText({});
}

void DetailAkuseStatus::PressAkuseButton() {
    if (AkusePanel* list = PanelHost::Get<AkusePanel>()) list->AkusePanelInit(listIndex);
}

// --- one accessory of the list ----------------------------------------------------------------

AkuseContent::AkuseContent(std::string name, Rect r) : Widget(std::move(name), r) {
    thisImage = AddChild<UIImage>("thisImage", Rect{2, 2, rect.w - 4, rect.h - 4});
    // The accessory in the box being edited: a gold frame round the whole entry.
    outLine = AddChild<UIImage>("outLine", Rect{0, 0, rect.w, 4}, Color{255, 220, 0, 255});
    // Without the sprite the outline stays a gold bar 4 high along the top edge; with it, the
    // widget grows to the whole entry and is drawn as a sliced frame.
    outLine->sprite = Sprites::Load("UI/slot_selected");
    if (outLine->sprite.Valid()) {
        outLine->rect = Rect{0, 0, rect.w, rect.h};
        outLine->color = Color::White();
        outLine->sliceBorder = 5;
        outLine->sliceScale = 1.4f;
    }
    thisButton = AddChild<UIButton>("thisButton", Rect{2, 2, rect.w - 4, rect.h - 4}, std::string{},
                                    [this] { PressSelfAkuse(); });
    // Transparent, so that the tint of thisImage, which tells owned, equipped and not owned apart,
    // stays visible.
    thisButton->color = Color::Clear();
    akuseImage = AddChild<UIImage>("akuseImage", Rect{(rect.w - 60) / 2, 8, 60, 60});
    akuseFrame = AddChild<UIImage>("akuseFrame", Rect{(rect.w - 68) / 2, 4, 68, 68}, Color::Clear());
    noText = Text(*this, "noText", Rect{6, 4, 60, 20}, 14);
    plusAmountText = Text(*this, "plusAmountText", Rect{rect.w - 66, 4, 60, 20}, 14, TextAlign::Right);
    statusNameText = Text(*this, "statusNameText", Rect{4, 70, rect.w - 8, 20}, 15, TextAlign::Center);
    amountText = Text(*this, "amountText", Rect{4, 90, rect.w - 8, 18}, 14, TextAlign::Center);
    valueText = Text(*this, "valueText", Rect{4, 108, rect.w - 8, 18}, 14, TextAlign::Center);
    for (UIText* t : {noText, plusAmountText, statusNameText, amountText, valueText})
        t->textColor = Color{20, 20, 30, 255};
}

// Builds the text from the row and the plus in the save, not from the entry, so other panels can
// call it for a row that has no entry. The plus must already be up to date in the record when this
// runs.
std::string AkuseContent::SetAkuseText(const AkuseMaster& row) {
    const int a = row.Amount;
    // The range check also keeps Record() from growing the save's list for a number outside it.
    const int p = (row.SortIndex >= 0 && row.SortIndex < SaveData::kOwnedListSize)
                      ? Record(row.SortIndex).plusAmount
                      : 0;
    static const char* kStat[7] = {"HP+", "ATK+", "DEF+", "SPD+", "DEX+", "MGP+", "LUCK+"};
    // The flat or percentage number shared by the stat kinds.
    const auto byAdd = [&](const std::string& prefix) {
        // A percentage gains one point per plus: amount 5 with plus 3 gives "8%UP".
        if (row.SelectAdd != 0) return prefix + std::to_string(a + p) + "%UP";
        // A flat amount gains a tenth of itself per plus, multiplied before the integer division:
        // 15 with plus 3 is 15 + 45 / 10 = 19. A small base may show no gain, as 3 with plus 3
        // stays 3.
        return prefix + std::to_string(a + (a * p) / 10);
    };
    switch (row.SelectAkuse) {
        case 0: {
            // A SelectStatus outside 0 to 6 leaves the number without a stat name.
            const std::string prefix =
                row.SelectStatus >= 0 && row.SelectStatus < 7 ? kStat[row.SelectStatus] : std::string{};
            return byAdd(prefix);
        }
        case 1:
            return byAdd("ALL+");
        case 2:
            return byAdd("EXP+");
        case 3:
            return byAdd("G +");
        case 4:
            // Here and in the next three kinds ten pluses are worth one: amount 2 with plus 25
            // gives 2 + 25 / 10 = 4, and a plus below 10 adds nothing.
            return "寿命" + std::to_string(a + p / 10) + "日UP";
        case 5:
            return "Drop +" + std::to_string(a + p / 10) + "UP";
        case 6:
            // For this kind SelectAdd chooses the sign, not between flat and percentage.
            return (row.SelectAdd != 0 ? "Encount -" : "Encount +") + std::to_string(a + p / 10);
        case 7:
            return "Move +" + std::to_string(a + p / 10) + "UP";
        default:
            return std::to_string(a + (a * p) / 10);
    }
}

// The index must be a valid table row, since the table is read without a check. The picture and
// isGotNumber are set first because SetCommon() depends on the flag and may replace the picture.
void AkuseContent::SetAkuseContent(int index) {
    noText->SetText("No." + std::to_string(index));
    listIndex = index;
    akuseImage->sprite = SpriteAt(Canvas().akuseImageList, index);
    const AkuseSaveData& rec = Record(index);
    isGotNumber = rec.getBoolInt;
    SetCommon(Canvas().akuseMasterTable.masters[static_cast<std::size_t>(index)], rec.plusAmount);
}

// Chooses one of three looks: owned, not owned and not for sale (a negative Value, hidden behind
// question marks and not pressable), or for sale with its price. A Value of 0 counts as for sale.
// The outline is switched off each time, so the mark of the equipped entry has to be applied
// afterwards.
void AkuseContent::SetCommon(const AkuseMaster& row, int pAmount) {
    outLine->SetActive(false);
    if (isGotNumber == 1) {
        plusAmountText->SetText(PlusAmountText(pAmount));
        // A plus of 0 is hidden.
        plusAmountText->SetActive(pAmount > 0);
        statusNameText->SetText(row.Name_ja);
        valueText->SetActive(false);
        amountText->SetText(SetAkuseText(row));
        thisImage->color = AkuseTint::kOwned;
        thisButton->interactable = true;
    } else if (row.Value < 0) {
        statusNameText->SetText("?????");
        plusAmountText->SetActive(false);
        amountText->SetText("?????");
        valueText->SetActive(false);
        akuseImage->sprite = Canvas().hatenaSprite;
        thisImage->color = AkuseTint::kNotOwned;
        thisButton->interactable = false;
    } else {
        statusNameText->SetText(row.Name_ja);
        plusAmountText->SetActive(false);
        amountText->SetText(SetAkuseText(row));
        valueText->SetText(std::to_string(row.Value) + " G");
        valueText->SetActive(true);
        thisImage->color = AkuseTint::kNotOwned;
        thisButton->interactable = true;
    }
    // Set for all three looks, so even a hidden accessory shows its star rate.
    akuseFrame->sprite = SpriteAt(Canvas().starRateFrameList, row.StarRate - 1);
}

void AkuseContent::PressSelfAkuse() {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(0);
    // Ownership is read from the save, not from isGotNumber, which is a copy taken when the entry
    // was filled.
    if (Record(listIndex).getBoolInt != 1) {
        if (auto* buy = PanelHost::Get<SoubiBuyPanel>()) buy->Init(2, listIndex);
        return;
    }
    AkusePanel* panel = PanelHost::Get<AkusePanel>();
    const int box = panel ? panel->akuseBoxNumber : 0;
    // The entry lit for this box is restored first, because UsingAkuse() overwrites the pointer to
    // it. A null pointer means that no entry has been lit since the list was built. The box number
    // indexes the array of six directly, so it must lie in 0 to 5.
    if (AkuseContent* before = AkusePanel::s_beforeAkuseContentList[static_cast<std::size_t>(box)])
        before->ResetSoubi();
    UsingAkuse();
}

// Puts the accessory into the edited box. The button is locked because the accessory is now in
// use, and the pointer is kept so that the next choice for this box can unlock it.
void AkuseContent::UsingAkuse() {
    AkusePanel* panel = PanelHost::Get<AkusePanel>();
    const int box = panel ? panel->akuseBoxNumber : 0;
    thisImage->color = AkuseTint::kInBox;
    thisButton->interactable = false;
    outLine->SetActive(true);
    SaveData::Instance().heroSaveData.setAkuseNumberList[static_cast<std::size_t>(box)] = listIndex;
    SaveData::Instance().Save();
    AkusePanel::s_beforeAkuseContentList[static_cast<std::size_t>(box)] = this;
}

// Same tint and lock as the edited box's accessory but no outline; the lock keeps one accessory
// from being chosen for a second box.
void AkuseContent::OtherBoxAkuse() {
    thisButton->interactable = false;
    thisImage->color = AkuseTint::kInBox;
}

// Goes back to the owned look, so it suits only an entry whose accessory is owned.
void AkuseContent::ResetSoubi() {
    outLine->SetActive(false);
    thisImage->color = AkuseTint::kOwned;
    thisButton->interactable = true;
}

// --- the list ---------------------------------------------------------------------------

namespace {
// One source for the constructor and for ContainerHeight(), so that both reckon with the same
// rows.
ListPanel::Layout AkuseLayout() {
    ListPanel::Layout layout;
    layout.rowHeight = 130.0f;  // three entries of 164 x 128 to a row
    layout.perRow = 3;
    return layout;
}
}  // namespace

AkusePanel::AkusePanel() : ListPanel("akusePanel", "饰品", AkuseLayout()) {
    goldText = Text(*this, "goldText", Rect{20, 140, 500, 34}, 26);
    contentParent = Content();
}

// Opens the list for box `num`. The box number and the cleared pointers must be in place before
// the fill, because the fill presses the equipped entry and that press reads both.
void AkusePanel::AkusePanelInit(int num) {
    goldText->SetText("GOLD: " + std::to_string(SaveData::Instance().moneyData.gold) + " G");
    // The pointers belong to the entries of an earlier fill and must not be reset through once
    // that list is gone.
    s_beforeAkuseContentList = {};
    akuseBoxNumber = num;
    const auto& table = Canvas().akuseMasterTable.masters;
    // A copy, so the loop below doesn't read the list that a press inside it writes to.
    const auto boxes = SaveData::Instance().heroSaveData.setAkuseNumberList;
    Fill(static_cast<int>(table.size()), [&](Widget& content, int i, Rect cell) {
        auto* entry =
            content.AddChild<AkuseContent>("content" + std::to_string(i), Rect{cell.x, cell.y, 164, 128});
        entry->SetAkuseContent(i);
        // The edited box's accessory is marked by replaying its press, which also sounds and
        // saves; those in other boxes are only locked. With boxes {4, 7} and num 0, entry 4 is
        // pressed and entry 7 locked.
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b] != i) continue;
            if (static_cast<int>(b) == num)
                entry->PressSelfAkuse();
            else
                entry->OtherBoxAkuse();
        }
        return entry;
    });
    // Comes after the fill, since filling the entries may have created missing records.
    SaveData::Instance().Save();
    PanelParent::Init();
}

void AkusePanel::ChildDestroy() {
    Clear();
}

float AkusePanel::ContainerHeight(int entries, float current) {
    const ListPanel::Layout layout = AkuseLayout();
    return ListPanel::ContentHeight(entries, layout.perRow, layout.rowHeight, layout.tail, current);
}

PanelParent* AkusePanel::OpensOver() const {
    return PanelHost::Get<SoubiStatusPanel>();
}

// The entries go last, after the panel has closed; the next AkusePanelInit() builds them anew from
// the save.
void AkusePanel::SelfClose() {
    // The totals of the boxes as they are now, for the overview uncovered by the close.
    if (Canvas().akuseAbility) Canvas().akuseAbility->SetAkuseAbility();
    PanelParent::SelfClose();
    ChildDestroy();
}

// Returns null when no entry has the index.
AkuseContent* AkusePanel::Entry(int index) const {
    for (std::size_t i = 0; i < contentParent->ChildCount(); ++i) {
        auto* c = dynamic_cast<AkuseContent*>(contentParent->Child(i));
        // An entry already marked destroyed may still be among the children and is passed over, so
        // a rebuilt list doesn't return its old entry.
        if (c && !c->IsDestroyed() && c->ListIndex() == index) return c;
    }
    return nullptr;
}

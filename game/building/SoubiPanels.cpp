/*
 * Shows the worn equipment, lists the weapons and armour, and sells the ones not yet owned.
 * SoubiStatusPanel opens a list, whose Open fills one SoubiContent per table row. Pressing an
 * owned entry wears it and saves, while an unowned one opens SoubiBuyPanel, whose Buy takes the
 * gold, marks the item as owned and worn and opens the list again. An item's number is its row in
 * the master table and also its slot in the save list. The static s_beforeBukiContent and
 * s_beforeBouguContent remember the worn entries so that their marking can be removed.
 */
#include "game/building/SoubiPanels.h"

#include "engine/Log.h"
#include "engine/UIScrollList.h"
#include "game/building/AkusePanel.h"
#include "game/building/GirlPanel.h"
#include "game/building/MenuPanel.h"
#include "game/field/CharaStatus.h"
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

// Dereferences the shared canvas without a check, so it must exist before a function here that
// reads a table or sprite is called.
CommonCanvas& Canvas() {
    return *CommonCanvas::s_CommonCanvas;
}

// An index outside the list, negative ones included, gives a shared empty sprite, so callers can
// pass table values unchecked. The result is a reference into the list and holds only while that
// list is not changed.
const Sprite& SpriteAt(const std::vector<Sprite>& list, int i) {
    static const Sprite none{};
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : none;
}

// Star rates count from 1 and the frames from 0: rate 1 takes frame 0, and rate 0 becomes index
// -1, which gives the empty sprite.
const Sprite& FrameFor(int starRate) {
    return SpriteAt(Canvas().starRateFrameList, starRate - 1);
}

// Looking up a record can change the save data, because a missing one is created. With 3 slots and
// i = 5 the list grows to 6; slots 3 and 4 stay empty and slot 5 gets a default record. A negative
// index is treated as 0. The returned reference becomes invalid if a later call makes the same
// list grow.
SoubiSaveData& Record(std::vector<std::optional<SoubiSaveData>>& list, int i) {
    if (i < 0) i = 0;
    if (static_cast<std::size_t>(i) >= list.size()) list.resize(static_cast<std::size_t>(i) + 1);
    auto& r = list[static_cast<std::size_t>(i)];
    if (!r) r = SoubiSaveData{};
    return *r;
}

const std::vector<SoubiMaster>& Table(bool isBougu) {
    return isBougu ? Canvas().bouguMasterTable.masters : Canvas().bukiMasterTable.masters;
}

std::string GoldLine() {
    return "GOLD: " + std::to_string(SaveData::Instance().moneyData.gold) + " G";
}

UIText* Text(Widget& parent, const char* name, Rect r, int size, TextAlign align = TextAlign::Left) {
    auto* t = parent.AddChild<UIText>(name, r, std::string{}, size);
    t->align = align;
    return t;
}

// A stat label on its plate; the returned text is the label.
UIText* LabelPlate(Widget& parent, const char* name, Rect r) {
    auto* plate = parent.AddChild<UIImage>(name, r);
    ShellStyle::LabelPlate(*plate);
    auto* t = plate->AddChild<UIText>("text", Rect{0, 0, r.w, r.h}, std::string{}, 15);
    t->align = TextAlign::Center;
    return t;
}

}  // namespace

// Zero and negative amounts give an empty string, and an amount at or above PLUS_AMOUNT_MAX gives
// the MAX text in place of a number.
std::string PlusAmountText(int plusAmount) {
    if (plusAmount <= 0) return {};
    if (plusAmount >= CommonCanvas::PLUS_AMOUNT_MAX) return "+ MAX";
    return "+" + std::to_string(plusAmount);
}

// --- the worn item on the overview ---------------------------------------------------------

DetailSoubiStatus::DetailSoubiStatus(std::string name, Rect r, std::function<void()> onTap)
    : UIButton(std::move(name), r, {}, std::move(onTap)) {
    color = Color{40, 50, 90, 230};
    soubiImage = AddChild<UIImage>("soubiImage", Rect{8, 8, 84, 84});
    soubiFrame = AddChild<UIImage>("soubiFrame", Rect{4, 4, 92, 92}, Color::Clear());
    // Widths follow the plate: at 500 wide the name runs from 100 to 496, leaving 4 free on the
    // right. The plus amount sits right-aligned over the end of the same line.
    soubiNameText = Text(*this, "soubiNameText", Rect{100, 6, rect.w - 104, 30}, 24);
    plusAmountText = Text(*this, "plusAmountText", Rect{rect.w - 110, 6, 104, 30}, 22, TextAlign::Right);
    statusText1 = Text(*this, "statusText1", Rect{100, 38, rect.w - 104, 26}, 20);
    statusText2 = Text(*this, "statusText2", Rect{100, 66, rect.w - 104, 26}, 20);
}

void DetailSoubiStatus::SetCommon(const SoubiMaster& row, int plusAmount, const Sprite& image,
                                  const char* firstLabel) {
    soubiFrame->sprite = FrameFor(row.StarRate);
    soubiImage->sprite = image;
    soubiNameText->SetText(row.Name_ja);
    plusAmountText->SetText(PlusAmountText(plusAmount));
    statusText1->SetText(firstLabel + std::to_string(row.Status));
    // Each plus level adds one percentage point to the table's rate: a StatusRate of 120 with plus
    // 5 reads 125 %. A table rate of 0 leaves the line empty, whatever the plus amount is.
    statusText2->SetText(row.StatusRate != 0 ? "RATE x " + std::to_string(row.StatusRate + plusAmount) + " %"
                                             : std::string{});
}

// Reads the worn weapon's number from the save and shows its row. A number outside the table is
// logged, and the plate keeps what it showed before.
void DetailSoubiStatus::SetBukiStatus() {
    SaveData& save = SaveData::Instance();
    const int n = save.heroSaveData.buki_number;
    const auto& table = Canvas().bukiMasterTable.masters;
    if (n < 0 || static_cast<std::size_t>(n) >= table.size()) {
        Log::Warn("equipment: worn weapon {} is not in the table", n);
        return;
    }
    const SoubiMaster& row = table[static_cast<std::size_t>(n)];
    SetCommon(row, Record(save.bukiSaveDataList, n).plusAmount,
              SpriteAt(Canvas().bukiImageList, row.SortIndex), "ATK + ");
}

// Works as SetBukiStatus does, but with the armour number, table, save list and images.
void DetailSoubiStatus::SetBouguStatus() {
    SaveData& save = SaveData::Instance();
    const int n = save.heroSaveData.bougu_number;
    const auto& table = Canvas().bouguMasterTable.masters;
    if (n < 0 || static_cast<std::size_t>(n) >= table.size()) {
        Log::Warn("equipment: worn armour {} is not in the table", n);
        return;
    }
    const SoubiMaster& row = table[static_cast<std::size_t>(n)];
    SetCommon(row, Record(save.bouguSaveDataList, n).plusAmount,
              SpriteAt(Canvas().bouguImageList, row.SortIndex), "DEF + ");
}

// --- one list entry ----------------------------------------------------------------------

SoubiContent::SoubiContent(std::string name, Rect r) : Widget(std::move(name), r) {
    // The entry's tint lives on this image, which carries the state colours set further down. It
    // is 4 shorter than the entry, which leaves a gap between neighbouring rows.
    thisImage = AddChild<UIImage>("thisImage", Rect{0, 0, rect.w, rect.h - 4});
    // One press handler serves both kinds of equipment. It looks at m_isBougu at the moment of the
    // press, so SetContent must have run on the entry before it can be pressed.
    thisButton = AddChild<UIButton>("thisButton", Rect{0, 0, rect.w, rect.h - 4}, std::string{}, [this] {
        if (m_isBougu)
            PressSelfBougu();
        else
            PressSelfBuki();
    });
    // The button covers the whole entry, so it is made transparent to let the tint of thisImage
    // show through.
    thisButton->color = Color::Clear();
    soubiImage = AddChild<UIImage>("soubiImage", Rect{8, 6, 74, 74});
    soubiFrame = AddChild<UIImage>("soubiFrame", Rect{4, 2, 82, 82}, Color::Clear());
    noText = Text(*this, "noText", Rect{92, 4, 70, 24}, 18);
    soubiName = Text(*this, "soubiName", Rect{160, 4, 240, 28}, 22);
    plusAmountText = Text(*this, "plusAmountText", Rect{400, 4, 90, 28}, 20, TextAlign::Right);
    statusLabel = LabelPlate(*this, "statusLabel", Rect{92, 35, 46, 22});
    statusText = Text(*this, "statusText", Rect{144, 34, 90, 24}, 18);
    LabelPlate(*this, "statusRateLabel", Rect{236, 35, 46, 22})->SetText("加成");
    statusRateText = Text(*this, "statusRateText", Rect{288, 34, 70, 24}, 18);
    status2Label = LabelPlate(*this, "status2Label", Rect{92, 59, 46, 22});
    status2Text = Text(*this, "status2Text", Rect{144, 58, 90, 24}, 18);
    LabelPlate(*this, "statusRate2Label", Rect{236, 59, 46, 22})->SetText("加成");
    statusRate2Text = Text(*this, "statusRate2Text", Rect{288, 58, 70, 24}, 18);
    valueText = Text(*this, "valueText", Rect{340, 46, 150, 30}, 22, TextAlign::Right);
    for (UIText* t : {noText, soubiName, plusAmountText, statusText, statusRateText, status2Text,
                      statusRate2Text, valueText})
        t->textColor = Color{20, 20, 30, 255};
}

void SoubiContent::SetBukiContent(int index) {
    SetContent(false, index);
}

void SoubiContent::SetBouguContent(int index) {
    SetContent(true, index);
}

// Fills the entry from the master row and the save record. The index is not checked and must lie
// inside the table; Open meets this by making one entry per row.
void SoubiContent::SetContent(bool isBougu, int index) {
    m_isBougu = isBougu;
    SaveData& save = SaveData::Instance();
    const SoubiMaster& row = Table(isBougu)[static_cast<std::size_t>(index)];
    const SoubiSaveData& rec = Record(isBougu ? save.bouguSaveDataList : save.bukiSaveDataList, index);
    // listIndex here and isGotNumber below must be set before SetCommon, which reads both.
    listIndex = index;
    statusLabel->SetText(isBougu ? "防御" : "攻击");
    status2Label->SetText(isBougu ? "敏捷" : "魔力");
    soubiImage->sprite = SpriteAt(isBougu ? Canvas().bouguImageList : Canvas().bukiImageList, index);
    isGotNumber = rec.getBoolInt;
    statusText->SetText(std::to_string(row.Status));
    // The plus amount raises this first rate only: 100 with plus 5 reads 105 %, while the second
    // rate below is shown as it stands in the table.
    statusRateText->SetText(std::to_string(row.StatusRate + rec.plusAmount) + " %");
    status2Text->SetText(std::to_string(row.StanStatus));
    statusRate2Text->SetText(std::to_string(row.StanStatusRate) + " %");
    // Comes last because, for an item that is not for sale, it replaces the name, status and image
    // just written with question marks.
    SetCommon(row, rec.plusAmount);
}

// Chooses between three states. Ownership is tested first, so an owned item shows its name even if
// its Value is negative. An unowned item with a negative Value is hidden and cannot be pressed.
// Any other unowned item is for sale, including one with Value 0, which reads 0 G.
void SoubiContent::SetCommon(const SoubiMaster& row, int pAmount) {
    if (isGotNumber == 1) {
        soubiName->SetText(row.Name_ja);
        plusAmountText->SetText(PlusAmountText(pAmount));
        plusAmountText->SetActive(pAmount > 0);
        valueText->SetActive(false);
        // Even the worn item is first marked as merely owned and pressable. Open then presses it,
        // which gives it the worn tint.
        ResetSoubi();
    } else if (row.Value < 0) {
        soubiName->SetText("???????");
        plusAmountText->SetActive(false);
        statusText->SetText("?????");
        statusRateText->SetText("?????");
        valueText->SetActive(false);
        soubiImage->sprite = Canvas().hatenaSprite;
        thisImage->color = SoubiTint::kNotForSale;
        thisButton->interactable = false;
    } else {
        soubiName->SetText(row.Name_ja);
        plusAmountText->SetText({});
        plusAmountText->SetActive(false);
        valueText->SetText(std::to_string(row.Value) + " G");
        valueText->SetActive(true);
        thisImage->color = SoubiTint::kForSale;
        thisButton->interactable = true;
    }
    soubiFrame->sprite = FrameFor(row.StarRate);
    noText->SetText("No." + std::to_string(listIndex));
}

// Runs for a tap and also when Open marks the worn weapon, so opening the list plays this sound
// too. For an unowned weapon it only opens the purchase dialog; the 0 passed to it stands for
// weapons.
void SoubiContent::PressSelfBuki() {
    PlaySE(0);
    if (isGotNumber != 1) {
        if (auto* buy = PanelHost::Get<SoubiBuyPanel>()) buy->Init(0, listIndex);
        return;
    }
    // The previous entry is reset before this one is marked. If both are the same entry, the worn
    // state has to be written last, or it would end up looking merely owned.
    if (SoubiPanel::s_beforeBukiContent) SoubiPanel::s_beforeBukiContent->ResetSoubi();
    UsingBuki();
}

// The armour counterpart of PressSelfBuki: it passes 1 to the dialog and keeps its own remembered
// entry, so changing armour does not disturb the marked weapon.
void SoubiContent::PressSelfBougu() {
    PlaySE(0);
    if (isGotNumber != 1) {
        if (auto* buy = PanelHost::Get<SoubiBuyPanel>()) buy->Init(1, listIndex);
        return;
    }
    if (SoubiPanel::s_beforeBouguContent) SoubiPanel::s_beforeBouguContent->ResetSoubi();
    UsingBougu();
}

void SoubiContent::UsingBuki() {
    thisImage->color = SoubiTint::kWorn;
    // The worn weapon cannot be pressed again until ResetSoubi frees it when another one is
    // chosen. The choice is saved at once, and the entry is remembered for that reset.
    thisButton->interactable = false;
    SaveData::Instance().heroSaveData.buki_number = listIndex;
    SaveData::Instance().Save();
    SoubiPanel::s_beforeBukiContent = this;
}

void SoubiContent::UsingBougu() {
    thisImage->color = SoubiTint::kWorn;
    thisButton->interactable = false;
    SaveData::Instance().heroSaveData.bougu_number = listIndex;
    SaveData::Instance().Save();
    SoubiPanel::s_beforeBouguContent = this;
}

// Serves both as the normal look of an owned item and as the way to take the worn mark off an
// entry.
void SoubiContent::ResetSoubi() {
    thisImage->color = SoubiTint::kOwned;
    thisButton->interactable = true;
}

// --- the weapon and armour lists -------------------------------------------------------------

SoubiPanel::SoubiPanel(std::string name, bool isBougu)
    : ListPanel(std::move(name), isBougu ? "防具" : "武器", Layout{}), m_isBougu(isBougu) {
    goldText = Text(*this, "goldText", Rect{20, 140, 500, 34}, 26);
    contentParent = Content();
}

void SoubiPanel::BukiInit() {
    Open(false);
}
void SoubiPanel::BouguInit() {
    Open(true);
}

// Opens the list and brings it up to date with the save. It also runs after a purchase, to show
// the new item as owned and worn.
void SoubiPanel::Open(bool isBougu) {
    const auto& table = Table(isBougu);
    std::vector<SoubiContent*>& entries = isBougu ? bouguList : bukiList;
    if (entries.empty()) {
        // The entries are made once, one per row of the table, and reused on every opening.
        for (std::size_t i = 0; i < table.size(); ++i)
            entries.push_back(contentParent->AddChild<SoubiContent>(
                "content" + std::to_string(i), Rect{0, static_cast<float>(i) * 90.0f, 500, 90}));
    }
    SaveData& save = SaveData::Instance();
    const int worn = isBougu ? save.heroSaveData.bougu_number : save.heroSaveData.buki_number;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int index = static_cast<int>(i);
        if (isBougu) {
            // The entry must be filled before it is pressed, because the press decides between
            // wearing and buying from the ownership that SetContent has just read. The same order
            // holds for weapons below.
            entries[i]->SetBouguContent(index);
            if (index == worn) entries[i]->PressSelfBougu();
        } else {
            entries[i]->SetBukiContent(index);
            if (index == worn) entries[i]->PressSelfBuki();
        }
    }
    goldText->SetText(GoldLine());
    // Also stores the empty records that SetContent may have created for items without one.
    save.Save();
    // Must be set before SetParentHeight, which works out the scroll height from it.
    count = static_cast<int>(table.size());
    SetParentHeight();
    PanelParent::Init();
}

float SoubiPanel::ContainerHeight(int rows, float current) {
    return ListPanel::ContentHeight(rows, 1, 90.0f, 60.0f, current);
}

void SoubiPanel::SetParentHeight() {
    contentParent->rect.h = ContainerHeight(count, contentParent->rect.h);
}

PanelParent* SoubiPanel::OpensOver() const {
    return PanelHost::Get<SoubiStatusPanel>();
}

// --- the purchase dialog -------------------------------------------------------------------

SoubiBuyPanel::SoubiBuyPanel() : PanelParent("soubiBuyPanel") {
    ShellStyle::ModalDim(*this);
    auto* box = AddChild<UIImage>("box", Rect{40, 270, 460, 420}, Color{25, 35, 70, 245});
    ShellStyle::Frame(*box);
    auto* title = box->AddChild<UIText>("title", Rect{0, 18, 460, 40}, "要购买吗？", 30);
    title->align = TextAlign::Center;
    itemImage = box->AddChild<UIImage>("itemImage", Rect{40, 78, 72, 72});
    itemImage->preserveAspect = true;
    itemFrame = box->AddChild<UIImage>("itemFrame", Rect{36, 74, 80, 80}, Color::Clear());
    itemNameText = Text(*box, "itemNameText", Rect{130, 76, 300, 36}, 26);
    itemStatusText = Text(*box, "itemStatusText", Rect{130, 114, 300, 32}, 20);
    itemStatusText->textColor = Color{200, 205, 235, 255};
    LabelPlate(*box, "goldLabel", Rect{70, 172, 70, 30})->SetText("持有");
    goldText = Text(*box, "goldText", Rect{150, 170, 240, 34}, 24, TextAlign::Right);
    LabelPlate(*box, "valueLabel", Rect{70, 212, 70, 30})->SetText("价格");
    valueText = Text(*box, "valueText", Rect{150, 210, 240, 34}, 24, TextAlign::Right);
    valueText->textColor = Color{255, 214, 90, 255};
    // The shortage text is written once here; Init only shows or hides it.
    noMoneyText = Text(*box, "noMoneyText", Rect{20, 254, 420, 32}, 22, TextAlign::Center);
    noMoneyText->SetText("金币不足");
    noMoneyText->textColor = Color{255, 90, 90, 255};
    buyButton = box->AddChild<UIButton>("buyButton", Rect{30, 304, 190, 70}, "购买", [this] { Buy(); });
    ShellStyle::Button(*buyButton, "UI/button_gold");
    ShellStyle::Button(
        *box->AddChild<UIButton>("closeButton", Rect{240, 304, 190, 70}, "关闭", [this] { SelfClose(); }));
}

// Prepares the dialog for one item and shows it. selectNumber 2 means the akuse table, 1 armour
// and anything else weapons; Buy makes the same choice from selectNum, so the two must agree.
void SoubiBuyPanel::Init(int selectNumber, int indexNumber) {
    selectNum = selectNumber;
    indexNum = indexNumber;
    const std::int64_t gold = SaveData::Instance().moneyData.gold;
    goldText->SetText(std::to_string(gold) + " G");
    const std::size_t i = static_cast<std::size_t>(indexNumber < 0 ? 0 : indexNumber);
    // The dialog is reused, so the last item's images and texts are cleared first. They are filled
    // again only if the index lies inside the table; otherwise they stay empty and the price is 0.
    itemImage->sprite = Sprite{};
    itemFrame->sprite = Sprite{};
    itemNameText->SetText({});
    itemStatusText->SetText({});
    // This branch writes no status line, so itemStatusText stays empty for these items.
    if (selectNumber == 2) {
        const auto& t = Canvas().akuseMasterTable.masters;
        thisValue = i < t.size() ? t[i].Value : 0;
        if (i < t.size()) {
            itemImage->sprite = SpriteAt(Canvas().akuseImageList, t[i].SortIndex);
            itemFrame->sprite = FrameFor(t[i].StarRate);
            itemNameText->SetText(t[i].Name_ja);
        }
    } else {
        const bool isBougu = selectNumber == 1;
        const auto& t = Table(isBougu);
        thisValue = i < t.size() ? t[i].Value : 0;
        if (i < t.size()) {
            const SoubiMaster& row = t[i];
            itemImage->sprite =
                SpriteAt(isBougu ? Canvas().bouguImageList : Canvas().bukiImageList, row.SortIndex);
            itemFrame->sprite = FrameFor(row.StarRate);
            itemNameText->SetText(row.Name_ja);
            itemStatusText->SetText(std::string(isBougu ? "防御 +" : "攻击 +") + std::to_string(row.Status) +
                                    "   加成 " + std::to_string(row.StatusRate) + " %");
        }
    }
    // Without a valid sprite the image is made fully transparent, so no blank rectangle appears in
    // its place.
    itemImage->color = itemImage->sprite.Valid() ? Color::White() : Color::Clear();
    valueText->SetText(std::to_string(thisValue) + "G");
    // Having exactly the price is enough: 500 gold buys an item for 500, while 499 disables the
    // button and shows the shortage text.
    const bool poor = gold < thisValue;
    buyButton->interactable = !poor;
    noMoneyText->SetActive(poor);
    SetActive(true);
}

// Relies on Init having run for the same item: the price, kind and index come from there, and the
// gold is compared with the price only there, through the state of the button.
void SoubiBuyPanel::Buy() {
    PlaySE(4);
    SaveData& save = SaveData::Instance();
    // The gold is taken before a list is opened again, because Open prints the remaining sum. With
    // 800 gold and a price of 300 the list then shows 500.
    save.moneyData.gold -= thisValue;
    if (selectNum == 2) {
        auto& list = save.akuseSaveDataList;
        if (static_cast<std::size_t>(indexNum) >= list.size())
            list.resize(static_cast<std::size_t>(indexNum) + 1);
        auto& rec = list[static_cast<std::size_t>(indexNum)];
        if (!rec) rec = AkuseSaveData{};
        rec->getBoolInt = 1;
        // The item goes into the box that the panel currently has selected, and the panel is then
        // rebuilt for that box. Without the panel the item is owned but not put on.
        if (AkusePanel* panel = PanelHost::Get<AkusePanel>()) {
            save.heroSaveData.setAkuseNumberList[static_cast<std::size_t>(panel->akuseBoxNumber)] = indexNum;
            panel->AkusePanelInit(panel->akuseBoxNumber);
        }
    } else if (selectNum == 1) {
        // Ownership and the worn number must both be written before BouguInit. Open presses the
        // worn entry, and an entry still unowned at that point would open this dialog again
        // instead of being marked. The weapon branch depends on the same order.
        Record(save.bouguSaveDataList, indexNum).getBoolInt = 1;
        save.heroSaveData.bougu_number = indexNum;
        if (BouguPanel* list = PanelHost::Get<BouguPanel>()) list->BouguInit();
    } else {
        Record(save.bukiSaveDataList, indexNum).getBoolInt = 1;
        save.heroSaveData.buki_number = indexNum;
        if (BukiPanel* list = PanelHost::Get<BukiPanel>()) list->BukiInit();
    }
    // The lists save on opening too, but this call covers the cases where no panel was found to
    // open.
    save.Save();
    if (Header::s_header) Header::s_header->SetMoneyText();
    SetActive(false);
}

// Only hides the dialog with the closing sound; gold, ownership and worn items stay as they were.
void SoubiBuyPanel::SelfClose() {
    PlaySE(1);
    SetActive(false);
}

// --- the overview ------------------------------------------------------------------------

SoubiStatusPanel::SoubiStatusPanel() : PanelParent("soubiStatusPanel") {
    color = Color{10, 15, 35, 255};
    auto* title = AddChild<UIText>("title", Rect{0, 90, 540, 40}, "装备", 32);
    title->align = TextAlign::Center;
    bukiButton =
        AddChild<DetailSoubiStatus>("bukiButton", Rect{20, 140, 500, 100}, [this] { OpenBukiPanel(); });
    bouguButton =
        AddChild<DetailSoubiStatus>("bouguButton", Rect{20, 248, 500, 100}, [this] { OpenBouguPanel(); });
    for (std::size_t i = 0; i < akuseList.size(); ++i) {
        // Three boxes to a row: i = 4 falls in column 1 of row 1, at x = 20 + 168 = 188 and y =
        // 360 + 130 = 490.
        const float x = 20.0f + static_cast<float>(i % 3) * 168.0f;
        const float y = 360.0f + static_cast<float>(i / 3) * 130.0f;
        akuseList[i] = AddChild<DetailAkuseStatus>("akuse" + std::to_string(i), Rect{x, y, 160, 122});
    }
    girlImage = AddChild<UIImage>("girlImage", Rect{20, 630, 150, 200});
    girlImage->preserveAspect = true;
    girlNameText = Text(*this, "girlNameText", Rect{180, 630, 340, 30}, 24);
    girlDiscText = Text(*this, "girlDiscText", Rect{180, 664, 340, 60}, 18);
    // The totals stand in two columns, so i = 3 lands at x = 350, y = 758. Label i and value i are
    // paired by position alone: kStatLabels has to follow the order of the statusList that Init
    // reads.
    for (std::size_t i = 0; i < totalStatusTextList.size(); ++i) {
        const float y = 730.0f + static_cast<float>(i / 2) * 28.0f;
        const float x = 180.0f + static_cast<float>(i % 2) * 170.0f;
        Text(*this, (std::string("statusName") + std::to_string(i)).c_str(), Rect{x, y, 60, 26}, 18)
            ->SetText(ShellStyle::kStatLabels[i]);
        totalStatusTextList[i] =
            Text(*this, ("totalStatusText" + std::to_string(i)).c_str(), Rect{x + 60, y, 100, 26}, 18);
    }
    ShellStyle::Button(
        *AddChild<UIButton>("closeButton", Rect{170, 870, 200, 64}, "关闭", [this] { SelfClose(); }));
}

// Reads everything again from the save and the tables, so it can be called both to open the
// overview and to refresh it after the equipment has changed.
void SoubiStatusPanel::Init() {
    bukiButton->SetBukiStatus();
    bouguButton->SetBouguStatus();
    for (std::size_t i = 0; i < akuseList.size(); ++i) akuseList[i]->SetAkuseStatus(static_cast<int>(i));
    SaveData& save = SaveData::Instance();
    const int girl = save.heroSaveData.girlNumber;
    const auto& girls = Canvas().girlMasterTable.masters;
    // If the number is outside the table, the image and both texts are left as they were. The
    // picture always comes from slot 0 of nowGirlImageList, not from the girl's number.
    if (girl >= 0 && static_cast<std::size_t>(girl) < girls.size()) {
        girlImage->SetActive(true);
        girlImage->sprite = SpriteAt(Canvas().nowGirlImageList, 0);
        girlNameText->SetText(girls[static_cast<std::size_t>(girl)].Name_ja);
        girlDiscText->SetText(GirlContent::SetStatusText(girls[static_cast<std::size_t>(girl)]));
    }
    CharaStatus local;
    // With a hero present, HeroStatusInit runs on the hero's own status; otherwise a temporary one
    // is used, so the totals can be shown without a hero. It has to run before statusList is read
    // below.
    CharaStatus& status = Hero::s_hero ? Hero::s_hero->status : local;
    status.HeroStatusInit();
    if (Header::s_header) {
        Header::s_header->SetMoneyText();
        Header::s_header->SetEndCountText();
    }
    for (std::size_t i = 0; i < totalStatusTextList.size(); ++i)
        totalStatusTextList[i]->SetText(std::to_string(status.statusList[i]));
    // Shown without the opening sound: the overview also refreshes itself when a list closes.
    SetActive(true);
}

PanelParent* SoubiStatusPanel::OpensOver() const {
    return PanelHost::Get<MenuPanel>();
}

// Going through BukiInit rather than just showing the panel makes the list match the current save
// on each opening. Nothing happens if the host has no such panel.
void SoubiStatusPanel::OpenBukiPanel() {
    if (BukiPanel* list = PanelHost::Get<BukiPanel>()) list->BukiInit();
}
void SoubiStatusPanel::OpenBouguPanel() {
    if (BouguPanel* list = PanelHost::Get<BouguPanel>()) list->BouguInit();
}

/*
 * Shows one registered hero of another player as a row, and starts a battle against that hero when
 * the row is pressed. The constructor lays out empty widgets; either Init fills them and keeps a
 * copy of the record, which PressButton later hands to the battle transition. Init reads the
 * equipment tables through CommonCanvas, which must exist by then. The kept record holds the raw
 * texts, and they are escaped on each way out to a display.
 */
#include "game/afterlife/EnemyHeroContent.h"

#include "engine/Log.h"
#include "engine/RichText.h"
#include "engine/Sprites.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/afterlife/EnemyHeroPanel.h"
#include "game/afterlife/TengokuCanvas.h"
#include "game/battle/FadeCanvas.h"
#include "game/building/SoubiPanels.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/PanelHost.h"
#include "game/shell/PanelParent.h"
#include "game/shell/SaveData.h"

namespace {

// The fallback is static because a reference to it is returned. Any index outside the list, -1
// included, gives this empty sprite, which SetPicture draws as nothing.
const Sprite& SpriteAt(const std::vector<Sprite>& list, int i) {
    static const Sprite none{};
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : none;
}

// A slot inside the list can still be empty, so the range, the slot and then its flag are tested
// in that order.
bool Owns(const std::vector<std::optional<SoubiSaveData>>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() && list[static_cast<std::size_t>(i)] &&
           list[static_cast<std::size_t>(i)]->getBoolInt != 0;
}

// A picture drawn as it is; nothing where there is none.
void SetPicture(UIImage& image, const Sprite& sprite) {
    image.sprite = sprite;
    image.color = sprite.Valid() ? Color::White() : Color::Clear();
}

// The picture and frame of a worn weapon or armour; the question mark when never owned.
void ShowSoubi(UIImage& image, UIImage& frame, const std::vector<SoubiMaster>& table,
               const std::vector<Sprite>& pictures, bool owned, int index) {
    const CommonCanvas& canvas = *CommonCanvas::s_CommonCanvas;
    // An index with no row in the table gets the question mark and no frame, as there is no star
    // rate to choose one by.
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) {
        SetPicture(image, canvas.hatenaSprite);
        SetPicture(frame, Sprite{});
        return;
    }
    const SoubiMaster& row = table[static_cast<std::size_t>(index)];
    // The picture is found by the row's SortIndex, not by the table index used for ownership: a
    // row at index 5 with SortIndex 12 shows picture 12.
    SetPicture(image, owned ? SpriteAt(pictures, row.SortIndex) : canvas.hatenaSprite);
    // Star rates count from 1 and the list from 0, so rate 3 takes frame 2, and rate 0 gives -1
    // and no frame. The frame is shown even when the item itself is a question mark.
    SetPicture(frame, SpriteAt(canvas.starRateFrameList, row.StarRate - 1));
}

UIText* Text(Widget& parent, const char* name, Rect r, int size, TextAlign align = TextAlign::Left) {
    auto* t = parent.AddChild<UIText>(name, r, std::string{}, size);
    t->align = align;
    return t;
}

}  // namespace

EnemyHeroContent::EnemyHeroContent(std::string name, Rect r) : Widget(std::move(name), r) {
    thisButton = AddChild<UIButton>("thisButton", Rect{0, 0, rect.w, rect.h - 4}, std::string{},
                                    [this] { PressButton(); });
    thisButton->color = Color{40, 50, 90, 235};
    heroImage = AddChild<UIImage>("heroImage", Rect{6, 6, 76, 76}, Color::Clear());
    heroImage->preserveAspect = true;
    heroNameText = Text(*this, "heroNameText", Rect{90, 4, 220, 28}, 22);
    levelText = Text(*this, "levelText", Rect{90, 32, 120, 24}, 18);
    serihuText = Text(*this, "serihuText", Rect{90, 56, 240, 30}, 16);
    // Another player's name and line stay on their one line, shortened with "…".
    heroNameText->overflow = TextOverflow::Ellipsis;
    serihuText->overflow = TextOverflow::Ellipsis;
    costText = Text(*this, "costText", Rect{210, 32, 120, 24}, 18, TextAlign::Right);
    costText->textColor = Color{255, 220, 90, 255};
    // The picture is centred in its frame: 72 less 60 leaves 12, so it starts 6 further right and
    // down. The armour below uses the same offsets.
    bukiFrame = AddChild<UIImage>("bukiFrame", Rect{340, 8, 72, 72}, Color::Clear());
    bukiImage = AddChild<UIImage>("bukiImage", Rect{346, 14, 60, 60}, Color::Clear());
    bukiPlusAmountText = Text(*this, "bukiPlusAmountText", Rect{340, 62, 72, 22}, 16, TextAlign::Right);
    bouguFrame = AddChild<UIImage>("bouguFrame", Rect{420, 8, 72, 72}, Color::Clear());
    bouguImage = AddChild<UIImage>("bouguImage", Rect{426, 14, 60, 60}, Color::Clear());
    bouguPlusAmountText = Text(*this, "bouguPlusAmountText", Rect{420, 62, 72, 22}, 16, TextAlign::Right);
}

// Returns false and leaves the row as it was when there is no list yet or the index lies outside
// it.
bool EnemyHeroContent::Init(int indexNum) {
    const auto& list = TengokuCanvas::dList.get();
    if (!list || indexNum < 0 || static_cast<std::size_t>(indexNum) >= list->size()) return false;
    Init(indexNum, (*list)[static_cast<std::size_t>(indexNum)]);
    return true;
}

void EnemyHeroContent::Init(int indexNum, const TourokuHeroData& d) {
    indexNumber = indexNum;
    // Kept by value, so the row still names the same opponent if the list is replaced later.
    record = d;
    // Names and lines are other players' text: shown as typed, markup and all.
    heroNameText->SetText(RichText::Escape(d.heroName.value_or("")));
    levelText->SetText("Lv." + std::to_string(d.level));
    serihuText->SetText(RichText::Escape(d.serihu.value_or("")));
    SetPicture(*heroImage, Sprites::Load("Hero/" + std::to_string(d.girlNumber)));

    const CommonCanvas& canvas = *CommonCanvas::s_CommonCanvas;
    const SaveData& save = SaveData::Instance();
    // Ownership comes from this player's own save, not from the opponent's record: equipment the
    // player has never owned stays hidden.
    ShowSoubi(*bukiImage, *bukiFrame, canvas.bukiMasterTable.masters, canvas.bukiImageList,
              Owns(save.bukiSaveDataList, d.bukiNumber), d.bukiNumber);
    ShowSoubi(*bouguImage, *bouguFrame, canvas.bouguMasterTable.masters, canvas.bouguImageList,
              Owns(save.bouguSaveDataList, d.bouguNumber), d.bouguNumber);
    bukiPlusAmountText->SetText(PlusAmountText(d.bukiPlusAmount));
    bouguPlusAmountText->SetText(PlusAmountText(d.bouguPlusAmount));
    costText->SetText(std::to_string(d.gold) + "G");
}

void EnemyHeroContent::PressButton() {
    FadeCanvas* fade = FadeCanvas::s_FadeCanvas;
    // Tested before the panel is hidden, so without a transition the player keeps the list on
    // screen.
    if (!fade) {
        Log::Warn("versus: no battle transition in this run");
        return;
    }
    PanelHost::Hide<EnemyHeroPanel>();
    // The battle's texts show the name as plain text too.
    TourokuHeroData opponent = record;
    // Escaped in the copy only. Writing it back to the record would escape the text a second time
    // on the next press.
    opponent.heroName = RichText::Escape(record.heroName.value_or(""));
    opponent.serihu = RichText::Escape(record.serihu.value_or(""));
    fade->FadeTaisenBattle(opponent);
}

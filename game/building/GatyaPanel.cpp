/*
 * Runs the lottery: draws the items, grants them and reveals them card by card. GatyaPanelInit()
 * does all the drawing and granting at once, as each card's Init() changes the save records; the
 * timed reveal after it only shows what is already decided, so it can be cut short without losing
 * an item. The reveal is a chain of delayed calls from ShowGatya() through ShowContent() to
 * FinishReveal(), which Back() can also call early. Whether a reveal is running is read from
 * gatyaList and the close button, not from a flag.
 */
#include "game/building/GatyaPanel.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/building/AkusePanel.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/RewardFx.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/SoundManager.h"

namespace {
// Five cards in a normal draw take 0.4 + 5 x 0.3 + 0.5 = 2.4 s until the close button appears, and
// 3.2 s in a rare one.
constexpr float kCardStep = 0.3f;
constexpr float kCloseDelay = 0.5f;
constexpr float kRareDelay = 1.2f;
constexpr float kNormalDelay = 0.4f;
// The showcase under the cards: a glow in the colour of the star rate behind the framed picture.
constexpr Rect kShowcase{120, 470, 300, 330};
constexpr Rect kGlow{20, 0, 260, 260};
constexpr Rect kLargeFrame{60, 40, 180, 180};
constexpr Rect kLargeImage{75, 55, 150, 150};
constexpr Rect kLargeName{0, 268, 300, 44};
// The resting place of a card's picture; it must match the rect the card's constructor gives the
// image, since FinishReveal() puts the picture back here.
constexpr Rect kCardImage{9, 9, 72, 72};
constexpr int kLargeNameFont = 28;
// Indexed by star rate minus one; the glow gets more opaque as the rate rises.
constexpr Color kStarGlow[5] = {{200, 200, 210, 90},
                                {120, 220, 140, 110},
                                {110, 170, 255, 120},
                                {200, 120, 255, 140},
                                {255, 210, 90, 170}};

void PlaySE(int n) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(n);
}

// A negative value means not for sale, while 0 is printed as a price.
std::string Price(int value) {
    return value < 0 ? "价格 : 非卖品" : "价格 : " + std::to_string(value) + " G";
}

// Grants one copy of item `s` and returns its plus afterwards. The first copy only sets the owned
// flag; each further one adds 1 up to the maximum, so with a new record the third copy returns 2.
// A missing record is created on the way. A negative `s` grants nothing and leaves *wasOwned
// untouched, so the caller must initialise it.
template <typename Rec>
int Apply(std::vector<std::optional<Rec>>& list, int s, bool* wasOwned) {
    if (s < 0) return 0;
    if (static_cast<std::size_t>(s) >= list.size()) list.resize(static_cast<std::size_t>(s) + 1);
    auto& slot = list[static_cast<std::size_t>(s)];
    if (!slot) slot = Rec{};
    *wasOwned = slot->getBoolInt == 1;
    if (*wasOwned)
        slot->plusAmount = std::min(slot->plusAmount + 1, CommonCanvas::PLUS_AMOUNT_MAX);
    else
        slot->getBoolInt = 1;
    return slot->plusAmount;
}
}  // namespace

// Maps a draw from 0 to 100 to a star rate. The rare table gives 5 below 15, 4 up to and including
// 40, and 3 above, about 15, 25 and 60 percent. The normal one gives 3 below 20, 2 up to and
// including 50, and 1 above. A draw of exactly 15 in the rare table is therefore a 4.
int GatyaStarRate(float r, bool isRare) {
    if (isRare) return r < 15.0f ? 5 : (r <= 40.0f ? 4 : 3);
    return r < 20.0f ? 3 : (r <= 50.0f ? 2 : 1);
}

GatyaContent::GatyaContent(int number) : Widget("gatyaContent" + std::to_string(number)) {
    // Five cards to a row: number 7 is column 2 of row 1, at x = 30 + 2 x 96 = 222 and y = 200 +
    // 130 = 330.
    const float x = 30.0f + static_cast<float>(number % 5) * 96.0f;
    const float y = 200.0f + static_cast<float>(number / 5) * 130.0f;
    rect = Rect{x, y, 90, 120};
    outline = AddChild<UIImage>("outline", Rect{-4, -4, 98, 128}, Color{255, 220, 80, 255});
    imageFrame = AddChild<UIImage>("imageFrame", Rect{0, 0, 90, 90}, Color{80, 80, 120, 255});
    image = AddChild<UIImage>("image", Rect{9, 9, 72, 72}, Color{255, 255, 255, 255});
    noText = AddChild<UIText>("noText", Rect{0, 92, 90, 26}, "", 18);
    noText->align = TextAlign::Center;
    newImageObject = AddChild<UIText>("newImageObject", Rect{0, 0, 50, 24}, "NEW", 18);
    gatyaEffectObject = AddChild<UIImage>("gatyaEffectObject", Rect{0, 0, 90, 90}, Color{255, 255, 255, 90});
    // Covers the whole card unseen; the panel supplies the click handler, as only it knows which
    // card was selected before.
    button = AddChild<UIButton>("button", Rect{0, 0, 90, 120}, "", nullptr);
    button->color = Color::Clear();
}

// Grants the drawn item as well as filling the card, so it must run once per draw result.
// gatya.indexNumber must be a valid row: the caller leaves out the -1 of a failed draw.
void GatyaContent::Init(const Gatya& gatya) {
    gatyaEffectObject->SetActive(true);
    CommonCanvas& canvas = *CommonCanvas::s_CommonCanvas;
    SaveData& save = SaveData::Instance();
    const auto idx = static_cast<std::size_t>(gatya.indexNumber);
    int star = 1, s = 0, value = 0, plus = 0;
    bool owned = false;
    std::string kindText;
    const std::vector<Sprite>* sprites = nullptr;
    // Kind 2 is an accessory, 0 a weapon and anything else armour. In each case idx is the row's
    // position in its table, while SortIndex is the number under which the save and the pictures
    // keep the item.
    if (gatya.syurui == 2) {
        const AkuseMaster& row = canvas.akuseMasterTable.masters[idx];
        star = row.StarRate, s = row.SortIndex, value = row.Value;
        sprites = &canvas.akuseImageList;
        // Must precede SetAkuseText(), which reads the plus back from the record to describe the
        // effect.
        plus = Apply(save.akuseSaveDataList, s, &owned);
        kindText = " 饰品「" + row.Name_ja + "」\n" + AkuseContent::SetAkuseText(row);
        itemName = row.Name_ja;
    } else {
        const SoubiMaster& row =
            gatya.syurui == 0 ? canvas.bukiMasterTable.masters[idx] : canvas.bouguMasterTable.masters[idx];
        star = row.StarRate, s = row.SortIndex, value = row.Value;
        sprites = gatya.syurui == 0 ? &canvas.bukiImageList : &canvas.bouguImageList;
        itemName = row.Name_ja;
        plus = Apply(gatya.syurui == 0 ? save.bukiSaveDataList : save.bouguSaveDataList, s, &owned);
        kindText = (gatya.syurui == 0 ? std::string(" 武器「") : std::string(" 防具「")) + row.Name_ja +
                   (gatya.syurui == 0 ? "」\n攻击力 : +" : "」\n防御力 : +") + std::to_string(row.Status) +
                   " 倍率 : +" + std::to_string(row.StatusRate) + "%";
    }
    starRate = star;
    const auto frame = static_cast<std::size_t>(star - 1);
    // A star rate of 0 wraps to a huge index and fails this test, so the card keeps the frame it
    // had.
    if (frame < canvas.starRateFrameList.size()) imageFrame->sprite = canvas.starRateFrameList[frame];
    if (s >= 0 && static_cast<std::size_t>(s) < sprites->size())
        image->sprite = (*sprites)[static_cast<std::size_t>(s)];
    noText->SetText("No." + std::to_string(s));
    // Judged by ownership before this grant: of two copies of a new item in one draw, only the
    // first card says NEW.
    newImageObject->SetActive(!owned);
    // The text is fixed now with the plus this copy led to. Two copies of a new item read +0 and
    // +1, and the first card isn't updated by the second.
    disc =
        "No." + std::to_string(s) + kindText + "\n強化度数 : +" + std::to_string(plus) + "\n" + Price(value);
}

GatyaPanel::GatyaPanel() : PanelParent("gatyaPanel") {
    color = Color{6, 6, 16, 255};  // opaque: the draw has the screen to itself
    auto* textBox = AddChild<UIImage>("TextParent", Rect{20, 40, 500, 140});
    ShellStyle::Frame(*textBox);
    TextParent = textBox;
    resultText = TextParent->AddChild<UIText>("resultText", Rect{22, 12, 456, 116}, "", 22);
    gatyaBigEffect = AddChild<UIImage>("gatyaBigEffect", Rect{0, 0, 540, 960}, Color{255, 240, 160, 120});
    gatyaBigEffect->SetActive(false);
    // The cards are made once and reused by each draw, which is why GatyaPanelInit() has to reset
    // their outline and visibility.
    for (int i = 0; i < kCards; ++i) {
        auto* c = AddChild<GatyaContent>(i);
        c->button->onClick = [this, i] { PressGatyaButton(i); };
        c->SetActive(false);
        gatyaContentList.push_back(c);
    }
    showcase = AddChild<Widget>("showcase", kShowcase);
    showcaseGlow = showcase->AddChild<UIImage>("glow", kGlow, kStarGlow[0]);
    showcaseFrame = showcase->AddChild<UIImage>("frame", kLargeFrame, Color{80, 80, 120, 255});
    showcaseImage = showcase->AddChild<UIImage>("image", kLargeImage, Color::White());
    showcaseImage->preserveAspect = true;
    showcaseName = showcase->AddChild<UIText>("name", kLargeName, "", kLargeNameFont);
    showcaseName->align = TextAlign::Center;
    showcaseName->overflow = TextOverflow::Ellipsis;
    showcase->SetActive(false);
    closeButton = AddChild<UIButton>("closeButton", Rect{140, 820, 260, 70}, "关闭", [this] { SelfClose(); });
    ShellStyle::Button(*closeButton);
}

// Groups the rows of the three tables by star rate; Select() draws from these lists, so this has
// to run first.
void GatyaPanel::StarRateFuriwake() {
    const CommonCanvas& canvas = *CommonCanvas::s_CommonCanvas;
    bukiRateList = SortByStarRate(canvas.bukiMasterTable.masters);
    bouguRateList = SortByStarRate(canvas.bouguMasterTable.masters);
    akuseRateList = SortByStarRate(canvas.akuseMasterTable.masters);
}

// Fills the first gatyaCount results: the kind with equal chances, then the star rate, then a row
// with equal chances within that group. gatyaList must already have at least gatyaCount elements.
void GatyaPanel::Select(int gatyaCount, bool isRare) {
    // The order must agree with the kind numbers that GatyaContent::Init() reads: weapon, armour,
    // accessory.
    const StarRateLists* kinds[3] = {&bukiRateList, &bouguRateList, &akuseRateList};
    for (int i = 0; i < gatyaCount; ++i) {
        Gatya& g = gatyaList[static_cast<std::size_t>(i)];
        // The integer range leaves out its upper bound, so this gives 0, 1 or 2, and the row draws
        // below stay inside their lists.
        g.syurui = Random::Range(0, 3);
        const int star = GatyaStarRate(Random::Range(0.0f, 100.0f), isRare);
        const std::vector<int>& group = (*kinds[g.syurui])[static_cast<std::size_t>(star - 1)];
        if (group.empty()) {
            // The tables lack this star rate for this kind: fall back to the nearest rate of
            // the same kind that has rows rather than draw from nothing.
            const StarRateLists& all = *kinds[g.syurui];
            const std::vector<int>* best = nullptr;
            // Steps outward and tries the lower rate first at equal distance: for star 3 the order
            // is 2, 4, 1, 5.
            for (int d = 1; d < 5 && !best; ++d)
                for (int cand : {star - d, star + d})
                    if (!best && cand >= 1 && cand <= 5 && !all[static_cast<std::size_t>(cand - 1)].empty())
                        best = &all[static_cast<std::size_t>(cand - 1)];
            Log::Warn("lottery: kind {} has no item of star rate {}", g.syurui, star);
            if (!best) {
                // The kind has no rows at all. The negative index marks the result as empty, and
                // both the grant and the showcase skip it.
                g.indexNumber = -1;
                continue;
            }
            g.indexNumber =
                (*best)[static_cast<std::size_t>(Random::Range(0, static_cast<int>(best->size())))];
            continue;
        }
        g.indexNumber = group[static_cast<std::size_t>(Random::Range(0, static_cast<int>(group.size())))];
    }
}

void GatyaPanel::SelectGatya(int gatyaCount) {
    Select(gatyaCount, false);
}
void GatyaPanel::SelectRareGatya(int gatyaCount) {
    Select(gatyaCount, true);
}

void GatyaPanel::GatyaPanelInit(int gatyaCount, bool isRare) {
    // Each result needs a card at the same position, so the count can't exceed the cards there
    // are.
    gatyaCount = std::clamp(gatyaCount, 0, kCards);
    StarRateFuriwake();
    gatyaList.assign(static_cast<std::size_t>(gatyaCount), Gatya{});
    float delay = kNormalDelay;
    // A normal draw can turn rare as a whole, with kRareChance percent; it then gets the same
    // effect and the longer wait. A draw already bought as rare skips this roll.
    if (isRare || Random::Range(0.0f, 100.0f) <= kRareChance) {
        gatyaBigEffect->SetActive(true);
        SelectRareGatya(gatyaCount);
        delay = kRareDelay;
    } else {
        SelectGatya(gatyaCount);
    }
    for (std::size_t i = 0; i < gatyaList.size(); ++i) {
        // The items are granted here, before the first card is shown; the cards are hidden again
        // straight after.
        if (gatyaList[i].indexNumber >= 0) gatyaContentList[i]->Init(gatyaList[i]);
        gatyaContentList[i]->outline->SetActive(false);
        gatyaContentList[i]->SetActive(false);
    }
    showcase->SetActive(false);
    resultText->SetText("抽选中…");
    resultText->SetActive(true);
    // More than appearance: Revealing() takes the hidden close button as the sign that the reveal
    // is still running.
    closeButton->SetActive(false);
    PanelParent::Init();
    After(delay, [this] { ShowGatya(); });
}

void GatyaPanel::ShowGatya() {
    gatyaBigEffect->SetActive(false);
    ShowContent(0);
}

// Shows card `i` and schedules the next. The call with `i` equal to the number of results shows
// nothing and only waits before the finish, so an empty draw ends the same way.
void GatyaPanel::ShowContent(std::size_t i) {
    if (i < gatyaList.size()) {
        gatyaContentList[i]->SetActive(true);
        RewardFx::PopIn(*gatyaContentList[i]->image, kCardImage);
        ShowLarge(i);
        PlaySE(5);
        After(kCardStep, [this, i] { ShowContent(i + 1); });
        return;
    }
    After(kCloseDelay, [this] { FinishReveal(); });
}

// Brings the panel to its final state from any point of the reveal, whether the chain ran out or
// the player skipped it.
void GatyaPanel::FinishReveal() {
    // Without this a skipped reveal would go on in the background, popping cards again and moving
    // the showcase.
    CancelAllTasks();
    gatyaBigEffect->SetActive(false);
    std::size_t best = 0;
    for (std::size_t i = 0; i < gatyaList.size() && i < gatyaContentList.size(); ++i) {
        gatyaContentList[i]->SetActive(true);
        // A skip can catch the picture in the middle of its pop, so its rect is put back to the
        // resting one.
        gatyaContentList[i]->image->rect = kCardImage;
        // Strictly greater, so the earliest card wins a tie: with rates 3, 5, 5 the second card is
        // shown large.
        if (gatyaContentList[i]->starRate > gatyaContentList[best]->starRate) best = i;
    }
    if (!gatyaList.empty()) ShowLarge(best);
    resultText->SetText("抽选结果！\n点击图片查看详情！");
    closeButton->SetActive(true);
}

// The list is empty before the first draw and after SelfClose(), so an idle panel doesn't count as
// revealing.
bool GatyaPanel::Revealing() const {
    return !gatyaList.empty() && !closeButton->ActiveSelf();
}

void GatyaPanel::Back() {
    if (Revealing()) {
        FinishReveal();
    } else {
        SelfClose();
    }
}

void GatyaPanel::FinishPending() {
    // Hidden with the lottery during the reveal: it is shown whole when the lottery opens again.
    if (Revealing()) FinishReveal();
}

void GatyaPanel::PressGatyaButton(int listNum) {
    PlaySE(0);
    // -1 means that no card was selected yet. The old outline goes off before the new one comes
    // on, so pressing the same card twice leaves it outlined.
    if (nowShowNumber >= 0)
        gatyaContentList[static_cast<std::size_t>(nowShowNumber)]->outline->SetActive(false);
    gatyaContentList[static_cast<std::size_t>(listNum)]->outline->SetActive(true);
    nowShowNumber = listNum;
    resultText->SetText(gatyaContentList[static_cast<std::size_t>(listNum)]->disc);
    ShowLarge(static_cast<std::size_t>(listNum));
}

// Copies the picture, frame and name from the card, which must have been filled by its Init(). An
// empty result is refused because its card may still hold the item of an earlier draw.
void GatyaPanel::ShowLarge(std::size_t i) {
    if (i >= gatyaContentList.size() || i >= gatyaList.size() || gatyaList[i].indexNumber < 0) return;
    const GatyaContent& card = *gatyaContentList[i];
    showcase->SetActive(true);
    showcaseFrame->sprite = card.imageFrame->sprite;
    // White leaves a loaded frame untinted; without a sprite the plain placeholder colour of the
    // cards is used.
    showcaseFrame->color = card.imageFrame->sprite.Valid() ? Color::White() : Color{80, 80, 120, 255};
    showcaseImage->sprite = card.image->sprite;
    // The clamp keeps a star rate outside 1 to 5 within the table: 0 takes the first colour and 7
    // the last.
    showcaseGlow->color = kStarGlow[std::clamp(card.starRate, 1, 5) - 1];
    showcaseName->SetText(card.itemName);
    RewardFx::PopIn(*showcaseGlow, kGlow);
    RewardFx::PopIn(*showcaseFrame, kLargeFrame);
    RewardFx::PopIn(*showcaseImage, kLargeImage);
    RewardFx::PopIn(*showcaseName, kLargeName, kLargeNameFont);
}

void GatyaPanel::SelfClose() {
    // Emptying the list is what makes Revealing() false for the closed panel.
    gatyaList.clear();
    // Otherwise the first press after the next draw would treat a card of this draw as the
    // selected one.
    nowShowNumber = -1;
    for (GatyaContent* c : gatyaContentList) c->SetActive(false);
    showcase->SetActive(false);
    gatyaBigEffect->SetActive(false);
    PanelParent::SelfClose();
}

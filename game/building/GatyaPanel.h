#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/shell/PanelParent.h"

class AkuseMaster;
class UIButton;
class UIImage;
class UIText;

// Gatya: lottery draw.
// One drawn item: its kind (0 weapon, 1 armour, 2 accessory) and its row in that table.
struct Gatya {
    int syurui = 0;
    int indexNumber = 0;
};

// Row positions of one table by star rate: [0] holds the 1-star rows ... [4] the 5-star rows.
using StarRateLists = std::array<std::vector<int>, 5>;

// Sorts every row position of a table, in table order, into its star-rate list. Rows
// whose star rate is outside 1..5 join no list (they cannot be drawn).
template <typename Row>
StarRateLists SortByStarRate(const std::vector<Row>& rows) {
    StarRateLists lists;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].StarRate >= 1 && rows[i].StarRate <= 5)
            lists[static_cast<std::size_t>(rows[i].StarRate - 1)].push_back(static_cast<int>(i));
    return lists;
}

// The star rate of a draw from its roll r in [0, 100]: a rare draw gives 5 (r < 15), 4
// (r <= 40) or 3; a normal draw gives 3 (r < 20), 2 (r <= 50) or 1.
int GatyaStarRate(float r, bool isRare);

// Gatya: lottery draw.
// One result card: the item, a mark for new items, and its description on tap.
class GatyaContent : public Widget {
public:
    explicit GatyaContent(int number);

    Widget* newImageObject = nullptr;
    Widget* gatyaEffectObject = nullptr;
    UIText* noText = nullptr;
    UIImage* image = nullptr;
    UIImage* imageFrame = nullptr;
    Widget* outline = nullptr;
    UIButton* button = nullptr;
    std::string disc;
    std::string itemName;  // shown under the large picture
    int starRate = 1;

    // Shows the item and applies it to the save: owned items gain a level (up to 150),
    // others become owned.
    void Init(const Gatya& gatya);
};

// Gatya: lottery draw.
// The results of a draw, revealed card by card.
class GatyaPanel : public PanelParent {
public:
    static constexpr const char* kPanelName = "GatyaPanel";
    static constexpr int kCards = 10;
    static constexpr float kRareChance = 2.2f;

    GatyaPanel();

    Widget* TextParent = nullptr;
    UIText* resultText = nullptr;
    UIButton* closeButton = nullptr;
    Widget* gatyaBigEffect = nullptr;
    std::vector<GatyaContent*> gatyaContentList;
    // The large picture of the card just revealed (then of the best card, or the tapped one).
    Widget* showcase = nullptr;
    UIImage* showcaseGlow = nullptr;
    UIImage* showcaseFrame = nullptr;
    UIImage* showcaseImage = nullptr;
    UIText* showcaseName = nullptr;

    void StarRateFuriwake();
    void GatyaPanelInit(int gatyaCount, bool isRare);
    void SelectGatya(int gatyaCount);
    void SelectRareGatya(int gatyaCount);
    void ShowGatya();
    void PressGatyaButton(int listNum);
    void SelfClose() override;
    // Esc during the reveal shows every card at once; after it, closes the results.
    void Back() override;
    // Every card of the draw shown, the result line and the close button (the reveal's end).
    void FinishReveal();
    bool Revealing() const;

    const std::vector<Gatya>& Results() const { return gatyaList; }
    int NowShowNumber() const { return nowShowNumber; }

protected:
    void FinishPending() override;

private:
    void Select(int gatyaCount, bool isRare);
    void ShowContent(std::size_t i);
    // Card i large in the showcase, popping in.
    void ShowLarge(std::size_t i);

    std::vector<Gatya> gatyaList;
    int nowShowNumber = -1;
    StarRateLists bukiRateList;
    StarRateLists bouguRateList;
    StarRateLists akuseRateList;
};

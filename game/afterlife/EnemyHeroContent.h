#pragma once

#include "engine/Widget.h"
#include "game/afterlife/TourokuHeroData.h"

class UIButton;
class UIImage;
class UIText;

// One opponent of the versus list: its heroine's picture, name, level, line, the weapon
// and armour it wears (their pictures only when the player owns them, the frame of their
// star rating always) with enhancement, and the gold a win brings. A press fights it.
class EnemyHeroContent : public Widget {
public:
    EnemyHeroContent(std::string name, Rect rect);

    UIButton* thisButton = nullptr;
    UIText* heroNameText = nullptr;
    UIText* levelText = nullptr;
    UIText* serihuText = nullptr;
    UIText* costText = nullptr;
    UIText* bukiPlusAmountText = nullptr;
    UIText* bouguPlusAmountText = nullptr;
    UIImage* heroImage = nullptr;
    UIImage* bukiImage = nullptr;
    UIImage* bouguImage = nullptr;
    UIImage* bukiFrame = nullptr;
    UIImage* bouguFrame = nullptr;
    int indexNumber = 0;  // the opponent's place in TengokuCanvas::dList when the row was made
    // The row's own copy of its opponent: a later answer that replaces the list does not
    // change whom this row fights.
    TourokuHeroData record;

    // Fills the row from dList[indexNum]; false when there is no such opponent.
    bool Init(int indexNum);
    void Init(int indexNum, const TourokuHeroData& d);
    // The list goes, and the versus battle against this row's opponent begins.
    void PressButton();
};

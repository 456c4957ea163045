#pragma once

#include <string>

#include "engine/Widget.h"

class UIImage;
class UIText;

// What a life came to, as the results panel shows it: the hero's name and level, this
// life's and every life's counts, the collection, and one hint for the next life. Filling
// it also decides whether the life set a new best level.
class GameResult : public Widget {
public:
    explicit GameResult(Rect rect);

    UIText* heroNameText = nullptr;
    UIText* levelText = nullptr;
    UIText* bossText = nullptr;
    UIText* battleCountText = nullptr;
    UIText* loseCountText = nullptr;
    UIText* moneyText = nullptr;
    UIText* discText = nullptr;
    UIText* newRecordText = nullptr;
    UIText* playText = nullptr;
    UIText* nissuuText = nullptr;
    UIText* totalBossText = nullptr;
    UIText* getCharaText = nullptr;
    UIText* maxLevelText = nullptr;
    UIText* monsterText = nullptr;
    UIText* bukiText = nullptr;
    UIText* bouguText = nullptr;
    UIText* akuseText = nullptr;
    UIImage* heroImage0 = nullptr;
    UIImage* heroImage1 = nullptr;

    // Fills every text. A level at or above the best so far (a tie counts) marks a new
    // record: TengokuCanvas::isNewLecord is set and maxLevel raised; the heaven writes the
    // save when it is reached.
    void Init();
    // One of the five hints, with equal chance.
    static std::string SelectDiscText();
};

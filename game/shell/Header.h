#pragma once

#include <cstdint>

#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/Widget.h"
#include "game/shell/GameStatic.h"

// The heads-up display over the field: level, gold, crystals, days left, map name, area
// level, the battle-limit gauge and the heroine counter. One instance for the run.
class Header : public Widget {
public:
    Header();

    static inline GameStatic<Header*> s_header{"Header::s_header"};

    UIImage* heroImage = nullptr;
    UIText* levelText = nullptr;
    UIText* goldText = nullptr;
    UIText* crystalText = nullptr;
    UIText* endCountText = nullptr;
    UIText* mapNameText = nullptr;
    UIText* tekiseiLevelText = nullptr;
    UIImage* limitFlag = nullptr;  // its horizontal scale shows the gauge
    UIText* newCharacterText = nullptr;
    Widget* enemyLabel = nullptr;  // "敌人" before the area's enemy level
    int getCharaCount = 0;
    int allCharaCount = 0;

    void Awake() override;
    void Start() override;
    // Gold and crystals follow the save wherever they changed (a shop, a video, a purchase).
    void LateUpdate() override;
    void OnDestroy() override;

    void SetHeroImage();
    void SetLevelText(int level);
    void SetMoneyText();
    void SetEndCountText();
    void SetMapNameText(const std::string& mapName);
    void SetTekiseiLevelText(int tekiseiLevel);
    void SetBattleLimitText(float limit);
    void SetTengokuText();
    void SetAllText();

private:
    void ShowDanger();
    int m_areaLevel = 0;  // the level of this area's enemies (0: none)
    std::int64_t m_shownGold = -1;
    int m_shownCrystal = -1;
    int m_heroLevel = 1;
};

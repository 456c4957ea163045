#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Sprites.h"

class MapObjectData;
class SpriteObject;

// A character on a map. It is present from life `tojyoEventRank` on, turns to face the
// hero that bumps into it, stops the hero and reacts (HitedHero): by default it talks. It
// reacts once per meeting: again only after the hero has stepped away from it.
class NPC : public GameObject {
public:
    explicit NPC(const MapObjectData& data);

    static constexpr float kAnimSeconds = 0.25f;  // frame time of the walking animation
    static constexpr float kBodySize = 0.8f;
    // How far the hero's edge must get from the character's before it reacts again.
    static constexpr float kMeetAgainGap = 0.3f;

    // Presence by life and the picture set; runs when the character is created.
    virtual void SetUp();
    // The reaction to the hero: the talk box shows normalTalkList.
    virtual void HitedHero();

    // stateNumber back to defaultStateNumber.
    void Init();
    void Changer();
    static float GetAim(Vec2 p1, Vec2 p2);

    void Awake() override;
    void OnCollisionEnter(GameObject& other) override;
    void FixedUpdate() override;

    std::int32_t tojyoEventRank = 0;
    std::string npcImageName;
    std::int32_t defaultStateNumber = 0;
    std::vector<std::string> normalTalkList;
    std::vector<std::string> engNormalList, chuNormalList, kanNormalList;
    std::vector<Sprite> charaImageList;
    bool isHitedHero = false;
    SpriteObject* sp = nullptr;  // "NPCImage"
    int spriteNum = 0;
    int stateNumber = 0;
    int boolInt = 0;
    std::string imagePassName = "NPC/";

protected:
    void ShowFrame();

private:
    bool m_metHero = false;  // reacted to the hero, who has not stepped away since
};

/*
 * Moves the hero, the camera and the walk target together to an arrival position.
 */
#include "game/field/StartPoint.h"

#include "engine/Camera.h"
#include "engine/MapTypeRegistry.h"
#include "game/field/Hero.h"
#include "game/field/TouchPoint.h"
#include "game/shell/SaveData.h"

StartPoint::StartPoint(const MapObjectData& data) : StartPoint(data.name.empty() ? "StartPoint" : data.name) {
    SetLocalPosition(data.position);
}

StartPoint::StartPoint(std::string name) : GameObject(std::move(name)) {}

void StartPoint::SetPoint() {
    Hero* hero = Hero::s_hero;
    if (!hero) return;
    const HeroSaveData& h = SaveData::Instance().heroSaveData;
    // Both coordinates at zero mean nothing is stored; (0, 3.5) still counts as a saved position.
    const Vec2 p = (h.heroPosX != 0.0f || h.heroPosY != 0.0f) ? Vec2{h.heroPosX, h.heroPosY} : Position();
    hero->Teleport(p);
    Camera::Main().position = p;
    // Must follow Teleport, because it takes the hero's current position as the new target.
    if (hero->touchPoint) hero->touchPoint->DefaultNextPoint();
}

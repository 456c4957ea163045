/*
 * Each time the picture is enabled, a timer of kShowSeconds starts, and SelfClose then deactivates
 * it.
 */
#include "game/field/GoldGetEffect.h"

#include "engine/Sprites.h"

GoldGetEffect::GoldGetEffect(std::string name, Rect r) : UIImage(std::move(name), r) {
    sprite = Sprites::Load("UI/goldget");
    preserveAspect = true;
}

void GoldGetEffect::SelfClose() {
    SetActive(false);
}

void GoldGetEffect::OnEnable() {
    After(kShowSeconds, [this] { SelfClose(); });
}

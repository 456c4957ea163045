/*
 * Sets up a boss from its map data, then either shows it or swaps it for stairs. Awake builds the
 * picture and body, Start checks the save's beaten list, and a collision with the hero hands the
 * boss to the battle gate and starts the fade.
 */
#include "game/field/BossObject.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/MapTypeRegistry.h"
#include "engine/SpriteObject.h"
#include "game/field/FieldBodies.h"
#include "game/field/FieldHandover.h"
#include "game/field/FieldShell.h"
#include "game/field/HomeKaidan.h"
#include "game/shell/SaveData.h"

BossObject::BossObject(const MapObjectData& data)
    : GameObject(data.name.empty() ? "BossObject" : data.name),
      bossTableNumber(data.GetInt("bossTableNumber")),
      size(FieldBodies::SizeOr(data, {1.5f, 1.5f})) {
    SetLocalPosition(data.position);
    SetTag("Boss");
}

void BossObject::Awake() {
    bossImage = AddChild<SpriteObject>("BossImage");
    bossImage->fallbackSize = size;
    bossImage->color = Color{200, 60, 60, 255};
    bossImage->sortingOrder = 8;
    // A body that is already there is kept.
    if (BodyCount() == 0) FieldBodies::AddSolid(*this, size);
}

void BossObject::Start() {
    const std::vector<int>& beaten = SaveData::Instance().bossGekihaList;
    // A number outside the list counts as not beaten, so the boss still appears.
    if (bossTableNumber >= 0 && bossTableNumber < static_cast<int>(beaten.size()) &&
        beaten[bossTableNumber] != 0) {
        CreateHomeKaidan();
        return;
    }
    bossImage->sprite = Sprites::Load("Boss/" + FieldShell::BossImageString(bossTableNumber));
    if (bossImage->sprite.Valid()) {
        // Bosses are drawn larger than the field's 32-pixel tiles: fit the picture to the body.
        const Vec2 world = bossImage->sprite.WorldSize();
        // Only the height decides, and both axes use it to keep the proportions: a picture 3 units
        // high on a 1.5 body is scaled by 0.5.
        const float scale = world.y > 0 ? size.y / world.y : 1.0f;
        bossImage->SetLocalScale({scale, scale});
    }
    SetActive(true);
}

void BossObject::OnCollisionEnter(GameObject& other) {
    if (!other.CompareTag("Hero")) return;
    BattleGate* battle = BattleGate::Get("a boss was touched");
    if (!battle) return;
    battle->SetBossBattle(true, this);
    battle->FadeBattle();
}

void BossObject::CreateHomeKaidan() {
    // Added to the scene root, not to the boss, which is switched off next.
    Engine::Get().SceneRoot().AddChild<HomeKaidan>("HomeKaidan", Position(), Vec2{1, 1});
    SetActive(false);
}

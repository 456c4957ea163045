/*
 * Draws a level band on the floor and passes its settings on when the hero enters its trigger.
 * LineInit stores the enemy range, rolls the rare alert and re-arms the trigger; OnTriggerEnter
 * then leads to ChangeLevel, which writes the level and range to SaveData and the rare flag to
 * FieldEncounter.
 */
#include "game/field/ChangeLine.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/Camera.h"
#include "engine/MapTypeRegistry.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "game/field/FieldBodies.h"
#include "game/field/FieldEncounter.h"
#include "game/field/FieldRules.h"
#include "game/field/FieldShell.h"
#include "game/field/Hero.h"
#include "game/shell/SaveData.h"

// Map data without a rare rate gets -1, and without a size a 1 by 1 band.
ChangeLine::ChangeLine(const MapObjectData& data)
    : ChangeLine(data.name.empty() ? "ChangeLine" : data.name, FieldBodies::SizeOr(data, {1, 1}),
                 data.GetInt("level"), data.GetIntOr("rareEnemyNum", 0), data.GetFloatOr("rareRate", -1.0f)) {
    SetLocalPosition(data.position);
}

ChangeLine::ChangeLine(std::string name, Vec2 sz, std::int32_t lv, std::int32_t rare, float rate)
    : GameObject(std::move(name)), level(lv), rareEnemyNum(rare), rareRate(rate), size(sz) {
    text = fmt::format("Lv.{}", level);
}

void ChangeLine::Awake() {
    if (BodyCount() == 0) FieldBodies::AddTrigger(*this, size);
}

void ChangeLine::LineInit(std::int32_t minNum, std::int32_t maxNum) {
    minSelectNum = minNum;
    maxSelectNum = maxNum;
    text = fmt::format("Lv.{}", level);
    const FieldRules::RareRoll roll = FieldRules::RollRare(rareRate);
    if (roll.alert) {
        rareEffectShown = true;
        rareTextShown = roll.showText;
        rareText = roll.showText ? fmt::format("超稀有警报发布中 {}%", roll.percent) : std::string();
    } else {
        rareEffectShown = false;
        rareTextShown = false;
    }
    // Every roll decides the flag afresh, so the chance shown is the chance there is.
    isGekirare = roll.gekirare;
    // Makes a hero already inside enter again, so that ChangeLevel passes on the values just
    // rolled.
    ReHit();
}

void ChangeLine::ReHit() {
    Body* body = GetBody();
    if (!body) return;
    body->wantEnabled = false;
    AfterFrames(1, [this] {
        // Looked up again, because the body may have gone by the next frame.
        if (Body* b = GetBody()) b->wantEnabled = true;
    });
}

void ChangeLine::OnTriggerEnter(GameObject& other) {
    if (other.CompareTag("Hero")) ChangeLevel();
}

void ChangeLine::ChangeLevel() {
    SaveData& save = SaveData::Instance();
    // Only a warning: the level is applied below either way. A level 9 hero gets it at a level 10
    // line, a level 10 hero does not.
    if (Hero::s_hero && Hero::s_hero->status.level < level && save.heroSaveData.nowStageName != "Tengoku")
        FieldShell::OpenDangerPanel();
    save.nowEnemyLevel = level;
    save.minSelectEnemyNum = minSelectNum;
    save.maxSelectEnemyNum = maxSelectNum;
    if (isGekirare) {
        FieldEncounter::s_gekirareBool = true;
        FieldEncounter::s_gekirareEnemyNumber = rareEnemyNum;
    } else {
        // Has to be cleared here, or a rare encounter from the line entered before would carry
        // over.
        FieldEncounter::s_gekirareBool = false;
    }
    FieldShell::SetTekiseiLevelText(level);
    BeforeLevel = level;
}

void ChangeLine::Draw(Renderer& r) {
    const Camera& cam = Camera::Main();
    const Vec2 c = Position();
    // World y grows upwards and screen y downwards, so the top edge is at + size.y / 2 and the
    // band gets a positive height.
    const Vec2 topLeft = cam.WorldToScreen({c.x - size.x / 2, c.y + size.y / 2});
    const Vec2 bottomRight = cam.WorldToScreen({c.x + size.x / 2, c.y - size.y / 2});
    const Rect band{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    if (band.y > kCanvasHeight || band.y + band.h < 0 || band.x > kCanvasWidth || band.x + band.w < 0) return;
    r.FillRect(band, rareEffectShown ? Color{255, 80, 200, 70} : Color{120, 200, 255, 28});
    // The line itself: bars along both edges, labelled on the lower one (the side a hero
    // coming from the floor's start meets first).
    const Color bar = rareEffectShown ? Color{255, 90, 210, 220} : Color{140, 210, 255, 160};
    r.FillRect({band.x, band.y, band.w, 4}, bar);
    r.FillRect({band.x, band.y + band.h - 4, band.w, 4}, bar);
    // Keeps the label on screen when the band starts left of it: a band at x = -100 would put it
    // at -92, so 8 is used.
    const float x = std::max(band.x + 8, 8.0f);
    const float y = band.y + band.h - 10 - LineHeight(22) * (rareTextShown ? 2.0f : 1.0f);
    r.DrawText(text, 22, FontKind::Smooth, {x, y}, Color::White());
    if (rareTextShown)
        r.DrawText(rareText, 22, FontKind::Smooth, {x, y + LineHeight(22)}, Color{255, 220, 60, 255});
}

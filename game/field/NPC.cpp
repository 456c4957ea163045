/*
 * Gives a map character its picture, solid body, walk animation and answer to the hero's touch.
 * Awake builds the picture and body, lets SetUp decide presence and load the frames, then starts
 * the timer that drives Changer. The facing in stateNumber and the walk step in spriteNum together
 * select the frame. A collision turns the character toward the hero and calls the virtual
 * HitedHero once per meeting, which FixedUpdate ends when the hero has moved away.
 */
#include "game/field/NPC.h"

#include <algorithm>
#include <cmath>

#include "engine/MapTypeRegistry.h"
#include "engine/SpriteObject.h"
#include "game/field/FieldBodies.h"
#include "game/field/FieldRules.h"
#include "game/field/FieldShell.h"
#include "game/field/Hero.h"
#include "game/field/TouchPoint.h"
#include "game/shell/SaveData.h"

namespace {
std::vector<std::string> ListOr(const MapObjectData& data, const char* property) {
    return data.Has(property) ? data.GetStringList(property) : std::vector<std::string>{};
}
}  // namespace

NPC::NPC(const MapObjectData& data)
    : GameObject(data.name.empty() ? data.type : data.name),
      tojyoEventRank(data.GetIntOr("tojyoEventRank", 0)),
      npcImageName(data.GetStringOr("npcImageName", "")),
      defaultStateNumber(data.GetIntOr("defaultStateNumber", 0)),
      normalTalkList(ListOr(data, "normalTalkList")),
      engNormalList(ListOr(data, "engNormalList")),
      chuNormalList(ListOr(data, "chuNormalList")),
      kanNormalList(ListOr(data, "kanNormalList")) {
    SetLocalPosition(data.position);
}

void NPC::Awake() {
    sp = dynamic_cast<SpriteObject*>(FindChild("NPCImage"));
    if (!sp) {
        sp = AddChild<SpriteObject>("NPCImage");
        sp->fallbackSize = {0.8f, 0.8f};
        sp->color = Color{240, 200, 160, 255};
        sp->sortingOrder = 6;
    }
    if (BodyCount() == 0) FieldBodies::AddSolid(*this, {kBodySize, kBodySize});
    SetUp();
    Every(kAnimSeconds, kAnimSeconds, [this] { Changer(); });
}

void NPC::SetUp() {
    // With tojyoEventRank 2, a roundGameCount of 1 hides the character before its pictures are
    // loaded, and 2 shows it.
    if (SaveData::Instance().playerSaveData.roundGameCount < tojyoEventRank) {
        SetActive(false);
        return;
    }
    SetActive(true);
    if (npcImageName.empty()) npcImageName.push_back('0');  // an empty name means picture set 0
    charaImageList = Sprites::LoadAll(imagePassName + npcImageName);
    stateNumber = defaultStateNumber;
    ShowFrame();
}

void NPC::Init() {
    // The facing is not redrawn here; the next ShowFrame picks it up.
    stateNumber = defaultStateNumber;
}

void NPC::ShowFrame() {
    if (!sp) return;
    const int frame = FieldRules::WalkFrame(stateNumber, spriteNum);
    // Facing 9 at walk step 3 asks for frame 11, so a full sheet holds 12; a missing frame keeps
    // the picture already shown.
    if (frame >= 0 && frame < static_cast<int>(charaImageList.size())) {
        sp->sprite = charaImageList[frame];
        sp->color = Color::White();
    }
}

void NPC::Changer() {
    ShowFrame();
    spriteNum = FieldRules::NextWalkStep(spriteNum);
}

float NPC::GetAim(Vec2 p1, Vec2 p2) {
    return FieldRules::GetAim(p1.x, p1.y, p2.x, p2.y);
}

void NPC::OnCollisionEnter(GameObject& other) {
    if (!other.CompareTag("Hero")) return;
    // Runs on repeated touches too: a hero straight below gives -90 degrees, hence FACE_DOWN.
    stateNumber = FieldRules::FacingFromAim(GetAim(Position(), other.Position()));
    ShowFrame();
    // Once per meeting: touching again while the hero is still beside it (pressing on, or
    // sliding round its corner) does not stop the hero nor talk again.
    if (m_metHero) return;
    m_metHero = true;
    if (Hero::s_hero && Hero::s_hero->touchPoint) Hero::s_hero->touchPoint->DefaultNextPoint();
    HitedHero();
}

void NPC::FixedUpdate() {
    if (!m_metHero || !Hero::s_hero) return;
    const Vec2 d = Hero::s_hero->Position() - Position();
    const float half = kBodySize * 0.5f;
    // Distance from the square body's edge to the hero's centre: an axis within the half side
    // counts 0, so sides and corners measure alike before the hero's radius is subtracted.
    const Vec2 outside{std::max(std::fabs(d.x) - half, 0.0f), std::max(std::fabs(d.y) - half, 0.0f)};
    if (outside.Length() - Hero::kBodyRadius > kMeetAgainGap) m_metHero = false;
}

void NPC::HitedHero() {
    FieldShell::ShowTalk(normalTalkList);
}

#include "game/field/FieldTypes.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/MapTypeRegistry.h"
#include "engine/SpriteObject.h"
#include "game/field/BossObject.h"
#include "game/field/ChangeLine.h"
#include "game/field/CrystalObject.h"
#include "game/field/DougaNPC.h"
#include "game/field/GameMaster.h"
#include "game/field/GirlNPC.h"
#include "game/field/GoldObject.h"
#include "game/field/Hero.h"
#include "game/field/HomeKaidan.h"
#include "game/field/JapaneseNPC.h"
#include "game/field/Joystick.h"
#include "game/field/LineCanvas.h"
#include "game/field/MoveFlooeLimit.h"
#include "game/field/MoveFloor.h"
#include "game/field/NPC.h"
#include "game/field/OneDropItem.h"
#include "game/field/ReStart.h"
#include "game/field/StartPoint.h"
#include "game/field/TouchPoint.h"
#include "game/field/TownMaster.h"
#include "game/field/TutorialLine.h"
#include "game/field/TutorialNPC.h"
#include "game/field/TutorialNPCPanel.h"
#include "game/field/TutorialPanel.h"
#include "game/field/Uramen.h"
#include "game/field/YomeiNPC.h"
#include "game/shell/CommonCanvas.h"

namespace {
template <typename T>
void Add(const char* name) {
    MapTypeRegistry::Register(
        name, [](const MapObjectData& d) -> std::unique_ptr<GameObject> { return std::make_unique<T>(d); });
}
}  // namespace

void RegisterFieldTypes() {
    MapTypeRegistry::Register("Hero", [](const MapObjectData& d) -> std::unique_ptr<GameObject> {
        auto hero = std::make_unique<Hero>();
        hero->SetLocalPosition(d.position);
        return hero;
    });
    Add<GameMaster>("GameMaster");
    Add<TownMaster>("TownMaster");
    Add<LineCanvas>("LineCanvas");
    Add<ChangeLine>("ChangeLine");
    Add<MoveFloor>("MoveFloor");
    Add<MoveFlooeLimit>("MoveFlooeLimit");
    Add<Uramen>("Uramen");
    Add<StartPoint>("StartPoint");
    Add<BossObject>("BossObject");
    Add<HomeKaidan>("HomeKaidan");
    Add<ReStart>("ReStart");
    Add<GoldObject>("GoldObject");
    Add<CrystalObject>("CrystalObject");
    Add<OneDropItem>("OneDropItem");
    Add<NPC>("NPC");
    Add<GirlNPC>("GirlNPC");
    Add<YomeiNPC>("YomeiNPC");
    Add<DougaNPC>("DougaNPC");
    Add<JapaneseNPC>("JapaneseNPC");
    Add<TutorialNPC>("TutorialNPC");
    Add<TutorialLine>("TutorialLine");
}

void InstallField() {
    CommonCanvas::Hooks& h = CommonCanvas::s_hooks;
    h.stopHero = [] {
        if (Hero::s_hero && Hero::s_hero->touchPoint) Hero::s_hero->touchPoint->DefaultNextPoint();
    };
    h.recentreStick = [] {
        if (Joystick* j = Engine::FindObjectOfType<Joystick>(true)) j->OnEndPress();
    };
    h.heroSprite = []() -> GameObject* { return Hero::s_hero ? Hero::s_hero->childImage : nullptr; };
    h.openTutorial = [](int num, const std::string& disc) { TutorialPanel::Open(num, disc); };
    h.openTutorialNPC = [](const std::string& text) { TutorialNPCPanel::Open(text); };
}

void AddFieldPanels(CommonCanvas& canvas) {
    // The stick sits right above the HUD-less background of the canvas: panels added
    // later draw over it and take the touches first.
    auto* stick = canvas.AddChild<Joystick>();
    canvas.joyPad = stick;
    canvas.tutorialPanel = canvas.AddChild<TutorialPanel>();
    canvas.tutorialNPCPanel = canvas.AddChild<TutorialNPCPanel>();
    if (!Hero::s_hero) Engine::Get().PersistentRoot().AddChild<Hero>();
}

/*
 * Connects names to constructors so that maps and the shell can build field objects without
 * knowing their classes. Map object names go to factories in MapTypeRegistry, and canvas parts go
 * to PanelHost. The shell's requests reach the field through one FieldGate object, which looks up
 * the hero or stick at the moment of each call, since either may be absent then.
 */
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
#include "game/shell/PanelHost.h"
#include "game/shell/ShellGates.h"

namespace {
// T is fixed at compile time and the lambda captures nothing, so a type fits here only if it can
// be constructed from a MapObjectData alone.
template <typename T>
void Add(const char* name) {
    MapTypeRegistry::Register(
        name, [](const MapObjectData& d) -> std::unique_ptr<GameObject> { return std::make_unique<T>(d); });
}
}  // namespace

void RegisterFieldTypes() {
    // Hero has only a default constructor, so it cannot go through Add and its position is copied
    // by hand. A copy built while another hero lives removes itself in Hero::Awake.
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

namespace {
// What the shell's canvas asks of the field.
class FieldPartsGate : public FieldGate {
public:
    void StopHero() override {
        // Both pointers are tested because s_hero is set in Hero::Awake before touchPoint is found
        // or created, and is cleared again when the hero is destroyed.
        if (Hero::s_hero && Hero::s_hero->touchPoint) Hero::s_hero->touchPoint->DefaultNextPoint();
    }
    void RecentreStick() override {
        // Ends the press as a lifted finger would: the knob returns to the centre and the stick
        // hides.
        if (Joystick* j = Engine::FindObjectOfType<Joystick>(true)) j->OnEndPress();
    }
    // Null while there is no hero, so the caller has to check the result.
    GameObject* HeroSprite() override { return Hero::s_hero ? Hero::s_hero->childImage : nullptr; }
    void OpenTutorial(int num, const std::string& disc) override { TutorialPanel::Open(num, disc); }
    void OpenTutorialNPC(const std::string& s) override { TutorialNPCPanel::Open(s); }
};
// Installed by address, so it needs static storage to outlive the call to InstallField.
FieldPartsGate s_fieldGate;  // stateless
}  // namespace

void InstallField() {
    FieldGate::Install(&s_fieldGate);
    // The stick sits right above the HUD-less background of the canvas: panels made later
    // draw over it and take the touches first. The persistent hero is made with it.
    PanelHost::Register("Joystick", [](CommonCanvas& canvas) -> Widget* {
        auto* stick = PanelHost::PanelRoot(canvas).AddChild<Joystick>();
        // A hero that already exists is kept; a second one would only find s_hero taken in its
        // Awake and destroy itself.
        if (!Hero::s_hero) Engine::Get().PersistentRoot().AddChild<Hero>();
        return stick;
    });
    PanelHost::Register<TutorialPanel>();
    PanelHost::Register<TutorialNPCPanel>();
}

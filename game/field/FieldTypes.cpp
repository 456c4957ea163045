#include "game/field/FieldTypes.h"

#include <memory>

#include "engine/MapTypeRegistry.h"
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
#include "game/field/LineCanvas.h"
#include "game/field/MoveFloor.h"
#include "game/field/MoveFlooeLimit.h"
#include "game/field/NPC.h"
#include "game/field/OneDropItem.h"
#include "game/field/ReStart.h"
#include "game/field/StartPoint.h"
#include "game/field/TownMaster.h"
#include "game/field/TutorialLine.h"
#include "game/field/TutorialNPC.h"
#include "game/field/Uramen.h"
#include "game/field/YomeiNPC.h"

namespace {
template <typename T>
void Add(const char* name) {
    MapTypeRegistry::Register(name, [](const MapObjectData& d) -> std::unique_ptr<GameObject> {
        return std::make_unique<T>(d);
    });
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

// The field's map objects in a bare engine world (no physics, no shell canvas): what each
// does to the save record and the encounter state when the hero reaches it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "engine/Engine.h"
#include "engine/MapTypeRegistry.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/UIText.h"
#include "game/field/ChangeLine.h"
#include "game/field/FieldEncounter.h"
#include "game/field/GameMaster.h"
#include "game/field/GirlNPC.h"
#include "game/field/GoldObject.h"
#include "game/field/Hero.h"
#include "game/field/LineCanvas.h"
#include "game/field/MoveFlooeLimit.h"
#include "game/field/NPC.h"
#include "game/field/StartPoint.h"
#include "game/field/TouchEventHandler.h"
#include "game/field/TownMaster.h"
#include "game/field/TutorialLine.h"
#include "game/field/TutorialPanel.h"
#include "game/field/Uramen.h"
#include "game/field/YomeiNPC.h"
#include "game/shell/GameStatic.h"
#include "game/shell/Header.h"
#include "game/shell/SaveData.h"

namespace {

using Value = MapObjectData::Value;
// Map numbers travel as doubles even when the property is an integer, so the value goes in the
// number slot and the flag and text slots stay empty.
Value Int(int v) {
    return {Value::Kind::Int, static_cast<double>(v), false, {}};
}
Value Str(std::string s) {
    return {Value::Kind::String, 0, false, std::move(s)};
}

// Builds the record that a map object is constructed from. Each test passes just the properties
// its object needs; the map name is fixed, the size is 1 by 1, and the position falls back to the
// origin, which the facing test relies on.
MapObjectData Obj(const char* type, const char* name,
                  std::initializer_list<std::pair<const char*, Value>> props, Vec2 position = {}) {
    MapObjectData d;
    d.mapName = "Test";
    d.type = type;
    d.name = name;
    d.position = position;
    d.size = {1, 1};
    for (const auto& [k, v] : props) d.properties.emplace(k, v);
    return d;
}

// The settings store, the save record and the game statics outlive a single test, so the fixture
// clears them around each one. Without that, gold, owned heroines or a written "SaveData" key from
// one test would change the results of the next.
class FieldObjects : public ::testing::Test {
protected:
    // The old state is cleared before the engine starts, so whatever the test spawns first meets a
    // new save record.
    void SetUp() override {
        SettingsStore::SetCurrent(nullptr);
        SaveData::DropInstance();
        GameStatics::ResetAll();
        Engine::Start({});
    }
    void TearDown() override {
        Engine::Shutdown();
        SaveData::DropInstance();
    }
    // Advances the world by n frames of 1/30 second. Tests that depend on work done during a frame
    // call this between spawning and checking; the others check straight after the call under
    // test.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame(1.0f / 30.0f);
    }
    // Anything that reaches a trigger: the hero's tag or another one.
    static GameObject& Toucher(const char* tag, Vec2 at = {}) {
        // The tag doubles as the object's name. The toucher is not destroyed here, so repeated
        // calls add further objects that stay in the world while the test goes on.
        auto* o = Engine::Spawn<GameObject>(tag);
        o->SetTag(tag);
        o->SetPosition(at);
        return *o;
    }
    static SaveData& Save() { return SaveData::Instance(); }
};

TEST_F(FieldObjects, LinesTakeConsecutiveRowsAndTheLastEnteredDecides) {
    // The canvas supplies 10 as the first enemy row and 30 and 2.0 as the map's rare number and
    // rate. The lines take their rows from that 10, not from their own levels 5, 8 and 12.
    Engine::Spawn<LineCanvas>(10, 30, 2.0f);
    ChangeLine* lines[3] = {
        Engine::Spawn<ChangeLine>("L1", Vec2{4, 1}, 5, 35, -1.0f),
        Engine::Spawn<ChangeLine>("L2", Vec2{4, 1}, 8, 36, -1.0f),
        Engine::Spawn<ChangeLine>("L3", Vec2{4, 1}, 12, 37, -1.0f),
    };
    Frames(1);
    EXPECT_EQ(LineCanvas::s_mapRareNunber, 30);
    EXPECT_FLOAT_EQ(LineCanvas::s_mapRareRate, 2.0f);
    // Line i gets rows 10+i to 11+i, so neighbours share a row: 10 to 11, 11 to 12, 12 to 13.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i]->minSelectNum, 10 + i);
        EXPECT_EQ(lines[i]->maxSelectNum, 11 + i);
        EXPECT_EQ(lines[i]->text, "Lv." + std::to_string(lines[i]->level));
        EXPECT_FALSE(lines[i]->rareEffectShown);  // rareRate -1 never alerts
    }

    // With a rate of -1 no roll can raise this flag, so the test sets it by hand. Entering the
    // line then has to copy its level 12, its rows 12 to 13 and its very rare enemy 37 into the
    // shared state.
    lines[2]->isGekirare = true;
    lines[2]->ChangeLevel();
    EXPECT_EQ(Save().nowEnemyLevel, 12);
    EXPECT_EQ(Save().minSelectEnemyNum, 12);
    EXPECT_EQ(Save().maxSelectEnemyNum, 13);
    EXPECT_TRUE(FieldEncounter::s_gekirareBool);
    EXPECT_EQ(FieldEncounter::s_gekirareEnemyNumber, 37);

    // Crossing back into a line without an alert clears the very rare flag.
    lines[0]->ChangeLevel();
    EXPECT_FALSE(FieldEncounter::s_gekirareBool);
    EXPECT_EQ(Save().nowEnemyLevel, 5);
    EXPECT_EQ(ChangeLine::BeforeLevel, 5);
    EXPECT_FALSE(SettingsStore::Current().Has("SaveData"));  // entering a line does not save
}

TEST_F(FieldObjects, HeroLevelIsWrittenBackAndExperienceSavesAtTheThreshold) {
    // The stored threshold of 12 belongs to level 1 while the total is far past it, so the hero
    // has to climb many levels as it is created. The point list adds up to 20 spent points.
    Save().heroSaveData.totalExp = 100000;
    Save().heroSaveData.nextTotalExp = 12;
    Save().heroSaveData.pointList = {5, 5, 5, 5, 0, 0, 0};
    Hero* hero = Engine::Get().PersistentRoot().AddChild<Hero>();
    ASSERT_EQ(Hero::s_hero, hero);
    EXPECT_EQ(hero->status.level, 2405);
    EXPECT_EQ(Save().heroSaveData.saveLevel, 2405);
    // Five points per level above the first, less the 20 spent: 5 * 2405 - 5 - 20 = 12000.
    EXPECT_EQ(Save().heroSaveData.furiwakePoint, 5 * 2405 - 5 - 20);

    // Adding one less than the missing amount stops just short of the threshold, which must not
    // write a save. The single point after it reaches level 2406 and does.
    const std::int64_t missing = hero->nextLevelAmount;
    hero->AddHeroExp(static_cast<int>(missing - 1));
    EXPECT_FALSE(SettingsStore::Current().Has("SaveData"));
    hero->AddHeroExp(1);
    EXPECT_EQ(hero->status.level, 2406);
    EXPECT_TRUE(SettingsStore::Current().Has("SaveData"));

    // A second hero brought by a scene removes itself; the first one stays.
    Engine::Spawn<Hero>();
    Frames(1);
    EXPECT_EQ(Hero::s_hero, hero);
    EXPECT_EQ(Engine::FindObjectsOfType<Hero>().size(), 1u);
}

TEST_F(FieldObjects, HeroineIsPresentOnlyInHerWindowOfDaysAndUntilOwned) {
    Save().girlSaveDataList[4] = GirlSaveData{};
    // Both ends of the window count: with 3 to 5, days 5, 4 and 3 show her, while 6 and 2 lie just
    // outside.
    const std::pair<int, bool> cases[] = {{6, false}, {5, true}, {4, true}, {3, true}, {2, false}};
    for (auto [daysLeft, present] : cases) {
        Save().heroSaveData.endCount = daysLeft;
        auto* girl = Engine::Spawn<GirlNPC>(
            Obj("GirlNPC", "girl",
                {{"minAppearNum", Int(3)}, {"maxAppearNum", Int(5)}, {"getGirlNumber", Int(4)}}));
        // The result of Init tells whether she is owned, not whether she is visible: it is 0 here
        // even on the days she is hidden.
        EXPECT_EQ(girl->Init(), 0);
        EXPECT_EQ(girl->ActiveSelf(), present) << daysLeft << " days left";
        GameObject::Destroy(girl);
    }
    // Day 4 is inside the window, so ownership is the only thing left that can hide her.
    Save().heroSaveData.endCount = 4;
    Save().girlSaveDataList[4]->getBoolInt = 1;
    auto* owned = Engine::Spawn<GirlNPC>(Obj(
        "GirlNPC", "girl", {{"minAppearNum", Int(3)}, {"maxAppearNum", Int(5)}, {"getGirlNumber", Int(4)}}));
    EXPECT_EQ(owned->Init(), 1);
    EXPECT_FALSE(owned->ActiveSelf());
}

TEST_F(FieldObjects, FoundHeroineIsOwnedOnceAndSaved) {
    Save().girlSaveDataList[2] = GirlSaveData{};
    // The window of 0 to 99 is wide so that the day count does not decide this test.
    auto* girl = Engine::Spawn<GirlNPC>(Obj(
        "GirlNPC", "girl", {{"minAppearNum", Int(0)}, {"maxAppearNum", Int(99)}, {"getGirlNumber", Int(2)}}));
    ASSERT_EQ(girl->Init(), 0);
    EXPECT_TRUE(girl->checkImageObject->ActiveSelf());
    girl->OnCollisionEnter(Toucher("Hero", {0, -1}));
    EXPECT_EQ(Save().girlSaveDataList[2]->getBoolInt, 1);
    EXPECT_FALSE(girl->checkImageObject->ActiveSelf());
    EXPECT_TRUE(girl->ActiveSelf());  // she stays in view until the map is loaded again
    EXPECT_TRUE(SettingsStore::Current().Has("SaveData"));
}

TEST_F(FieldObjects, CharactersTurnTowardTheHero) {
    // Each pair is the hero's position, seen from a character at the origin, and the state
    // expected after the touch. On the exact diagonals the sideways facing wins over up.
    const std::pair<Vec2, int> cases[] = {
        {{0, -1}, 0},  // from straight below: faces down
        {{1, 1}, 6},   // exactly 45 degrees: right
        {{-1, 1}, 3},  // exactly 135 degrees: left
        {{0, 2}, 9},
    };
    for (auto [heroAt, facing] : cases) {
        // Starting from state 6, the down, left and up cases can pass only if the touch really
        // changed the state.
        auto* npc = Engine::Spawn<NPC>(Obj("NPC", "npc", {{"defaultStateNumber", Int(6)}}));
        npc->OnCollisionEnter(Toucher("Hero", heroAt));
        EXPECT_EQ(npc->stateNumber, facing) << heroAt.x << "," << heroAt.y;
        npc->OnCollisionEnter(Toucher("Enemy", {0, -1}));  // only the hero turns it
        EXPECT_EQ(npc->stateNumber, facing);
    }
}

TEST_F(FieldObjects, CharacterAppearsFromItsLife) {
    for (int life : {1, 2, 3, 4}) {
        // The life number has to be in the save record before the spawn, because the character's
        // visibility is checked at once, with no frame in between. Rank 3 hides it in lives 1 and
        // 2 and shows it from life 3 on.
        Save().playerSaveData.roundGameCount = life;
        auto* npc = Engine::Spawn<NPC>(Obj("NPC", "npc", {{"tojyoEventRank", Int(3)}}));
        EXPECT_EQ(npc->ActiveSelf(), life >= 3) << "life " << life;
    }
}

TEST_F(FieldObjects, DayGivingCharacterGivesItsDayOnce) {
    auto* elder = Engine::Spawn<YomeiNPC>(Obj("YomeiNPC", "elder", {{"indexNumber", Int(7)}}));
    Frames(1);
    ASSERT_TRUE(elder->ActiveSelf());  // rate 100: always there until used
    elder->OnCollisionEnter(Toucher("Hero", {0, -1}));
    // The second touch must add nothing: both the day total and entry 7 of the list stay at 1.
    // That entry is also what keeps the later character with the same index away.
    elder->OnCollisionEnter(Toucher("Hero", {0, -1}));
    EXPECT_EQ(Save().plusEndCount, 1);
    EXPECT_EQ(Save().plusEndCountList[7], 1);

    // On the next visit the character is gone.
    auto* again = Engine::Spawn<YomeiNPC>(Obj("YomeiNPC", "elder", {{"indexNumber", Int(7)}}));
    Frames(1);
    EXPECT_FALSE(again->ActiveSelf());
}

TEST_F(FieldObjects, TownUnlocksTheHiddenSideAfterMoreThanTwentyBosses) {
    // The order of the cases matters, because the save record is kept between them. The count of
    // 21 sets the unlock, and the following 0 can show the object only through that stored flag.
    const std::pair<int, bool> cases[] = {{20, false}, {21, true}, {0, true}};  // 0: a new life keeps it
    for (auto [bosses, shown] : cases) {
        Save().bossGekihaNumber = bosses;
        auto* uramen = Engine::Spawn<Uramen>(
            Obj("Uramen", "Uramen", {{"nextFloorName", Str("Uramen1")}, {"nextFloorPointNum", Int(0)}}));
        MapObjectData props = Obj("TownMaster", "", {});
        Engine::Spawn<TownMaster>(props);
        Frames(1);
        EXPECT_EQ(uramen->ActiveSelf(), shown) << bosses << " bosses";
        GameObject::Destroy(uramen);
        // Both objects are removed and a frame is run, so the next case starts with one
        // hidden-side object and one town master.
        for (TownMaster* t : Engine::FindObjectsOfType<TownMaster>(true)) GameObject::Destroy(t);
        Frames(1);
    }
    EXPECT_EQ(Save().uramenGetBoolInt, 1);
}

TEST_F(FieldObjects, GatedExitLooksAtTheBestLevelOfAllLives) {
    auto* gate = Engine::Spawn<MoveFlooeLimit>(
        Obj("MoveFlooeLimit", "gate",
            {{"nextFloorName", Str("Floor3")}, {"nextFloorPointNum", Int(1)}, {"checkLevel", Int(100)}}));
    EXPECT_EQ(MoveFlooeLimit::LimitMessage(100), "入场等级限制「Lv.100」");
    // The better of the two levels is 80, still under 100, so the gate starts no scene change and
    // leaves the stage name alone.
    Save().heroSaveData.saveLevel = 50;
    Save().playerSaveData.maxLevel = 80;
    gate->OnTriggerEnter(Toucher("Hero"));
    EXPECT_FALSE(SceneManager::HasPending());
    EXPECT_EQ(Save().heroSaveData.nowStageName, "Town1");

    Save().heroSaveData.saveLevel = 1;  // a new life of a player who once reached 100
    // Reaching exactly the required level is enough: the best level of 100 opens the gate although
    // the current life is at level 1.
    Save().playerSaveData.maxLevel = 100;
    // A leftover coordinate would make the next map's start point use the saved position instead
    // of its own, so passing the gate has to reset this 3 to 0.
    Save().heroSaveData.heroPosX = 3;
    gate->OnTriggerEnter(Toucher("Hero"));
    EXPECT_TRUE(SceneManager::HasPending());
    EXPECT_EQ(Save().heroSaveData.nowStageName, "Floor3");
    EXPECT_EQ(Save().heroSaveData.heroPosX, 0.0f);
    EXPECT_EQ(GameMaster::s_StartPointNumber, 1);
}

TEST_F(FieldObjects, PickupIsTakenOnlyByTheHeroAndOnlyOnce) {
    const std::int64_t gold = Save().moneyData.gold;
    auto* bag =
        Engine::Spawn<GoldObject>(Obj("GoldObject", "bag", {{"indexNum", Int(5)}, {"goldAmount", Int(250)}}));
    Frames(1);
    bag->OnTriggerEnter(Toucher("Enemy"));
    EXPECT_EQ(Save().moneyData.gold, gold);
    EXPECT_FALSE(bag->IsDestroyed());
    bag->OnTriggerEnter(Toucher("Hero"));
    EXPECT_EQ(Save().moneyData.gold, gold + 250);
    // Index 5 is the bag's identity in the save record. A bag spawned later with the same index
    // finds this mark and removes itself.
    EXPECT_EQ(Save().goldObjectList[5], 1);
    EXPECT_TRUE(bag->IsDestroyed());
    Frames(1);

    // The object may be destroyed during the frames below, so it is held through a Ref that can be
    // tested afterwards; a plain pointer could not tell.
    Ref<GoldObject> next(Engine::Spawn<GoldObject>(
        Obj("GoldObject", "bag", {{"indexNum", Int(5)}, {"goldAmount", Int(250)}})));
    Frames(2);
    EXPECT_FALSE(next);  // gone on the next visit

    // The bag is constructed directly, without Spawn, to show that the constructor itself refuses
    // index 100.
    EXPECT_THROW(GoldObject(Obj("GoldObject", "bad", {{"indexNum", Int(100)}, {"goldAmount", Int(1)}})),
                 MapLoadError);
}

TEST_F(FieldObjects, TutorialPaysItsCrystalsOncePerInstallation) {
    auto* panel = Engine::Spawn<TutorialPanel>();
    const int crystals = Save().moneyData.crystal;
    // Both calls build the same line with number 3, so the second one meets the save entry that
    // the first one set.
    auto make = [] {
        return Engine::Spawn<TutorialLine>(
            Obj("TutorialLine", "tut", {{"tutorialNum", Int(3)}, {"discString", Str("用摇杆移动。")}}));
    };
    TutorialLine* line = make();
    line->OnTriggerEnter(Toucher("Hero"));
    EXPECT_EQ(Save().moneyData.crystal, crystals + 10);
    EXPECT_EQ(Save().tutorialBoolInt[3], 1);
    EXPECT_EQ(panel->titleText->GetText(), "操作教学");  // no bare index in the title
    EXPECT_EQ(panel->discText->GetText(), "用摇杆移动。");
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_FALSE(line->ActiveSelf());
    // The trigger is called directly on the inactive line, so the method itself has to refuse the
    // second payment.
    line->OnTriggerEnter(Toucher("Hero"));  // hidden: no second payment
    EXPECT_EQ(Save().moneyData.crystal, crystals + 10);

    EXPECT_FALSE(make()->ActiveSelf());  // the next visit finds it seen
}

TEST_F(FieldObjects, TouchLayerTurnsPointersIntoPressDragAndPinch) {
    TouchEventHandler* layer = TouchEventHandler::EnsureInstance();
    std::string log;
    layer->onBeginPress.Add([&] { log += "press "; });
    layer->onEndPress.Add([&] { log += "release "; });
    layer->onBeginDrag.Add([&] { log += "drag "; });
    layer->onDrag.Add([&](Vec2 d) { log += "d" + std::to_string(static_cast<int>(d.y)) + " "; });
    layer->onEndDrag.Add([&] { log += "enddrag "; });
    layer->onBeginPinch.Add([&] { log += "pinch "; });
    layer->onPinch.Add([&](float d) { log += "p" + std::to_string(static_cast<int>(d)) + " "; });
    layer->onEndPinch.Add([&] { log += "endpinch "; });

    // Events go straight to the layer instead of through the engine's queue, so each callback has
    // run and the log is up to date when send returns.
    auto send = [&](PointerPhase phase, int id, Vec2 at, Vec2 delta = {}) {
        layer->OnWorldPointer(PointerEvent{phase, at, delta, id});
    };
    send(PointerPhase::Down, 0, {100, 500});
    EXPECT_TRUE(layer->IsPressing());
    // The first move both begins the drag and reports its own distance, giving "drag d-20"; the
    // second adds only "d-10".
    send(PointerPhase::Drag, 0, {100, 480}, {0, -20});
    send(PointerPhase::Drag, 0, {100, 470}, {0, -10});
    EXPECT_TRUE(layer->IsDragging());
    send(PointerPhase::Down, 1, {100, 600});  // a second finger ends the drag
    EXPECT_FALSE(layer->IsDragging());
    EXPECT_TRUE(layer->IsPinching());
    // The first finger rests at y 470, so the distance between the two grows from 130 to 180 and
    // the pinch reports 50.
    send(PointerPhase::Drag, 1, {100, 650}, {0, 50});
    // Lifting one of two fingers ends the pinch but not the press. The release comes when the last
    // finger goes up.
    send(PointerPhase::Up, 1, {100, 650});
    send(PointerPhase::Up, 0, {100, 470});
    EXPECT_FALSE(layer->IsPressing());
    EXPECT_EQ(log, "press drag d-20 d-10 enddrag pinch p50 endpinch release ");
}

TEST_F(FieldObjects, FloorCountsItsHeroinesFoundBefore) {
    auto* hud = Engine::Spawn<Header>();
    // Rows 1 and 3 are already owned and row 2 is not, which gives the 2 of 3 expected below.
    for (int row : {1, 2, 3}) Save().girlSaveDataList[row] = GirlSaveData{row != 2 ? 1 : 0, 0};
    for (const char* name : {"g1", "g2", "g3"}) {
        // The save row is the digit in the name, "g2" giving 2, so this works for single-digit
        // names only.
        const int row = name[1] - '0';
        Engine::Spawn<GirlNPC>(
            Obj("GirlNPC", name,
                {{"minAppearNum", Int(0)}, {"maxAppearNum", Int(99)}, {"getGirlNumber", Int(row)}}));
    }
    Engine::Spawn<StartPoint>("StartPoint0");
    // The floor's list is one string split at '|'. Its parts have to match the names of the
    // heroines spawned above, which is how the master finds their rows to count.
    auto* master = Engine::Spawn<GameMaster>(
        Obj("GameMaster", "",
            {{"bgmNumber", Int(1)}, {"mapName", Str("地下1层")}, {"floorGilrList", Str("g1|g2|g3")}}));
    Frames(1);
    EXPECT_EQ(master->floorGilrList.size(), 3u);
    EXPECT_EQ(hud->getCharaCount, 2);
    EXPECT_EQ(hud->allCharaCount, 3);
    EXPECT_EQ(hud->newCharacterText->GetText(), "2/3");
}

TEST_F(FieldObjects, StartPointUsesASavedPositionWhenEitherCoordinateIsSet) {
    Hero* hero = Engine::Get().PersistentRoot().AddChild<Hero>();
    auto* point = Engine::Spawn<StartPoint>("StartPoint0");
    point->SetPosition({5, 7});
    // Each pair is the saved position and where the hero must end up. A single zero is a real
    // coordinate, so (0, 3) is used whole; only (0, 0) means nothing is saved and falls back to
    // the point's own (5, 7).
    const std::pair<Vec2, Vec2> cases[] = {{{0, 3}, {0, 3}}, {{2, 0}, {2, 0}}, {{0, 0}, {5, 7}}};
    for (auto [saved, expected] : cases) {
        Save().heroSaveData.heroPosX = saved.x;
        Save().heroSaveData.heroPosY = saved.y;
        point->SetPoint();
        EXPECT_EQ(hero->Position(), expected) << saved.x << "," << saved.y;
    }
}

}  // namespace

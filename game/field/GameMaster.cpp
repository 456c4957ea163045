/*
 * Sets a field scene up in two stages. Awake tells the shell whether the scene counts as field,
 * and Start then resolves the listed names to live objects, starts the music, shows the title,
 * places the hero and counts the heroines. The lists must be resolved first, because both the
 * placement and the count read them. The start point comes from s_StartPointNumber, which outlives
 * the scene that set it.
 */
#include "game/field/GameMaster.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/MapTypeRegistry.h"
#include "engine/SceneManager.h"
#include "game/field/FieldEncounter.h"
#include "game/field/FieldShell.h"
#include "game/field/GirlNPC.h"
#include "game/field/Hero.h"
#include "game/field/StartPoint.h"
#include "game/field/TouchPoint.h"
#include "game/shell/LocalizeTextBox.h"

namespace {
std::vector<std::string> NamesOr(const MapObjectData& data, const char* property) {
    return data.Has(property) ? data.GetStringList(property) : std::vector<std::string>{};
}

// Returns the objects in the order of the names, which gives s_StartPointNumber its meaning. A
// name without an object is logged and skipped, so later entries move down: "a|x|c" without an x
// yields {a, c}, and c has index 1. If several objects share a name, the last one found is used.
template <typename T>
std::vector<T*> SceneObjects(const std::vector<std::string>& names) {
    std::vector<T*> all;
    for (T* t : Engine::FindObjectsOfType<T>(true))
        if (!t->Persistent()) all.push_back(t);
    if (names.empty()) return all;
    std::vector<T*> out;
    for (const std::string& n : names) {
        T* found = nullptr;
        for (T* t : all)
            if (t->Name() == n) found = t;
        if (found)
            out.push_back(found);
        else
            Log::Error("scene {}: no object named {}", SceneManager::ActiveSceneName(), n);
    }
    return out;
}
}  // namespace

GameMaster::GameMaster(const MapObjectData& data)
    : GameObject("GameMaster"),
      bgmNumber(data.GetInt("bgmNumber")),
      mapName(data.GetString("mapName")),
      engMapName(data.GetStringOr("engMapName", "")),
      chuMapName(data.GetStringOr("chuMapName", "")),
      kanMapName(data.GetStringOr("kanMapName", "")),
      m_sceneName(data.mapName),
      m_startPointNames(NamesOr(data, "startPointList")),
      m_girlNames(NamesOr(data, "floorGilrList")) {}

void GameMaster::Awake() {
    // Hero::CalcBattleLimit passes this flag to the gauge rule on every step.
    FieldShell::SetNotField(m_sceneName == "Town1" || m_sceneName == "Tengoku");
}

void GameMaster::ResolveLists() {
    startPointList = SceneObjects<StartPoint>(m_startPointNames);
    floorGilrList = SceneObjects<GirlNPC>(m_girlNames);
}

void GameMaster::Start() {
    ResolveLists();
    FieldShell::PlayBGM(bgmNumber);
    FieldEncounter::s_backBGMNumber = bgmNumber;
    FieldShell::OpenLogoPanel(LocalizeTextBox::SetLanguage({mapName, engMapName, chuMapName, kanMapName}));
    if (Hero::s_hero && Hero::s_hero->touchPoint) Hero::s_hero->touchPoint->SetHeroImage();
    // With two start points the valid numbers are 0 and 1; a 2 is logged and the first point is
    // used. With an empty list the hero is not moved.
    if (s_StartPointNumber >= 0 && s_StartPointNumber < static_cast<int>(startPointList.size())) {
        startPointList[s_StartPointNumber]->SetPoint();
    } else {
        Log::Error("scene {}: no start point {}", m_sceneName, s_StartPointNumber);
        if (!startPointList.empty()) startPointList.front()->SetPoint();
    }
    GirlListInit();
    FieldShell::CloseGirlPanel();
    FieldShell::JoyPadInit();
}

// Adds up the 0 or 1 that Init returns for each heroine. Five placed with two owned gives 2 / 5,
// and a heroine outside her window of days still counts in the total.
void GameMaster::GirlListInit() {
    int got = 0;
    const int all = static_cast<int>(floorGilrList.size());
    FieldShell::SetCharaCount(0, all);
    for (GirlNPC* girl : floorGilrList) got += girl->Init();
    FieldShell::SetCharaCount(got, all);
}

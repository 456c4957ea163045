#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/shell/GameMasterStatics.h"

class GirlNPC;
class MapObjectData;
class StartPoint;

// The controller of a field scene (built from the map's own properties): plays the
// scene's music, shows its name, places the hero at the start point chosen by the last
// exit, and counts the heroines of the floor.
class GameMaster : public GameObject, public GameMasterStatics {
public:
    explicit GameMaster(const MapObjectData& mapProperties);

    // s_StartPointNumber (from GameMasterStatics): the start point of the next field
    // scene; exits set it before they load a scene.

    // The HUD's heroine counter: found / placed.
    void GirlListInit();

    void Awake() override;
    void Start() override;

    std::int32_t bgmNumber = 0;
    std::string mapName, engMapName, chuMapName, kanMapName;
    std::vector<StartPoint*> startPointList;
    std::vector<GirlNPC*> floorGilrList;

private:
    void ResolveLists();
    std::string m_sceneName;
    std::vector<std::string> m_startPointNames;  // empty: every start point in map order
    std::vector<std::string> m_girlNames;        // empty: every heroine in map order
};

#include "game/field/LineCanvas.h"

#include "engine/Engine.h"
#include "engine/MapTypeRegistry.h"
#include "game/field/ChangeLine.h"

LineCanvas::LineCanvas(const MapObjectData& data)
    : LineCanvas(data.GetInt("mapMonsterStartNum"), data.GetIntOr("mapRareNumber", 0),
                 data.GetFloatOr("mapRareRate", 0.0f)) {
    if (!data.name.empty()) SetName(data.name);
}

LineCanvas::LineCanvas(std::int32_t startNum, std::int32_t rareNumber, float rareRate)
    : GameObject("LineCanvas"),
      mapRareNumber(rareNumber),
      mapRareRate(rareRate),
      mapMonsterStartNum(startNum) {}

void LineCanvas::Awake() {
    s_mapRareNunber = mapRareNumber;
    s_mapRareRate = mapRareRate;
    s_current = this;
}

void LineCanvas::OnDestroy() {
    // Another canvas may have registered itself before this one goes, and its pointer must
    // survive.
    if (s_current == this) s_current = nullptr;
}

void LineCanvas::CollectLines() {
    // The lines of the floor are its map objects of that type, in the order of the map.
    lineList.clear();
    for (ChangeLine* line : Engine::FindObjectsOfType<ChangeLine>(true))
        if (!line->Persistent()) lineList.push_back(line);
}

void LineCanvas::Start() {
    CollectLines();
    Init();
}

void LineCanvas::Init() {
    // Covers a call that comes before Start has filled the list.
    if (lineList.empty()) CollectLines();
    for (std::size_t i = 0; i < lineList.size(); ++i) {
        const auto n = static_cast<std::int32_t>(i);
        lineList[i]->LineInit(mapMonsterStartNum + n, mapMonsterStartNum + n + 1);
    }
}

#include "game/building/BuildingAreas.h"
#include "game/building/GatyaPanel.h"
#include "game/building/GirlPanel.h"
#include "game/building/IsekaiPanel.h"
#include "game/shell/CommonCanvas.h"

void AddHeroinePanels(CommonCanvas& canvas) {
    canvas.girlPanel = canvas.AddChild<GirlPanel>();
    canvas.isekaiPanel = canvas.AddChild<IsekaiPanel>();
}

void ResetHeroineStatics() {
    GirlPanel::s_girlPanel = nullptr;
    GatyaContent::s_akuseText = nullptr;
}

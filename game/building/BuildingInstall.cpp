#include "game/building/BuildingInstall.h"

#include "game/building/BuildingAreas.h"
#include "game/building/NewLife.h"

void AddBuildingPanels(CommonCanvas& canvas) {
    AddMenuPanels(canvas);
    AddEquipmentPanels(canvas);
    AddHeroinePanels(canvas);
}

void InstallBuilding() { InstallMenu(); }

void ResetBuildingStatics() {
    NewLife::s_start = nullptr;
    ResetMenuStatics();
    ResetEquipmentStatics();
    ResetHeroineStatics();
}

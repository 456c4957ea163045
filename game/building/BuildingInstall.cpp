#include "game/building/BuildingInstall.h"

#include "game/building/AkusePanel.h"
#include "game/building/BuildingAreas.h"
#include "game/building/BuildingPanels.h"
#include "game/building/GatyaPanel.h"
#include "game/building/NewLife.h"

PanelParent* BuildingPanels::s_soubiStatusPanel = nullptr;
PanelParent* BuildingPanels::s_statusPanel = nullptr;

void AddBuildingPanels(CommonCanvas& canvas) {
    AddMenuPanels(canvas);
    AddEquipmentPanels(canvas);
    AddHeroinePanels(canvas);
}

void InstallBuilding() {
    InstallMenu();
    // A drawn accessory's card describes its effect the way the accessory list does.
    GatyaContent::s_akuseText = &AkuseContent::SetAkuseText;
}

void ResetBuildingStatics() {
    NewLife::s_start = nullptr;
    BuildingPanels::Reset();
    ResetMenuStatics();
    ResetEquipmentStatics();
    ResetHeroineStatics();
}

/*
 * Calls the area installers in turn, menu first, heroines last.
 */
#include "game/building/BuildingInstall.h"

#include "game/building/BuildingAreas.h"

void InstallBuilding() {
    InstallMenu();
    InstallEquipment();
    InstallHeroines();
}

#include "game/building/BuildingAreas.h"

void AddMenuPanels(CommonCanvas&) {}
void InstallMenu() {}
void ResetMenuStatics() {}

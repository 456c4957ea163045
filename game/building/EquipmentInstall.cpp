#include "game/building/BuildingAreas.h"

void AddEquipmentPanels(CommonCanvas&) {}
void ResetEquipmentStatics() {}

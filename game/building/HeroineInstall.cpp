#include "game/building/BuildingAreas.h"

void AddHeroinePanels(CommonCanvas&) {}
void ResetHeroineStatics() {}

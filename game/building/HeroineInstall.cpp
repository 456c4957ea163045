/*
 * Registers the heroine choice and the lottery screen as panels with PanelHost.
 */
#include "game/building/BuildingAreas.h"
#include "game/building/GirlPanel.h"
#include "game/building/IsekaiPanel.h"
#include "game/shell/PanelHost.h"

void InstallHeroines() {
    PanelHost::Register<GirlPanel>();
    PanelHost::Register<IsekaiPanel>();
}

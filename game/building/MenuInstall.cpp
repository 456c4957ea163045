/*
 * Registers the menu and its status, shop and option panels with PanelHost, which opens panels by
 * name.
 */
#include "game/building/BuildingAreas.h"
#include "game/building/MenuPanel.h"
#include "game/building/OptionPanel.h"
#include "game/building/ShopPanel.h"
#include "game/building/StatusPanel.h"
#include "game/shell/PanelHost.h"

void InstallMenu() {
    PanelHost::Register<MenuPanel>();
    PanelHost::Register<StatusPanel>();
    PanelHost::Register<ShopPanel>();
    PanelHost::Register<OptionPanel>();
}

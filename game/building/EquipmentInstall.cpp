#include "game/building/AkusePanel.h"
#include "game/building/BuildingAreas.h"
#include "game/building/SoubiPanels.h"
#include "game/shell/PanelHost.h"

void InstallEquipment() {
    // The overview, then the lists it opens, then the purchase dialog over the lists.
    PanelHost::Register<SoubiStatusPanel>();
    PanelHost::Register<BukiPanel>();
    PanelHost::Register<BouguPanel>();
    PanelHost::Register<AkusePanel>();
    PanelHost::Register<SoubiBuyPanel>();
}

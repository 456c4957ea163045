#include "game/building/AkusePanel.h"
#include "game/building/BuildingAreas.h"
#include "game/building/BuildingPanels.h"
#include "game/building/SoubiPanels.h"
#include "game/shell/CommonCanvas.h"

void AddEquipmentPanels(CommonCanvas& canvas) {
    // The overview, then the lists it opens, then the purchase dialog over the lists.
    auto* overview = canvas.AddChild<SoubiStatusPanel>();
    overview->bukiPanel = canvas.AddChild<SoubiPanel>("bukiPanel", false);
    overview->bouguPanel = canvas.AddChild<SoubiPanel>("bouguPanel", true);
    overview->akusePanel = canvas.AddChild<AkusePanel>();
    canvas.soubiBuyPanel = canvas.AddChild<SoubiBuyPanel>();
    // A second canvas is destroyed as soon as it wakes: the run keeps the first one's panels.
    if (CommonCanvas::s_CommonCanvas && CommonCanvas::s_CommonCanvas != &canvas) return;
    SoubiStatusPanel::s_instance = overview;
    AkusePanel::s_instance = overview->akusePanel;
    BuildingPanels::s_soubiStatusPanel = overview;
}

void ResetEquipmentStatics() {
    SoubiPanel::ResetStatics();
    SoubiStatusPanel::s_instance = nullptr;
    AkusePanel::s_instance = nullptr;
    AkusePanel::s_beforeAkuseContentList = {};
}

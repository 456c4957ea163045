/*
 * Registers a factory for each equipment panel. The factories add their panel under the panel root
 * and publish it through static or overview pointers, by which the panels reach each other. The
 * overview's factory has to run before those of the lists, because they store themselves in it.
 */
#include "game/building/AkusePanel.h"
#include "game/building/BuildingAreas.h"
#include "game/building/SoubiPanels.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/PanelHost.h"

void InstallEquipment() {
    // The overview, then the lists it opens, then the purchase dialog over the lists. The
    // two lists are one class: each registers under its widget name.
    PanelHost::Register(SoubiStatusPanel::kPanelName, [](CommonCanvas& canvas) -> Widget* {
        auto* overview = PanelHost::PanelRoot(canvas).AddChild<SoubiStatusPanel>();
        SoubiStatusPanel::s_instance = overview;
        return overview;
    });
    for (bool isBougu : {false, true}) {
        const char* name = isBougu ? "bouguPanel" : "bukiPanel";
        // Both values are captured by copy because the factory is kept after this pass of the loop
        // has ended.
        PanelHost::Register(name, [name, isBougu](CommonCanvas& canvas) -> Widget* {
            auto* list = PanelHost::PanelRoot(canvas).AddChild<SoubiPanel>(name, isBougu);
            // Without an overview the list is still created, just not linked.
            if (SoubiStatusPanel* overview = SoubiStatusPanel::s_instance)
                (isBougu ? overview->bouguPanel : overview->bukiPanel) = list;
            return list;
        });
    }
    PanelHost::Register(AkusePanel::kPanelName, [](CommonCanvas& canvas) -> Widget* {
        auto* akuse = PanelHost::PanelRoot(canvas).AddChild<AkusePanel>();
        AkusePanel::s_instance = akuse;
        if (SoubiStatusPanel* overview = SoubiStatusPanel::s_instance) overview->akusePanel = akuse;
        return akuse;
    });
    PanelHost::Register<SoubiBuyPanel>();
}

#pragma once

class PanelParent;

// The building panels that one area opens and another owns, and that CommonCanvas does not
// list: the owner sets its pointer when it adds the panel; the opener calls Init() through
// it (null until set: the opener logs and does nothing).
struct BuildingPanels {
    static PanelParent* s_soubiStatusPanel;  // the equipment overview (MenuPanel.soubiStatusPanel)
    static PanelParent* s_statusPanel;       // the stat-point panel (MenuPanel.statusPanel)
    static void Reset() { s_soubiStatusPanel = s_statusPanel = nullptr; }
};

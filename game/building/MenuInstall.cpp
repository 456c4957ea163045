#include "engine/Log.h"
#include "game/battle/BattleHandover.h"
#include "game/building/BuildingAreas.h"
#include "game/building/BuildingPanels.h"
#include "game/building/MenuPanel.h"
#include "game/building/OptionPanel.h"
#include "game/building/ShopPanel.h"
#include "game/building/StatusPanel.h"
#include "game/shell/CommonCanvas.h"

namespace {
// What the battle hands over after a fight: the results, the stat points and the shop.
class MenuBattleHandover : public BattleHandover {
public:
    void OpenGameEndPanel() override { Open(Canvas() ? Canvas()->gameEndPanel : nullptr, "results"); }
    void OpenStatusPanel() override { Open(BuildingPanels::s_statusPanel, "stat-point panel"); }
    void OpenShopPanel() override { Open(Canvas() ? Canvas()->shopPanel : nullptr, "shop"); }

private:
    static CommonCanvas* Canvas() { return CommonCanvas::s_CommonCanvas; }
    static void Open(PanelParent* panel, const char* name) {
        if (panel) {
            panel->Init();
        } else {
            Log::Info("battle: no {} to open", name);
        }
    }
};

MenuBattleHandover s_menuHandover;
}  // namespace

void AddMenuPanels(CommonCanvas& canvas) {
    canvas.menuPanel = canvas.AddChild<MenuPanel>();
    BuildingPanels::s_statusPanel = canvas.AddChild<StatusPanel>();
    canvas.shopPanel = canvas.AddChild<ShopPanel>();
    canvas.optionPanel = canvas.AddChild<OptionPanel>();
}

void InstallMenu() {
    BattleHandover::s_handover = &s_menuHandover;
}

void ResetMenuStatics() {
    StatusPanel::ResetStatics();
    ShopPanel::ResetStatics();
}

/*
 * Registers a factory that builds the panel under the canvas's panel root and hands it to a
 * FadeCanvas under the persistent root.
 */
#include "game/battle/BattleInstall.h"

#include "engine/Engine.h"
#include "game/battle/BattlePanel.h"
#include "game/battle/FadeCanvas.h"
#include "game/shell/PanelHost.h"

void InstallBattle() {
    PanelHost::Register(BattlePanel::kPanelName, [](CommonCanvas& canvas) -> Widget* {
        auto* panel = PanelHost::PanelRoot(canvas).AddChild<BattlePanel>();
        Engine::Get().PersistentRoot().AddChild<FadeCanvas>(panel);
        return panel;
    });
}

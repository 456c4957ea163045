#include "game/battle/BattleInstall.h"

#include "engine/Engine.h"
#include "game/battle/BattlePanel.h"
#include "game/battle/FadeCanvas.h"
#include "game/shell/CommonCanvas.h"

BattlePanel* AddBattlePanels(CommonCanvas& canvas) {
    auto* panel = canvas.AddChild<BattlePanel>();
    canvas.battlePanel = panel;
    // A second canvas (a scene that brings its own) makes a second transition, which
    // destroys itself; the first keeps the first panel.
    Engine::Get().PersistentRoot().AddChild<FadeCanvas>(panel);
    return panel;
}

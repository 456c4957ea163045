#include "app/Composition.h"

#include "engine/Engine.h"
#include "engine/Platform.h"
#include "game/afterlife/AfterlifeInstall.h"
#include "game/battle/BattleInstall.h"
#include "game/building/BuildingInstall.h"
#include "game/field/FieldTypes.h"
#include "game/publisher/PublisherInstall.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/GameStatic.h"
#include "game/shell/PanelHost.h"
#include "game/shell/ShellScenes.h"

void ComposeGame() {
#ifdef VORLANE_VERSION
    Platform::SetVersionString(VORLANE_VERSION);
#endif
    // --- scenes and map object types, one line per layer ---
    RegisterShellScenes();
    RegisterShellTypes();
    RegisterFieldTypes();
    RegisterAfterlifeTypes();

    // --- each layer installs its gates and registers its panels, lowest first (the panels
    // are made under the canvas in this order, so a later layer's draw over an earlier's) ---
    InstallField();             // FieldGate; the stick, the tutorial panels
    InstallBattle();            // the battle panel, which makes the BattleGate
    InstallBuilding();          // the menus, equipment, heroines and the lottery
    InstallAfterlife();         // HeavenGate, NewLife, OnlineGate; the results
    InstallDesktopPublisher();  // the host of the ad service

    // Esc closes the panel on top.
    Engine::Get().SetBackHandler([] { PanelHost::CloseTop(); });
}

void ResetAllGameStatics() {
    // Every static of the game and of the engine registers itself (engine/RunStatic.h).
    RunStatics::ResetAll();
}

const char* FirstSceneName() {
    return kTitleSceneName;
}

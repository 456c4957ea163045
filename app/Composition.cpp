#include "app/Composition.h"

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/MapTypeRegistry.h"
#include "engine/Platform.h"
#include "engine/Sprites.h"
#include "game/publisher/PublisherStatics.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/ShellScenes.h"
#include "game/shell/ShellStatics.h"
// Each layer adds its include here, e.g.:
#include "game/afterlife/AfterlifeInstall.h"
#include "game/afterlife/AfterlifeStatics.h"
#include "game/battle/BattleInstall.h"
#include "game/battle/BattleStatics.h"
#include "game/building/BuildingInstall.h"
#include "game/field/FieldStatics.h"
#include "game/field/FieldTypes.h"
#include "game/publisher/PublisherInstall.h"

namespace {

// Panels of the layers above the shell, added under CommonCanvas when it is made.
// Each layer adds its line here and sets the canvas member, e.g.
//   canvas.battlePanel = canvas.AddChild<BattlePanel>();
void AddPanels(CommonCanvas& canvas) {
    (void)canvas;
    // --- field panels (tutorialPanel, tutorialNPCPanel) ---
    AddFieldPanels(canvas);
    // --- battle panels (battlePanel) ---
    AddBattlePanels(canvas);
    // --- building panels (menuPanel, soubiBuyPanel, girlPanel, shopPanel, isekaiPanel, optionPanel) ---
    AddBuildingPanels(canvas);
    // --- afterlife panels (gameEndPanel) ---
    AddAfterlifePanels(canvas);
}

}  // namespace

void ComposeGame() {
#ifdef VORLANE_VERSION
    Platform::SetVersionString(VORLANE_VERSION);
#endif
    // --- scenes and map object types, one line per layer ---
    RegisterShellScenes();
    RegisterShellTypes();
    RegisterFieldTypes();
    // RegisterBattleTypes();                // game/battle/...
    RegisterAfterlifeTypes();

    // --- hand-overs between layers, one line per layer ---
    CommonCanvas::s_addPanels = &AddPanels;
    InstallField();
    // The battle installs itself as BattleGate when CommonCanvas is made (AddBattlePanels).
    InstallBuilding();          // BattleHandover::s_handover, the menu
    InstallAfterlife();         // HeavenGate::s_gate
    InstallDesktopPublisher();  // the host of the ad service
    // InstallPublisher();                   // TitleMaster::s_onTitleStart, CommonCanvas::s_hooks.share

    // Esc closes the panel on top.
    Engine::Get().SetBackHandler([] {
        if (CommonCanvas::s_CommonCanvas) CommonCanvas::s_CommonCanvas->CloseTopPanel();
    });
}

void ResetAllGameStatics() {
    // --- one call per layer ---
    ResetShellStatics();
    ResetPublisherStatics();
    ResetFieldStatics();
    ResetBattleStatics();
    ResetBuildingStatics();
    ResetAfterlifeStatics();

    // The engine's registries and caches.
    MapTypeRegistry::Clear();
    Sprites::ClearCache();
    AudioClips::ClearCache();
    Platform::Reset();
}

const char* FirstSceneName() {
    return kTitleSceneName;
}

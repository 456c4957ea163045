#include "game/shell/ShellScenes.h"

#include "engine/Engine.h"
#include "engine/MapTypeRegistry.h"
#include "engine/SceneManager.h"
#include "game/shell/AwakeDestroy.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/DontDestroyObj.h"
#include "game/shell/SoundManager.h"
#include "game/shell/TitleMaster.h"

void RegisterShellScenes() {
    SceneManager::RegisterScene(kTitleSceneName, [] { Engine::Spawn<TitleMaster>(); });
    // The boot scene: the sound manager first (the canvas applies the sound settings to
    // it), then the canvas, whose boot routes to the scene the save names.
    SceneManager::RegisterScene("Load", [] {
        Engine::Spawn<SoundManager>();
        Engine::Spawn<CommonCanvas>();
    });
    SceneManager::SetLoadErrorHandler([](const std::string& error) {
        if (CommonCanvas::s_CommonCanvas) CommonCanvas::s_CommonCanvas->ShowError("无法载入场景\n" + error);
    });
}

void RegisterShellTypes() {
    MapTypeRegistry::Register("DontDestroyObj", [](const MapObjectData& d) {
        return std::make_unique<DontDestroyObj>(d.name.empty() ? "DontDestroyObj" : d.name);
    });
    MapTypeRegistry::Register("AwakeDestroy", [](const MapObjectData& d) {
        return std::make_unique<AwakeDestroy>(d.name.empty() ? "AwakeDestroy" : d.name);
    });
}

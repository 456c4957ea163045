#pragma once

// The scenes the shell builds in code ("Title", "Load") and the shell's map object types
// (DontDestroyObj, AwakeDestroy). Called once per boot by the composition.
void RegisterShellScenes();
void RegisterShellTypes();

// The name of the first scene the game opens.
inline constexpr const char* kTitleSceneName = "Title";

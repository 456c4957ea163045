#pragma once

// The one place that builds the whole game: registers every layer's map object types and
// code-built scenes, installs the hand-overs between layers (a lower layer declares a small
// interface or hook; the higher one is installed here) and names the first scene.
// Call once per boot, after ResetAllGameStatics() and after the engine has started.
void ComposeGame();

// Restores every static of every layer (and the engine's registries) so that a test or a
// new boot starts from a clean run.
void ResetAllGameStatics();

// The scene the game opens first ("Title").
const char* FirstSceneName();

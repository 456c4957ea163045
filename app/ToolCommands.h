#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "app/AppOptions.h"

// The makers' and support's commands: `save export|import`, `tables check`, `boot`.
// Returns true when one of them was chosen and has run; *exitCode then holds its result.
void RegisterToolCommands(CLI::App& app, AppOptions& options);
bool RunToolCommand(CLI::App& app, const AppOptions& options, int* exitCode);

// Checks a save's text against the shipped tables (the current asset roots), as the game
// will read it: false with the reason when it is not a readable save; values out of range
// are brought into it in `text` (*normalised counts them). `save import` and the driver's
// `import-save` store only what passes.
bool CheckSaveText(std::string& text, std::string* reason, int* normalised);

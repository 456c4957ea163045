#pragma once

#include <CLI/CLI.hpp>

#include "app/AppOptions.h"

// The makers' and support's commands: `save export|import`, `tables check`, `boot`.
// Returns true when one of them was chosen and has run; *exitCode then holds its result.
void RegisterToolCommands(CLI::App& app, AppOptions& options);
bool RunToolCommand(CLI::App& app, const AppOptions& options, int* exitCode);

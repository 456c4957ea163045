#include "app/ToolCommands.h"

void RegisterToolCommands(CLI::App& /*app*/, AppOptions& /*options*/) {}

bool RunToolCommand(CLI::App& /*app*/, const AppOptions& /*options*/, int* /*exitCode*/) { return false; }

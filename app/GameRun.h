#pragma once

#include "app/AppOptions.h"

// Runs the game: a window, or the headless driver with --headless.
int RunGame(const AppOptions& options);

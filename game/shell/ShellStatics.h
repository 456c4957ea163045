#pragma once

// Restores every static of the shell (the canvas and its flags, the HUD, the sound
// manager, the pool holder, the title's hook), so that each test starts from a clean run.
void ResetShellStatics();

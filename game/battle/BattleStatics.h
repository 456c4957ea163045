#pragma once

// Restores every static of the battle layer (the panel's shared flags, the transition's
// instance), so that each test starts from a clean run.
void ResetBattleStatics();

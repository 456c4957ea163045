#pragma once

// Registers the battle panel with the panel host; when the canvas makes it, the persistent
// battle transition FadeCanvas is made with it and becomes the field's BattleGate.
void InstallBattle();

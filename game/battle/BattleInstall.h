#pragma once

class BattlePanel;
class CommonCanvas;

// Puts the battle panel under CommonCanvas (canvas.battlePanel) and makes the persistent
// battle transition FadeCanvas, which becomes the field's BattleGate. Called by the
// composition when CommonCanvas is made.
BattlePanel* AddBattlePanels(CommonCanvas& canvas);

#pragma once

class CommonCanvas;

// The character-building layer's part of the game's composition: its panels under
// CommonCanvas, its hand-overs and its statics. Each area of the layer adds its own.
void AddBuildingPanels(CommonCanvas& canvas);
void InstallBuilding();
void ResetBuildingStatics();

#pragma once

class CommonCanvas;

// One entry per area of the building layer, each defined in that area's own file.
// The main menu, the stat points, the options and the shop.
void AddMenuPanels(CommonCanvas& canvas);
void InstallMenu();
void ResetMenuStatics();
// Equipment and accessories.
void AddEquipmentPanels(CommonCanvas& canvas);
void ResetEquipmentStatics();
// Heroines and the lottery.
void AddHeroinePanels(CommonCanvas& canvas);
void ResetHeroineStatics();

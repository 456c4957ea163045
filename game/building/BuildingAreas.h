#pragma once

// One entry per area of the building layer, each defined in that area's own file; each
// registers its panels with the panel host (the order is the drawing order).
// The main menu, the stat points, the shop and the options.
void InstallMenu();
// Equipment and accessories.
void InstallEquipment();
// Heroines and the lottery.
void InstallHeroines();

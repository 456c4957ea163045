#pragma once

// The character-building layer's part of the game's composition: registers its panels
// with the panel host. Each area of the layer adds its own.
void InstallBuilding();

#pragma once

class CommonCanvas;

// Registers the heaven scene's controller TengokuCanvas (named by the Tengoku map's
// "controllers" property).
void RegisterAfterlifeTypes();

// Installs heaven as the field's HeavenGate (the new-life stone and the video NPC reach
// the live TengokuCanvas through it).
void InstallAfterlife();

// Adds the results panel (gameEndPanel) under the persistent canvas when it is made.
void AddAfterlifePanels(CommonCanvas& canvas);

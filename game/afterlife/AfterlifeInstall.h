#pragma once

// Registers the heaven scene's controller TengokuCanvas (named by the Tengoku map's
// "controllers" property) and heaven's versus and ranking characters.
void RegisterAfterlifeTypes();

// Installs heaven as the field's HeavenGate (the new-life stone and the video NPC reach
// the live TengokuCanvas through it) and as the building layer's NewLife, the debug
// build's online test buttons as the shell's OnlineGate, and registers the results, the
// registration, the versus list and the ranking panels.
void InstallAfterlife();

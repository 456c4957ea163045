#pragma once

#include <functional>
#include <string>
#include <string_view>

class MapObjectData;

// Scenes by name. A scene is either built in code (the title, "Load": RegisterScene) or
// the Tiled map assets/maps/<name>.json (every resource root is searched, so a map under
// --assets replaces the shipped one).
//
// Loading a map: the tile layers become drawn ground (a layer named "walls" or with the
// bool property "solid" also becomes static walls), objects with the bool property
// "solid" become static walls, and every other object is built by its type's factory
// (MapTypeRegistry). The map's own properties are the scene controller's values: its
// string property "controllers" names types ("GameMaster,TownMaster") built from the map
// properties the same way. When anything fails (broken JSON, unknown type, missing
// property) the load is abandoned, the error names file and object, and the game stays in
// the scene it was in.
namespace SceneManager {

using SceneBuilder = std::function<void()>;

// A scene made in code: `build` spawns its objects (Engine::Spawn).
void RegisterScene(std::string name, SceneBuilder build);

// Loads at the end of this frame (objects of the old scene are dropped, persistent ones
// stay; the new scene's objects are awoken at once and start on the next frame).
void LoadScene(std::string name);
// The same, one frame later (the caller's frame is drawn first, e.g. a loading overlay).
void LoadSceneAsync(std::string name);

// Loads now; false with *error set when the scene cannot be built (the old scene stays).
bool LoadNow(const std::string& name, std::string* error = nullptr);

const std::string& ActiveSceneName();
// The map properties of the active scene (nullptr for a code-built scene).
const MapObjectData* ActiveMapProperties();
// The error of the last failed load (empty after a good one).
const std::string& LastError();
// Called with the error of every failed load (the shell shows boot errors on screen).
void SetLoadErrorHandler(std::function<void(const std::string&)> handler);

// Engine: runs due loads.
void ProcessPending();
bool HasPending();
void Reset();

}  // namespace SceneManager

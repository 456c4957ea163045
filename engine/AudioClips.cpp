#include <map>
#include <set>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/RunStatic.h"

namespace {
EngineStatic<std::map<std::string, ClipId, std::less<>>> g_clips{"AudioClips::clips"};
EngineStatic<std::set<std::string, std::less<>>> g_missing{"AudioClips::missing"};
}  // namespace

namespace AudioClips {

ClipId Load(std::string_view path) {
    if (auto it = g_clips->find(path); it != g_clips->end()) return it->second;
    ClipId id = 0;
    // A compressed copy (the browser build ships Ogg Vorbis to keep the download small) is
    // taken before the WAVE file the generator writes.
    for (const char* extension : {".ogg", ".wav"}) {
        if (auto file = Paths::FindResource(path, extension)) {
            id = Engine::Get().Audio().LoadClip(file->string());
            break;
        }
    }
    if (!id && g_missing->insert(std::string(path)).second) Log::Warn("missing sound: {}.wav", path);
    g_clips->emplace(std::string(path), id);
    return id;
}

void ClearCache() {
    g_clips->clear();
    g_missing->clear();
}

}  // namespace AudioClips

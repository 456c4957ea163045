/*
 * Turns resource paths into lists of sprite frames and keeps each list in one cache, so later
 * requests for a path touch neither disk nor renderer. LoadAll and LoadFolder look in the cache
 * first, then find the files and pass each to LoadFile, which loads the texture and cuts it by its
 * sidecar. The engine needs its renderer before the first load.
 */
#include "engine/Sprites.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/RunStatic.h"

namespace {
// LoadAll keeps its list under "P" and LoadFolder under "P/", so the two kinds of list for one
// name do not collide.
EngineStatic<std::map<std::string, std::vector<Sprite>, std::less<>>> g_cache{"Sprites::cache"};
EngineStatic<std::set<std::string, std::less<>>> g_missing{"Sprites::missing"};

// insert reports true only for a name not yet in the set, which is what limits the warning to
// once.
void LogMissingOnce(std::string_view what) {
    if (g_missing->insert(std::string(what)).second) Log::Warn("missing picture: {}", what);
}

// Frames of the picture file `png` (with its sidecar next to it), named `path`.
std::vector<Sprite> LoadFile(const std::filesystem::path& png, std::string_view path) {
    std::vector<Sprite> out;
    Renderer& r = Engine::Get().GetRenderer();
    const TextureId tex = r.LoadTexture(png.string());
    if (!tex) {
        LogMissingOnce(png.string());
        return out;
    }
    const Vec2 size = r.TextureSize(tex);
    Sprite base;
    base.texture = tex;
    base.src = {0, 0, size.x, size.y};
    base.path = std::string(path);
    std::filesystem::path sidecar = png;
    sidecar.replace_extension(".json");
    if (auto text = Paths::ReadFile(sidecar)) {
        const auto j = ParseJsonLimited(*text);
        if (j.is_object()) {
            base.ppu = j.value("ppu", 32.0f);
            if (j.contains("pivot") && j["pivot"].is_array() && j["pivot"].size() == 2) {
                base.pivot = {j["pivot"][0].get<float>(), j["pivot"][1].get<float>()};
            }
            if (j.contains("frames") && j["frames"].is_array()) {
                for (const auto& f : j["frames"]) {
                    if (!f.is_array() || f.size() != 4) continue;
                    // Each frame copies `base`, so ppu and pivot have to be read before this loop.
                    // At ppu 32, the entry [32, 0, 32, 32] becomes a sprite of 1 by 1 world unit
                    // that starts 32 pixels into the texture.
                    Sprite s = base;
                    s.src = {f[0].get<float>(), f[1].get<float>(), f[2].get<float>(), f[3].get<float>()};
                    out.push_back(s);
                }
            }
        } else {
            Log::Warn("picture sidecar {} is not JSON; using the whole image", sidecar.string());
        }
    }
    // A sidecar without a usable frame list still gives the whole image, with the sidecar's ppu
    // and pivot.
    if (out.empty()) out.push_back(base);
    return out;
}
}  // namespace

namespace Sprites {

std::vector<Sprite> LoadAll(std::string_view path) {
    if (auto it = g_cache->find(path); it != g_cache->end()) return it->second;
    std::vector<Sprite> frames;
    if (auto file = Paths::FindResource(path, ".png")) {
        frames = LoadFile(*file, path);
    } else {
        LogMissingOnce(std::string(path) + ".png");
    }
    // An empty result is cached too, so a missing picture is not searched for again until the
    // cache is cleared.
    g_cache->emplace(std::string(path), frames);
    return frames;
}

Sprite Load(std::string_view path) {
    auto all = LoadAll(path);
    return all.empty() ? Sprite{} : all.front();
}

std::vector<Sprite> LoadFolder(std::string_view path) {
    const std::string key = std::string(path) + "/";
    if (auto it = g_cache->find(key); it != g_cache->end()) return it->second;
    std::vector<Sprite> out;
    bool found = false;
    for (const auto& root : Paths::AssetRoots()) {
        const auto dir = root / std::string(path);
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) continue;
        found = true;
        std::vector<std::pair<long, std::filesystem::path>> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            if (entry.path().extension() != ".png") continue;
            const std::string stem = entry.path().stem().string();
            if (stem.empty() ||
                !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            files.emplace_back(std::stol(stem), entry.path());
        }
        // Sorting on the parsed number puts 2.png before 10.png; sorting by name would not.
        std::sort(files.begin(), files.end());
        for (const auto& [n, file] : files) {
            auto frames = LoadFile(file, std::string(path) + "/" + std::to_string(n));
            out.insert(out.end(), frames.begin(), frames.end());
        }
        // The first root that has the folder supplies all of it; folders of the same name in later
        // roots are not merged in.
        break;
    }
    if (!found) LogMissingOnce(std::string(path) + "/");
    g_cache->emplace(key, out);
    return out;
}

void ClearCache() {
    g_cache->clear();
    g_missing->clear();
}

}  // namespace Sprites

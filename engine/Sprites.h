#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Renderer.h"

// A slice of a picture. `ppu` is pixels per world unit; `pivot` the point of the slice
// (0..1 from its lower-left corner) that sits on the owner's position.
struct Sprite {
    TextureId texture = 0;
    Rect src;  // texture pixels
    float ppu = 32.0f;
    Vec2 pivot{0.5f, 0.5f};
    std::string path;  // the resource path it came from ("" for none)

    bool Valid() const { return texture != 0; }
    Vec2 WorldSize() const { return {src.w / ppu, src.h / ppu}; }
};

// Picture resources. A path P ("Hero/0", "UI/button") is the file P.png found through the
// resource roots, with an optional sidecar P.json:
//   {"ppu": 32, "frames": [[x, y, w, h], ...], "pivot": [0.5, 0.5]}
// Without a sidecar the whole image is one sprite. A missing picture logs its path once
// and yields an invalid sprite (drawn as nothing) or an empty list.
namespace Sprites {

// "The sprite at P": frame 0.
Sprite Load(std::string_view path);
// "All sprites of P": its frames in order.
std::vector<Sprite> LoadAll(std::string_view path);
// A sprite folder P: the files P/N.png in numeric order of N, each with all its frames.
std::vector<Sprite> LoadFolder(std::string_view path);

// Forgets every loaded texture (the renderer changed, or a test starts over).
void ClearCache();

}  // namespace Sprites

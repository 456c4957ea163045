#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Renderer.h"

// One draw onto the software canvas, kept until the frame ends, so that the next frame
// redraws only where its draws differ from this one's.
struct CanvasDraw {
    enum class Kind : std::uint8_t { Fill, Picture, Text };
    Kind kind = Kind::Fill;
    SDL_Rect d{};  // destination, canvas pixels
    SDL_Rect s{};  // source pixels of a picture
    Color color;   // the fill's colour, the picture's tint, the text's colour
    TextureId texture = 0;
    std::uint32_t version = 0;  // of a target's contents when it was drawn
    bool flipX = false;
    bool hasClip = false;
    SDL_Rect clip{};
    std::string text;
    int fontSize = 0;
    FontKind font = FontKind::Smooth;
    // The pixels the draw may change (d inside the canvas and its clip).
    SDL_Rect bounds{};
    // Its pixels depend on the clip it is drawn under (SDL's scaled and flipped copies), so
    // it is only ever redrawn whole.
    bool whole = false;
    std::uint64_t hash = 0;

    void Seal();  // computes the hash
    bool Same(const CanvasDraw& o) const;
};

// Where one frame's draws differ from the last frame's.
namespace FrameDamage {
// The canvas's tiles (16 x 16 pixels) that must be redrawn, as disjoint rectangles; empty
// when nothing changed. False: redraw the whole canvas (too much changed).
bool Compute(const std::vector<CanvasDraw>& before, const std::vector<CanvasDraw>& now, int width, int height,
             std::vector<SDL_Rect>& out);
}  // namespace FrameDamage

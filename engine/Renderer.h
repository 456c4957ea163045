#pragma once

#include <string>
#include <string_view>

#include "engine/Math.h"

using TextureId = int;  // 0: no texture

enum class FontKind { Smooth, Pixel };

// The drawing backend. Everything is drawn in canvas pixels of the 540 x 960 logical
// screen; the window backend letterboxes the canvas into the window.
class Renderer {
public:
    virtual ~Renderer() = default;

    // Loads a PNG file; 0 when it cannot be read.
    virtual TextureId LoadTexture(const std::string& file) = 0;
    virtual Vec2 TextureSize(TextureId id) const = 0;
    // True when every pixel of the picture is opaque (a draw of it at full strength hides
    // what is under it).
    virtual bool TextureOpaque(TextureId id) const {
        (void)id;
        return false;
    }

    // Clears the canvas to `clear` (alpha 0: keeps it, for a frame whose background covers it).
    virtual void BeginFrame(Color clear) = 0;
    // Draws `src` (texture pixels) of a texture into `dst` (canvas pixels), tinted by `tint`.
    virtual void DrawTexture(TextureId id, Rect src, Rect dst, Color tint, bool flipX) = 0;
    virtual void FillRect(Rect dst, Color color) = 0;
    // Width in pixels of one line of text (no markup, no line breaks).
    virtual float MeasureText(std::string_view utf8, int fontSize, FontKind font) = 0;
    // True when the text fonts can draw `codePoint` (a smooth text that lacks a glyph is
    // drawn in the pixel font, so either font counts). Texts players type are checked with
    // it, so that nobody is shown boxes.
    virtual bool CanDrawCodePoint(char32_t codePoint) = 0;
    // Draws one line of text with its top-left corner at `pos`.
    virtual void DrawText(std::string_view utf8, int fontSize, FontKind font, Vec2 pos, Color color) = 0;
    // Limits drawing to `clip` (canvas pixels) until ClearClip.
    virtual void SetClip(Rect clip) = 0;
    virtual void ClearClip() = 0;
    virtual void EndFrame() = 0;
    // An off-screen picture of w x h pixels (transparent) that can be drawn into and then
    // drawn like a texture; 0 when the backend has none. An opaque one is copied without
    // blending when drawn (a background).
    virtual TextureId CreateTarget(int w, int h, bool opaque) = 0;
    // Draws into `target` from now on (0: the canvas again); the target is cleared.
    virtual void SetTarget(TextureId target) = 0;
    // A backend that keeps the canvas between frames redraws only where a frame's draws
    // differ from the last one's; after this the next frame is drawn whole.
    virtual void ForgetCanvas() {}
    // Writes what was drawn in the last frame to a PNG file.
    virtual bool CaptureFrame(const std::string& file) = 0;
};

// The line height of a font size, in pixels.
inline float LineHeight(int fontSize) {
    return static_cast<float>(fontSize) * 1.25f;
}

#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/sdl/FrameDamage.h"
#include "engine/sdl/SdlFonts.h"

// The renderer on SDL2: draws the 540 x 960 canvas into a target (an off-screen surface
// with the software renderer, or a texture that is letterboxed into the window), and
// letterboxes it into the window.
class SdlRenderer : public Renderer {
public:
    // Off-screen, software: no window needed.
    static std::unique_ptr<SdlRenderer> Offscreen(std::string* error);
    // Into `window` (not owned), accelerated when possible. With the software renderer
    // (SDL_RENDER_DRIVER=software, or no accelerated one) the canvas is drawn as off-screen
    // and copied into the window's own pixels once a frame.
    static std::unique_ptr<SdlRenderer> ForWindow(SDL_Window* window, std::string* error);
    ~SdlRenderer() override;

    TextureId LoadTexture(const std::string& file) override;
    Vec2 TextureSize(TextureId id) const override;
    bool TextureOpaque(TextureId id) const override;
    void BeginFrame(Color clear) override;
    void DrawTexture(TextureId id, Rect src, Rect dst, Color tint, bool flipX) override;
    void FillRect(Rect dst, Color color) override;
    float MeasureText(std::string_view utf8, int fontSize, FontKind font) override;
    bool CanDrawCodePoint(char32_t codePoint) override;
    void DrawText(std::string_view utf8, int fontSize, FontKind font, Vec2 pos, Color color) override;
    void SetClip(Rect clip) override;
    void ClearClip() override;
    void EndFrame() override;
    bool CaptureFrame(const std::string& file) override;
    void ForgetCanvas() override { m_lastValid = false; }
    TextureId CreateTarget(int w, int h, bool opaque) override;
    void SetTarget(TextureId target) override;

    // The next present puts the whole canvas into the window (it was uncovered or resized).
    void PresentWhole() { m_presentWhole = true; }
    // True when the window's pixels show the canvas (software, a window of its size).
    bool WindowShowsCanvas() const;
    // The canvas rectangle inside the window (letterbox), window pixels.
    SDL_Rect CanvasInWindow() const;

private:
    SdlRenderer() = default;
    static std::unique_ptr<SdlRenderer> SoftwareWindow(SDL_Window* window, std::string* error);
    void PresentCanvas();
    // True when a draw of `pixels` from `s` into `d` is blended by BlendPicture.
    bool BlendsItself(const SDL_Surface* pixels, SDL_Rect s, SDL_Rect d, Color tint) const;
    // A see-through fill straight into the off-screen canvas.
    void BlendIntoCanvas(SDL_Rect d, Color color);
    // The canvas pixels a draw may write now: the clip, and the damage being redrawn.
    SDL_Rect WriteArea() const;
    // Keeps a draw onto the software canvas until EndFrame (false: draw it now).
    bool Record(CanvasDraw&& c);
    void DrawPictureNow(std::size_t i, SDL_Rect s, SDL_Rect d, Color tint, bool flipX);
    void FillNow(SDL_Rect d, Color color);
    void DrawTextNow(std::string_view utf8, int fontSize, FontKind font, SDL_Rect d, Color color);
    void Replay(const CanvasDraw& c, const SDL_Rect* damage);
    // Draws the kept draws: where they differ from the last frame's, or all of them.
    void Compose();
    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr;      // off-screen target
    SDL_Texture* m_target = nullptr;       // window mode target (accelerated)
    SDL_Surface* m_presentedTo = nullptr;  // the window surface whose bars are painted
    SDL_Point m_presentedSize{};
    // What the window does not show yet: the rects redrawn since the last present, or all.
    std::vector<SDL_Rect> m_unpresented;
    bool m_presentWhole = true;
    int m_partialPresents = 0;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<SdlFonts> m_fonts;
    std::vector<SDL_Texture*> m_textures;
    // Per texture: 1 every pixel is opaque, so a draw at full strength copies instead of
    // blending; 0 a picture with see-through pixels; -1 a target (keeps its own blend mode).
    std::vector<signed char> m_opaque;
    // Per texture: its pixels, kept for the canvas's own blending (nullptr: SDL blends).
    std::vector<SDL_Surface*> m_pixels;
    std::vector<std::uint32_t> m_versions;  // per texture: how often it was drawn into
    std::vector<bool> m_usedInFrame;        // per texture: drawn on the canvas this frame
    // The software canvas's frame: its draws, the last frame's, and whether the canvas
    // still shows the last frame.
    bool m_recording = false;
    std::vector<CanvasDraw> m_draws, m_lastDraws;
    bool m_lastValid = false;
    SDL_Rect m_damage{};
    bool m_hasDamage = false;
    TextureId m_drawTarget = 0;  // 0: the canvas
    SDL_Rect m_clip{};
    bool m_hasClip = false;
};

#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Renderer.h"

// Fonts by kind and size, and a cache of rendered text textures (white; tinted when drawn)
// and widths, so that a text is rendered once and not every frame.
class SdlFonts {
public:
    explicit SdlFonts(SDL_Renderer* renderer);
    ~SdlFonts();

    float Measure(std::string_view utf8, int size, FontKind kind);
    // True when the smooth or the pixel font has a glyph for `codePoint`; without either
    // font file, the rule of the null renderer (the basic plane).
    bool CanDraw(char32_t codePoint);
    // The texture of one line (nullptr for empty text or no font); *w, *h its size;
    // *pixels (when asked for) the same picture as a surface.
    SDL_Texture* Texture(std::string_view utf8, int size, FontKind kind, int* w, int* h,
                         SDL_Surface** pixels = nullptr);

private:
    TTF_Font* Font(int size, FontKind kind, std::string_view text);
    TTF_Font* Open(int kind, int size);
    struct Entry {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;
        int w = 0, h = 0;
    };
    SDL_Renderer* m_renderer;
    std::map<std::pair<int, int>, TTF_Font*> m_fonts;  // (kind, size)
    std::map<std::string, Entry, std::less<>> m_textures;
    std::map<std::string, float, std::less<>> m_widths;
    bool m_warned = false;
};

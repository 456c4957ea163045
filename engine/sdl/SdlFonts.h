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
    // The texture of one line (nullptr for empty text or no font); *w, *h its size;
    // *pixels (when asked for) the same picture as a surface.
    SDL_Texture* Texture(std::string_view utf8, int size, FontKind kind, int* w, int* h,
                         SDL_Surface** pixels = nullptr);

private:
    TTF_Font* Font(int size, FontKind kind, std::string_view text);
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

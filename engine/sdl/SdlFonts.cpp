/*
 * Picks a font for each text, measures it and renders it to a white texture, keeping the results
 * so that a repeated text costs one map lookup. Measure and Texture build the same key, look in
 * their own cache and on a miss go through Font, which chooses the smooth or the pixel font, to
 * Open, which loads each font and size once. Because both choose through Font, a measured width
 * belongs to the font the text is drawn with. The textures belong to the renderer passed in, so
 * this object must be destroyed before that renderer.
 */
#include "engine/sdl/SdlFonts.h"

#include "engine/Log.h"
#include "engine/NullRenderer.h"

namespace {
constexpr const char* kSmoothFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr const char* kPixelFont = "/usr/share/fonts/opentype/unifont/unifont.otf";
constexpr std::size_t kMaxCachedTexts = 768;

// The text comes last, so colons inside it cannot make two keys equal: kind 1, size 16 and "a:b"
// give "1:16:a:b".
std::string Key(std::string_view s, int size, int kind) {
    std::string k = std::to_string(kind) + ":" + std::to_string(size) + ":";
    k += s;
    return k;
}

// True when the smooth font lacks a code point of the text (e.g. U+301C): the pixel font
// has the whole basic plane.
bool SmoothLacksGlyph(TTF_Font* font, std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = c;
        std::size_t n = 1;
        // The lead byte sets the length and each later byte adds six bits: E3 80 9C gives 0x3000 |
        // 0 | 0x1C = 0x301C. The index checks keep a sequence cut off at the end of the text from
        // being read past it.
        if (c >= 0xF0 && i + 3 < s.size()) {
            cp = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) |
                 (s[i + 3] & 0x3Fu);
            n = 4;
        } else if (c >= 0xE0 && i + 2 < s.size()) {
            cp = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
            n = 3;
        } else if (c >= 0xC0 && i + 1 < s.size()) {
            cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            n = 2;
        }
        if (cp >= 0x80 && !TTF_GlyphIsProvided32(font, cp)) return true;
        i += n;
    }
    return false;
}
}  // namespace

SdlFonts::SdlFonts(SDL_Renderer* renderer) : m_renderer(renderer) {}

SdlFonts::~SdlFonts() {
    for (auto& [k, e] : m_textures) {
        SDL_DestroyTexture(e.texture);
        SDL_FreeSurface(e.pixels);
    }
    for (auto& [k, f] : m_fonts) TTF_CloseFont(f);
}

TTF_Font* SdlFonts::Open(int k, int size) {
    auto key = std::make_pair(k, size);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(k == 0 ? kSmoothFont : kPixelFont, size);
    if (!f && !m_warned) {
        m_warned = true;
        Log::Warn("font {} cannot be opened: {}", k == 0 ? kSmoothFont : kPixelFont, TTF_GetError());
    }
    // A failed open is stored as null too, so the same font and size is not tried again.
    m_fonts[key] = f;
    return f;
}

bool SdlFonts::CanDraw(char32_t codePoint) {
    // Glyph coverage does not depend on the size: ask the fonts at the size texts use most.
    TTF_Font* smooth = Open(0, 16);
    TTF_Font* pixel = Open(1, 16);
    if (!smooth && !pixel) return BasicPlaneGlyph(codePoint);
    const auto cp = static_cast<Uint32>(codePoint);
    return (smooth && TTF_GlyphIsProvided32(smooth, cp)) || (pixel && TTF_GlyphIsProvided32(pixel, cp));
}

TTF_Font* SdlFonts::Font(int size, FontKind kind, std::string_view text) {
    auto open = [&](int k) { return Open(k, size); };
    if (kind == FontKind::Smooth) {
        TTF_Font* f = open(0);
        // One missing character sends the whole text to the pixel font, so a line never mixes two
        // fonts; if the pixel font cannot be opened, the smooth one is used after all.
        if (f && (text.empty() || !SmoothLacksGlyph(f, text))) return f;
        if (TTF_Font* p = open(1)) return p;
        return f;
    }
    TTF_Font* p = open(1);
    return p ? p : open(0);
}

float SdlFonts::Measure(std::string_view utf8, int size, FontKind kind) {
    if (utf8.empty()) return 0;
    const std::string key = Key(utf8, size, static_cast<int>(kind));
    if (auto it = m_widths.find(key); it != m_widths.end()) return it->second;
    TTF_Font* f = Font(size, kind, utf8);
    int w = 0, h = 0;
    if (f) TTF_SizeUTF8(f, std::string(utf8).c_str(), &w, &h);
    if (m_widths.size() > 20000) m_widths.clear();
    m_widths.emplace(key, static_cast<float>(w));
    return static_cast<float>(w);
}

SDL_Texture* SdlFonts::Texture(std::string_view utf8, int size, FontKind kind, int* w, int* h,
                               SDL_Surface** pixels) {
    if (utf8.empty()) return nullptr;
    const std::string key = Key(utf8, size, static_cast<int>(kind));
    if (auto it = m_textures.find(key); it != m_textures.end()) {
        *w = it->second.w;
        *h = it->second.h;
        if (pixels) *pixels = it->second.pixels;
        return it->second.texture;
    }
    TTF_Font* f = Font(size, kind, utf8);
    if (!f) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, std::string(utf8).c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(m_renderer, s);
    Entry e{t, s, s->w, s->h};
    // The cache is emptied before the new entry goes in, so the texture returned below survives.
    // Pointers handed out earlier do not, so a caller must not keep one across calls.
    if (m_textures.size() >= kMaxCachedTexts) {
        for (auto& [k, old] : m_textures) {
            SDL_DestroyTexture(old.texture);
            SDL_FreeSurface(old.pixels);
        }
        m_textures.clear();
    }
    m_textures.emplace(key, e);
    *w = e.w;
    *h = e.h;
    if (pixels) *pixels = e.pixels;
    return t;
}

#include "engine/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/CanvasFit.h"
#include "engine/Log.h"
#include "engine/sdl/FrameDamage.h"

namespace {
constexpr int kW = 540;
constexpr int kH = 960;

// Floors both edges and takes the size from them, so that touching rects leave no gap: x 10.5 with
// width 10 covers 10 to 20, and the next one at 20.5 starts at 20. A plain cast would round
// negative positions towards zero instead.
SDL_Rect ToSdl(Rect r) {
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::floor(r.x + r.w)), y1 = static_cast<int>(std::floor(r.y + r.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void EnsureImage() {
    static bool done = false;  // stateless: the image library's one start
    if (!done) {
        done = true;
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
            Log::Warn("PNG support missing: {}", IMG_GetError());
    }
}

// A see-through colour over a row of ARGB8888 pixels, as SDL's software renderer blends a
// fill: each channel (alpha too) becomes channel * (255 - a) / 255 + colour * a / 255,
// each quotient rounded down. For x <= 65025, x / 255 is (x + 1 + (x >> 8)) >> 8.
void BlendRow(std::uint32_t* row, int n, Color c) {
    const std::uint32_t a = c.a, inv = 255 - a;
    const std::uint32_t r = c.r * a / 255, g = c.g * a / 255, b = c.b * a / 255;
    int x = 0;
#ifdef __SSE2__
    const __m128i vinv = _mm_set1_epi16(static_cast<short>(inv));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i zero = _mm_setzero_si128();
    // Two pixels of 16-bit lanes, blue lowest as ARGB8888 lies in memory.
    const __m128i add = _mm_set_epi16(static_cast<short>(a), static_cast<short>(r), static_cast<short>(g),
                                      static_cast<short>(b), static_cast<short>(a), static_cast<short>(r),
                                      static_cast<short>(g), static_cast<short>(b));
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), vinv);
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), vinv);
        lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, one), _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, one), _mm_srli_epi16(hi, 8)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                         _mm_packus_epi16(_mm_add_epi16(lo, add), _mm_add_epi16(hi, add)));
    }
#endif
    for (; x < n; ++x) {
        const std::uint32_t p = row[x];
        const std::uint32_t pa = (p >> 24) * inv / 255 + a;
        const std::uint32_t pr = ((p >> 16) & 255) * inv / 255 + r;
        const std::uint32_t pg = ((p >> 8) & 255) * inv / 255 + g;
        const std::uint32_t pb = (p & 255) * inv / 255 + b;
        row[x] = (pa << 24) | (pr << 16) | (pg << 8) | pb;
    }
}

// A picture blended into the ARGB8888 canvas, scaled (nearest pixel) and tinted, as SDL's
// generic blitter does it: the sample of destination pixel i is source pixel
// (inc / 2 + i * inc) >> 16 with inc = (source size << 16) / destination size; the tint
// multiplies the colour and alpha, the colour is multiplied by its alpha, and each
// channel becomes channel * (255 - a) / 255 + source, every quotient rounded down.
// `swapRB`: the source is ABGR8888 (red lowest), else ARGB8888.
// Only the pixels inside `clip` are written; the others are sampled as if they were.
void BlendPicture(const SDL_Surface* src, SDL_Rect s, SDL_Surface* dst, SDL_Rect d, SDL_Rect clip, Color tint,
                  bool swapRB) {
    const std::uint32_t incy = (static_cast<std::uint32_t>(s.h) << 16) / static_cast<std::uint32_t>(d.h);
    const std::uint32_t incx = (static_cast<std::uint32_t>(s.w) << 16) / static_cast<std::uint32_t>(d.w);
    std::vector<int> columns(static_cast<std::size_t>(d.w));
    std::uint32_t posx = incx / 2;
    for (int x = 0; x < d.w; ++x, posx += incx)
        columns[static_cast<std::size_t>(x)] = s.x + static_cast<int>(posx >> 16);
    auto load = [swapRB](std::uint32_t p) {
        return swapRB ? (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16) : p;
    };
    const int x0 = std::max(0, clip.x - d.x), x1 = std::min(d.w, clip.x + clip.w - d.x);
    const int y0 = std::max(0, clip.y - d.y), y1 = std::min(d.h, clip.y + clip.h - d.y);
    if (x0 >= x1 || y0 >= y1) return;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i full = _mm_set1_epi16(255);
    // Lanes per pixel: blue, green, red, alpha.
    const __m128i mod = _mm_set_epi16(tint.a, tint.r, tint.g, tint.b, tint.a, tint.r, tint.g, tint.b);
    const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    auto div255 = [one](__m128i x) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    auto blend = [&](__m128i sp, __m128i dp) {
        sp = div255(_mm_mullo_epi16(sp, mod));
        // Each pixel's alpha in its four lanes; 255 in the alpha lane keeps the alpha.
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xFF), 0xFF);
        sp = div255(_mm_mullo_epi16(
            sp, _mm_or_si128(_mm_andnot_si128(alphaLane, a), _mm_and_si128(alphaLane, full))));
        return _mm_add_epi16(div255(_mm_mullo_epi16(dp, _mm_sub_epi16(full, a))), sp);
    };
#endif
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t posy = incy / 2 + static_cast<std::uint32_t>(y) * incy;
        const auto* srow = reinterpret_cast<const std::uint32_t*>(
            static_cast<const Uint8*>(src->pixels) +
            static_cast<std::ptrdiff_t>(s.y + static_cast<int>(posy >> 16)) * src->pitch);
        auto* drow = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(dst->pixels) +
                                                      static_cast<std::ptrdiff_t>(d.y + y) * dst->pitch) +
                     d.x;
        int x = x0;
#ifdef __SSE2__
        for (; x + 4 <= x1; x += 4) {
            const int* c = &columns[static_cast<std::size_t>(x)];
            const __m128i sp =
                _mm_set_epi32(static_cast<int>(load(srow[c[3]])), static_cast<int>(load(srow[c[2]])),
                              static_cast<int>(load(srow[c[1]])), static_cast<int>(load(srow[c[0]])));
            const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(drow + x));
            const __m128i lo = blend(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero));
            const __m128i hi = blend(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(drow + x), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < x1; ++x) {
            const std::uint32_t sp = load(srow[columns[static_cast<std::size_t>(x)]]);
            std::uint32_t sa = (sp >> 24) * tint.a / 255;
            std::uint32_t sr = ((sp >> 16) & 255) * tint.r / 255, sg = ((sp >> 8) & 255) * tint.g / 255,
                          sb = (sp & 255) * tint.b / 255;
            sr = sr * sa / 255;
            sg = sg * sa / 255;
            sb = sb * sa / 255;
            const std::uint32_t dp = drow[x], inv = 255 - sa;
            const std::uint32_t da = (dp >> 24) * inv / 255 + sa, dr = ((dp >> 16) & 255) * inv / 255 + sr,
                                dg = ((dp >> 8) & 255) * inv / 255 + sg, db = (dp & 255) * inv / 255 + sb;
            drow[x] = (da << 24) | (dr << 16) | (dg << 8) | db;
        }
    }
}

void EnsureTtf() {
    if (!TTF_WasInit() && TTF_Init() != 0) Log::Warn("text cannot be drawn: {}", TTF_GetError());
}
}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::Offscreen(std::string* error) {
    EnsureImage();
    EnsureTtf();
    auto r = std::unique_ptr<SdlRenderer>(new SdlRenderer());
    r->m_surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    // On an early return the destructor frees what was made so far, as it tests each handle.
    if (!r->m_surface) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    r->m_renderer = SDL_CreateSoftwareRenderer(r->m_surface);
    if (!r->m_renderer) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r->m_renderer, SDL_BLENDMODE_BLEND);
    r->m_fonts = std::make_unique<SdlFonts>(r->m_renderer);
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::ForWindow(SDL_Window* window, std::string* error) {
    EnsureImage();
    EnsureTtf();
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked && SDL_strcasecmp(asked, "software") == 0) return SoftwareWindow(window, error);
    auto r = std::unique_ptr<SdlRenderer>(new SdlRenderer());
    r->m_window = window;
    r->m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!r->m_renderer) return SoftwareWindow(window, error);
    r->m_target =
        SDL_CreateTexture(r->m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
    if (!r->m_target) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r->m_renderer, SDL_BLENDMODE_BLEND);
    r->m_fonts = std::make_unique<SdlFonts>(r->m_renderer);
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::SoftwareWindow(SDL_Window* window, std::string* error) {
    // The window's own pixels, put on the screen by the video driver; without the hint SDL
    // makes them a texture of an accelerated renderer, which on a machine without a GPU is
    // a software rasteriser drawing one more canvas per frame. A player's own setting of
    // the variable still wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window)) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    auto r = Offscreen(error);
    if (!r) return nullptr;
    r->m_window = window;
    // The canvas is copied as it is, its alpha channel included.
    SDL_SetSurfaceBlendMode(r->m_surface, SDL_BLENDMODE_NONE);
    return r;
}

SdlRenderer::~SdlRenderer() {
    m_fonts.reset();
    for (SDL_Texture* t : m_textures) SDL_DestroyTexture(t);
    for (SDL_Surface* p : m_pixels) SDL_FreeSurface(p);
    if (m_target) SDL_DestroyTexture(m_target);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
}

namespace {
// True when no pixel of the picture lets what is behind it show through.
// A 32-bit picture with alpha in one of the two byte orders BlendPicture reads.
bool Blendable(const SDL_Surface* s) {
    return s->format->format == SDL_PIXELFORMAT_ABGR8888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
}

// True when no pixel of the picture lets what is behind it show through.
bool AllOpaque(SDL_Surface* s) {
    if (!s->format->Amask) return true;
    // RGBA32 has the bytes in the order R, G, B, A on every platform, so alpha is the fourth byte
    // of a pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    // A failed conversion counts as see-through: the picture is then blended, which costs time but
    // draws correctly.
    if (!rgba) return false;
    bool opaque = true;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h && opaque; ++y) {
        // Rows are found by pitch, as a row may be padded beyond width * 4 bytes.
        const auto* row =
            static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return opaque;
}
}  // namespace

TextureId SdlRenderer::LoadTexture(const std::string& file) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return 0;
    const bool opaque = AllOpaque(s);
    // An opaque picture in the canvas's own format is copied row by row, without a
    // conversion of every pixel (a lossless change, so it looks the same). A picture
    // with see-through pixels keeps its format, and so the blending it has always had.
    if (opaque && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        if (SDL_Surface* same = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
            SDL_FreeSurface(s);
            s = same;
        }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(m_renderer, s);
    if (!t) {
        SDL_FreeSurface(s);
        return 0;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    m_textures.push_back(t);
    m_opaque.push_back(opaque ? 1 : 0);
    // The pixels stay for the canvas's own blending (see DrawTexture).
    if (!m_surface || !Blendable(s)) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    m_pixels.push_back(s);
    m_versions.push_back(0);
    m_usedInFrame.push_back(false);
    return static_cast<TextureId>(m_textures.size());
}

Vec2 SdlRenderer::TextureSize(TextureId id) const {
    if (id <= 0 || static_cast<std::size_t>(id) > m_textures.size()) return {};
    int w = 0, h = 0;
    SDL_QueryTexture(m_textures[static_cast<std::size_t>(id) - 1], nullptr, nullptr, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

bool SdlRenderer::TextureOpaque(TextureId id) const {
    return id > 0 && static_cast<std::size_t>(id) <= m_opaque.size() &&
           m_opaque[static_cast<std::size_t>(id) - 1] == 1;
}

void SdlRenderer::BeginFrame(Color clear) {
    if (m_target) SDL_SetRenderTarget(m_renderer, m_target);
    if (m_surface) {
        // The software canvas keeps its pixels: the frame's draws are kept until EndFrame,
        // which redraws only where they differ from the last frame's.
        m_recording = true;
        m_draws.clear();
        std::fill(m_usedInFrame.begin(), m_usedInFrame.end(), false);
        if (clear.a != 0)
            FillRect({0, 0, static_cast<float>(kW), static_cast<float>(kH)},
                     {clear.r, clear.g, clear.b, 255});
        return;
    }
    if (clear.a == 0) return;
    SDL_SetRenderDrawColor(m_renderer, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(m_renderer);
}

bool SdlRenderer::BlendsItself(const SDL_Surface* pixels, SDL_Rect s, SDL_Rect d, Color tint) const {
    // Only what SDL draws through its generic blitter, whose pixels BlendPicture gives:
    // a blended picture that is scaled or tinted, into the canvas, inside it and the clip.
    if (!pixels || !m_surface || m_drawTarget != 0) return false;
    if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) return false;
    if (s.w == d.w && s.h == d.h && tint == Color::White()) return false;
    if (s.x < 0 || s.y < 0 || s.x + s.w > pixels->w || s.y + s.h > pixels->h) return false;
    SDL_Rect area{0, 0, m_surface->w, m_surface->h};
    if (m_hasClip && !SDL_IntersectRect(&area, &m_clip, &area)) return false;
    return d.x >= area.x && d.y >= area.y && d.x + d.w <= area.x + area.w && d.y + d.h <= area.y + area.h;
}

SDL_Rect SdlRenderer::WriteArea() const {
    SDL_Rect area{0, 0, m_surface->w, m_surface->h};
    if (m_hasClip && !SDL_IntersectRect(&area, &m_clip, &area)) return {};
    if (m_hasDamage && !SDL_IntersectRect(&area, &m_damage, &area)) return {};
    return area;
}

bool SdlRenderer::Record(CanvasDraw&& c) {
    if (!m_recording || m_drawTarget != 0) {
        // Drawn at once; a canvas drawn outside a recorded frame is redrawn whole next time.
        if (m_surface && m_drawTarget == 0) {
            m_lastValid = false;
            m_presentWhole = true;
        }
        return false;
    }
    c.hasClip = m_hasClip;
    c.clip = m_clip;
    SDL_Rect area{0, 0, kW, kH};
    if (m_hasClip && !SDL_IntersectRect(&area, &m_clip, &area)) area = {};
    if (!SDL_IntersectRect(&c.d, &area, &c.bounds)) c.bounds = {};
    c.Seal();
    if (c.kind == CanvasDraw::Kind::Picture && static_cast<std::size_t>(c.texture) <= m_usedInFrame.size())
        m_usedInFrame[static_cast<std::size_t>(c.texture) - 1] = true;
    m_draws.push_back(std::move(c));
    return true;
}

void SdlRenderer::DrawTexture(TextureId id, Rect src, Rect dst, Color tint, bool flipX) {
    if (id <= 0 || static_cast<std::size_t>(id) > m_textures.size()) return;
    const std::size_t i = static_cast<std::size_t>(id) - 1;
    const SDL_Rect s = ToSdl(src);
    const SDL_Rect d = ToSdl(dst);
    if (m_recording && m_drawTarget == 0) {
        CanvasDraw c;
        c.kind = CanvasDraw::Kind::Picture;
        c.d = d;
        c.s = s;
        c.color = tint;
        c.texture = id;
        c.version = m_versions[i];
        c.flipX = flipX;
        // SDL's scaled and flipped copies sample differently under another clip.
        const bool scaled = s.w != d.w || s.h != d.h;
        c.whole =
            flipX ||
            (scaled && !(m_opaque[i] == 0 || tint.a < 255 ? BlendsItself(m_pixels[i], s, d, tint) : false));
        if (Record(std::move(c))) return;
    } else {
        Record({});
    }
    DrawPictureNow(i, s, d, tint, flipX);
}

void SdlRenderer::DrawPictureNow(std::size_t i, SDL_Rect s, SDL_Rect d, Color tint, bool flipX) {
    SDL_Texture* t = m_textures[i];
    // An opaque picture drawn at full strength is a copy: no blending, whole rows at once.
    const bool copy = m_opaque[i] == 1 && tint.a == 255;
    if (!copy && !flipX && m_opaque[i] >= 0 && BlendsItself(m_pixels[i], s, d, tint)) {
        if (tint.a == 0) return;
        SDL_RenderFlush(m_renderer);
        BlendPicture(m_pixels[i], s, m_surface, d, WriteArea(), tint,
                     m_pixels[i]->format->format == SDL_PIXELFORMAT_ABGR8888);
        return;
    }
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, tint.a);
    if (m_opaque[i] >= 0) SDL_SetTextureBlendMode(t, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (flipX)
        SDL_RenderCopyEx(m_renderer, t, &s, &d, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
    else
        SDL_RenderCopy(m_renderer, t, &s, &d);
}

void SdlRenderer::FillRect(Rect dst, Color color) {
    if (color.a == 0) return;
    const SDL_Rect d = ToSdl(dst);
    CanvasDraw c;
    c.kind = CanvasDraw::Kind::Fill;
    c.d = d;
    c.color = color;
    if (Record(std::move(c))) return;
    FillNow(d, color);
}

void SdlRenderer::FillNow(SDL_Rect d, Color color) {
    if (color.a < 255 && m_surface && m_drawTarget == 0) {
        BlendIntoCanvas(d, color);
        return;
    }
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    // An opaque fill needs no blending; the software renderer then writes whole rows at once.
    if (color.a == 255) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(m_renderer, &d);
    if (color.a == 255) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::BlendIntoCanvas(SDL_Rect d, Color color) {
    // The software renderer blends a fill one pixel and channel at a time; BlendRow gives
    // the same pixels several at once.
    const SDL_Rect area = WriteArea();
    if (!SDL_IntersectRect(&d, &area, &d)) return;
    SDL_RenderFlush(m_renderer);
    for (int y = d.y; y < d.y + d.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(m_surface->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * m_surface->pitch);
        BlendRow(row + d.x, d.w, color);
    }
}

float SdlRenderer::MeasureText(std::string_view utf8, int fontSize, FontKind font) {
    return m_fonts->Measure(utf8, fontSize, font);
}

bool SdlRenderer::CanDrawCodePoint(char32_t codePoint) {
    return m_fonts->CanDraw(codePoint);
}

void SdlRenderer::DrawText(std::string_view utf8, int fontSize, FontKind font, Vec2 pos, Color color) {
    int w = 0, h = 0;
    SDL_Texture* t = m_fonts->Texture(utf8, fontSize, font, &w, &h);
    if (!t) return;
    const SDL_Rect d{static_cast<int>(std::lround(pos.x)), static_cast<int>(std::lround(pos.y)), w, h};
    CanvasDraw c;
    c.kind = CanvasDraw::Kind::Text;
    c.d = d;
    c.color = color;
    c.text = utf8;
    c.fontSize = fontSize;
    c.font = font;
    if (Record(std::move(c))) return;
    DrawTextNow(utf8, fontSize, font, d, color);
}

void SdlRenderer::DrawTextNow(std::string_view utf8, int fontSize, FontKind font, SDL_Rect d, Color color) {
    int w = 0, h = 0;
    SDL_Surface* pixels = nullptr;
    SDL_Texture* t = m_fonts->Texture(utf8, fontSize, font, &w, &h, m_surface ? &pixels : nullptr);
    if (!t) return;
    if (pixels && BlendsItself(pixels, {0, 0, w, h}, d, color)) {
        if (color.a == 0) return;
        SDL_RenderFlush(m_renderer);
        BlendPicture(pixels, {0, 0, w, h}, m_surface, d, WriteArea(), color,
                     pixels->format->format == SDL_PIXELFORMAT_ABGR8888);
        return;
    }
    SDL_SetTextureColorMod(t, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t, color.a);
    SDL_RenderCopy(m_renderer, t, nullptr, &d);
}

void SdlRenderer::SetClip(Rect clip) {
    const SDL_Rect c = ToSdl(clip);
    // SDL keeps the canvas's clip while a target is drawn into, and restores it after.
    if (m_drawTarget == 0) {
        m_clip = c;
        m_hasClip = true;
    }
    SDL_RenderSetClipRect(m_renderer, &c);
}

void SdlRenderer::ClearClip() {
    if (m_drawTarget == 0) m_hasClip = false;
    SDL_RenderSetClipRect(m_renderer, nullptr);
}

SDL_Rect SdlRenderer::CanvasInWindow() const {
    int ww = kW, wh = kH;
    if (m_window && m_surface) {
        SDL_GetWindowSizeInPixels(m_window, &ww, &wh);
    } else if (m_window) {
        SDL_GetRendererOutputSize(m_renderer, &ww, &wh);
    }
    const CanvasFit::Placement p = CanvasFit::Place(ww, wh);
    return {p.x, p.y, p.w, p.h};
}

void SdlRenderer::Replay(const CanvasDraw& c, const SDL_Rect* damage) {
    m_hasClip = c.hasClip;
    m_clip = c.clip;
    m_hasDamage = damage != nullptr;
    if (damage) m_damage = *damage;
    SDL_Rect sdlClip{0, 0, kW, kH};
    if (c.hasClip) sdlClip = c.clip;
    if (damage && !SDL_IntersectRect(&sdlClip, damage, &sdlClip)) return;
    if (c.hasClip || damage) {
        SDL_RenderSetClipRect(m_renderer, &sdlClip);
    } else {
        SDL_RenderSetClipRect(m_renderer, nullptr);
    }
    switch (c.kind) {
        case CanvasDraw::Kind::Fill:
            FillNow(c.d, c.color);
            break;
        case CanvasDraw::Kind::Picture:
            DrawPictureNow(static_cast<std::size_t>(c.texture) - 1, c.s, c.d, c.color, c.flipX);
            break;
        case CanvasDraw::Kind::Text:
            DrawTextNow(c.text, c.fontSize, c.font, c.d, c.color);
            break;
    }
}

void SdlRenderer::Compose() {
    if (!m_recording) return;
    m_recording = false;
    const bool keepClip = m_hasClip;
    const SDL_Rect clip = m_clip;
    std::vector<SDL_Rect> damage;
    if (m_lastValid && FrameDamage::Compute(m_lastDraws, m_draws, kW, kH, damage)) {
        for (const SDL_Rect& area : damage) {
            for (const CanvasDraw& c : m_draws) {
                if (SDL_HasIntersection(&c.bounds, &area)) Replay(c, &area);
            }
        }
        if (m_window) m_unpresented.insert(m_unpresented.end(), damage.begin(), damage.end());
    } else {
        for (const CanvasDraw& c : m_draws) Replay(c, nullptr);
        m_presentWhole = true;
    }
    m_hasDamage = false;
    m_hasClip = keepClip;
    m_clip = clip;
    SDL_RenderSetClipRect(m_renderer, m_hasClip ? &m_clip : nullptr);
    m_lastDraws.swap(m_draws);
    m_draws.clear();
    m_lastValid = true;
}

void SdlRenderer::EndFrame() {
    Compose();
    if (m_window && m_surface) {
        PresentCanvas();
        return;
    }
    if (!m_target) return;  // the off-screen surface holds the frame
    SDL_SetRenderTarget(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    const SDL_Rect dst = CanvasInWindow();
    SDL_RenderCopy(m_renderer, m_target, nullptr, &dst);
    SDL_RenderPresent(m_renderer);
}

void SdlRenderer::PresentCanvas() {
    SDL_RenderFlush(m_renderer);
    SDL_Surface* window = SDL_GetWindowSurface(m_window);
    if (!window) return;
    SDL_Rect dst = CanvasInWindow();
    // The bars beside a letterboxed canvas, once per window surface (a new one after a resize).
    if (window != m_presentedTo || window->w != m_presentedSize.x || window->h != m_presentedSize.y) {
        SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
        m_presentedTo = window;
        m_presentedSize = {window->w, window->h};
        m_presentWhole = true;
    }
    // The one copy of the canvas a frame: into the window's pixels, scaled only when the
    // window is not the canvas's size. A window the canvas's size that shows the last frame
    // takes only what changed (and the whole canvas once a second all the same).
    const bool oneToOne = dst.w == kW && dst.h == kH;
    if (!oneToOne || m_presentWhole || ++m_partialPresents >= 30) {
        if (oneToOne) {
            SDL_BlitSurface(m_surface, nullptr, window, &dst);
        } else {
            SDL_BlitScaled(m_surface, nullptr, window, &dst);
        }
        SDL_UpdateWindowSurface(m_window);
        m_partialPresents = 0;
    } else if (!m_unpresented.empty()) {
        for (SDL_Rect& r : m_unpresented) {
            SDL_Rect to{dst.x + r.x, dst.y + r.y, r.w, r.h};
            SDL_BlitSurface(m_surface, &r, window, &to);
            r = to;
        }
        SDL_UpdateWindowSurfaceRects(m_window, m_unpresented.data(), static_cast<int>(m_unpresented.size()));
    }
    m_unpresented.clear();
    m_presentWhole = false;
}

bool SdlRenderer::WindowShowsCanvas() const {
    if (!m_window || !m_surface) return false;
    SDL_Surface* window = SDL_GetWindowSurface(m_window);
    const SDL_Rect dst = CanvasInWindow();
    if (!window || dst.w != kW || dst.h != kH) return false;
    for (int y = 0; y < kH; ++y) {
        const auto* canvas = reinterpret_cast<const std::uint32_t*>(
            static_cast<const Uint8*>(m_surface->pixels) + static_cast<std::ptrdiff_t>(y) * m_surface->pitch);
        for (int x = 0; x < kW; ++x) {
            const Uint8* shown = static_cast<const Uint8*>(window->pixels) +
                                 static_cast<std::ptrdiff_t>(dst.y + y) * window->pitch +
                                 static_cast<std::ptrdiff_t>(dst.x + x) * window->format->BytesPerPixel;
            Uint32 pixel = 0;
            SDL_memcpy(&pixel, shown, window->format->BytesPerPixel);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(pixel, window->format, &r, &g, &b);
            const std::uint32_t c = canvas[x];
            if (r != ((c >> 16) & 255) || g != ((c >> 8) & 255) || b != (c & 255)) return false;
        }
    }
    return true;
}

bool SdlRenderer::CaptureFrame(const std::string& file) {
    SDL_Surface* shot = nullptr;
    if (m_surface) {
        shot = SDL_ConvertSurfaceFormat(m_surface, SDL_PIXELFORMAT_ABGR8888, 0);
    } else {
        shot = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ABGR8888);
        if (shot) {
            // Reads the canvas texture and not the window, so the picture is 540 x 960 whatever
            // the window's size. The window is the target afterwards, so drawing to the canvas
            // must wait for BeginFrame or SetTarget to bind it again.
            SDL_SetRenderTarget(m_renderer, m_target);
            SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch);
            SDL_SetRenderTarget(m_renderer, nullptr);
        }
    }
    if (!shot) return false;
    const bool ok = IMG_SavePNG(shot, file.c_str()) == 0;
    if (!ok) Log::Warn("screenshot {} cannot be written: {}", file, IMG_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

TextureId SdlRenderer::CreateTarget(int w, int h, bool opaque) {
    SDL_Texture* t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return 0;
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    m_textures.push_back(t);
    m_opaque.push_back(-1);
    m_pixels.push_back(nullptr);
    m_versions.push_back(0);
    m_usedInFrame.push_back(false);
    return static_cast<TextureId>(m_textures.size());
}

void SdlRenderer::SetTarget(TextureId target) {
    if (target <= 0 || static_cast<std::size_t>(target) > m_textures.size()) {
        m_drawTarget = 0;
        SDL_SetRenderTarget(m_renderer, m_target);  // the canvas (nullptr off-screen: the surface)
        return;
    }
    const std::size_t i = static_cast<std::size_t>(target) - 1;
    if (m_recording && m_usedInFrame[i]) {
        // The canvas already shows this picture: it is drawn as it stands before it changes,
        // and the rest of the frame at once.
        Compose();
        m_lastValid = false;
    }
    ++m_versions[i];
    m_drawTarget = target;
    SDL_SetRenderTarget(m_renderer, m_textures[i]);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_RenderClear(m_renderer);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

/*
 * Paints a scrolling background from a cache of square textures looked up by chunk coordinates.
 * Draw first compares its inputs with those of the previous call and invalidates the cache when
 * they differ. Each chunk in view is then looked up with Find, and a miss goes through Take and
 * Fill before the texture is copied. Take chooses what to reuse by the m_frame stamps, so the
 * counter advances before a chunk is touched.
 */
#include "engine/TileChunks.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/TileLayer.h"

namespace {
// A plain cast would truncate toward zero: pixel -10 belongs to chunk -1, not chunk 0.
int FloorDiv(float v) {
    return static_cast<int>(std::floor(v / static_cast<float>(TileChunks::kSide)));
}
}  // namespace

TileChunks::Chunk* TileChunks::Find(int kx, int ky) {
    for (Chunk& c : m_chunks) {
        if (c.valid && c.kx == kx && c.ky == ky) return &c;
    }
    return nullptr;
}

TileChunks::Chunk* TileChunks::Take(Renderer& r, int kx, int ky) {
    Chunk* pick = nullptr;
    if (m_chunks.size() < kKept) {
        // Reserving the full capacity at once keeps Chunk pointers valid across later push_back
        // calls.
        m_chunks.reserve(kKept);
        const TextureId t = r.CreateTarget(kSide, kSide, true);
        if (t) {
            m_chunks.push_back({});
            pick = &m_chunks.back();
            pick->texture = t;
        }
    }
    if (!pick) {
        // Reached when the cache is full or no texture could be made. An invalid chunk beats a
        // valid one; among valid ones the smallest usedInFrame wins.
        for (Chunk& c : m_chunks) {
            if (c.usedInFrame == m_frame && c.valid) continue;
            if (!pick || !c.valid || (pick->valid && c.usedInFrame < pick->usedInFrame)) pick = &c;
        }
    }
    if (!pick) return nullptr;
    pick->kx = kx;
    pick->ky = ky;
    // Stays invalid until Fill has painted it, so Find cannot return old pixels under the new
    // coordinates.
    pick->valid = false;
    return pick;
}

void TileChunks::Fill(Renderer& r, Chunk& c, const std::vector<const TileLayer*>& layers, float ppu,
                      Color clear) {
    r.SetTarget(c.texture);
    const float side = static_cast<float>(kSide);
    r.FillRect({0, 0, side, side}, Color{clear.r, clear.g, clear.b, 255});
    const Rect area{static_cast<float>(c.kx) * side, static_cast<float>(c.ky) * side, side, side};
    for (const TileLayer* layer : layers) layer->DrawArea(r, ppu, area);
    r.SetTarget(0);
    c.valid = true;
    c.usedInFrame = m_frame;
    ++m_drawn;
}

bool TileChunks::Draw(Renderer& r, const std::vector<const TileLayer*>& layers, const Camera& cam,
                      std::uint64_t key) {
    if (m_noTargets) return false;
    ++m_frame;
    const float ppu = cam.PixelsPerUnit();
    // Layers are compared by pointer, so a change inside one must arrive through key. Only the
    // contents are dropped; the textures stay for reuse.
    if (layers != m_layers || key != m_key || ppu != m_ppu || !(cam.background == m_clear)) {
        for (Chunk& c : m_chunks) c.valid = false;
        m_layers = layers;
        m_key = key;
        m_ppu = ppu;
        m_clear = cam.background;
    }
    const Vec2 corner = TileLayer::CanvasCornerInWorldPixels(cam);
    // The -1 gives the last visible pixel; without it a view ending exactly on a chunk border
    // would ask for another column.
    const int kx0 = FloorDiv(corner.x), kx1 = FloorDiv(corner.x + kCanvasWidth - 1);
    const int ky0 = FloorDiv(corner.y), ky1 = FloorDiv(corner.y + kCanvasHeight - 1);
    const float side = static_cast<float>(kSide);
    for (int ky = ky0; ky <= ky1; ++ky) {
        for (int kx = kx0; kx <= kx1; ++kx) {
            Chunk* c = Find(kx, ky);
            if (!c) {
                c = Take(r, kx, ky);
                if (!c) {
                    // With no texture at all, later calls return at once; if some exist, the next
                    // frame tries again.
                    m_noTargets = m_chunks.empty();
                    return false;
                }
                Fill(r, *c, layers, ppu, m_clear);
            }
            c->usedInFrame = m_frame;
            const Rect full{0, 0, side, side};
            // With corner.x = -10, chunk -1 lands at -256 + 10 = -246.
            const Rect dst{static_cast<float>(kx) * side - corner.x, static_cast<float>(ky) * side - corner.y,
                           side, side};
            r.DrawTexture(c->texture, full, dst, Color::White(), false);
        }
    }
    // One chunk of the ring around the view ahead of need, so that walking on rarely meets
    // a frame that draws a whole row of chunks.
    for (int ky = ky0 - 1; ky <= ky1 + 1; ++ky) {
        for (int kx = kx0 - 1; kx <= kx1 + 1; ++kx) {
            if (ky >= ky0 && ky <= ky1 && kx >= kx0 && kx <= kx1) continue;
            if (Find(kx, ky)) continue;
            if (Chunk* c = Take(r, kx, ky)) Fill(r, *c, layers, ppu, m_clear);
            return true;
        }
    }
    return true;
}

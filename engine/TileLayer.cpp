/*
 * Holds a grid of tile ids and turns it into pictures and static walls. Both uses read cells
 * through GidAt, which counts rows from the top, while world y grows upward, so each flips the row
 * with m_height. Draw is DrawArea applied to the canvas rectangle; other callers can pass their
 * own rectangle and get matching pixels. The constructor's sort of the tilesets is what the lookup
 * in DrawArea relies on.
 */
#include "engine/TileLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"

namespace {
// Masking makes 0x80000005 read as tile 5, so flipped tiles count as the same tile and are drawn
// unflipped.
constexpr std::uint32_t kGidMask = 0x1FFFFFFFu;  // the top bits are Tiled's flip flags
}

TileLayer::TileLayer(std::string name, int width, int height, std::vector<std::uint32_t> gids,
                     std::vector<Tileset> tilesets)
    : GameObject(std::move(name)),
      m_width(width),
      m_height(height),
      m_gids(std::move(gids)),
      m_tilesets(std::move(tilesets)) {
    ++s_generation;
    // DrawArea takes the last tileset whose firstGid does not exceed the tile id, which is the
    // right one only in ascending order.
    std::sort(m_tilesets.begin(), m_tilesets.end(),
              [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; });
}

std::uint32_t TileLayer::GidAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    const auto i =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
    // An id list shorter than width * height reads as empty cells at its end.
    return i < m_gids.size() ? (m_gids[i] & kGidMask) : 0;
}

// Scans each row from the left and merges neighbouring wall cells into one body, even when their
// tile ids differ.
void TileLayer::MakeWalls(const std::set<std::uint32_t>& solidGids) {
    auto wall = [&](int x, int y) {
        const std::uint32_t g = GidAt(x, y);
        return g != 0 && (solidGids.empty() || solidGids.count(g) != 0);
    };
    for (int y = 0; y < m_height; ++y) {
        int x = 0;
        while (x < m_width) {
            if (!wall(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < m_width && wall(x, y)) ++x;
            BodyDef def;
            def.type = BodyType::Static;
            def.size = {static_cast<float>(x - start), 1.0f};
            // Offsets point at the body's centre. In a map 5 rows high, cells 3 to 5 of row 2 give
            // start 3, x 6, size 3 by 1 and offset (4.5, 2.5).
            def.offset = {static_cast<float>(start) + def.size.x * 0.5f,
                          static_cast<float>(m_height - y) - 0.5f};
            AddBody(def);
        }
    }
}

Vec2 TileLayer::CanvasCornerInWorldPixels(const Camera& cam) {
    const float ppu = cam.PixelsPerUnit();
    // Flooring before negating puts the world origin on a whole canvas pixel. With a half width of
    // 200, camera x 3.3 and 32 pixels per unit, 200 - 105.6 floors to 94 and the corner is -94.
    return {-std::floor(kCanvasWidth * 0.5f - cam.position.x * ppu),
            -std::floor(kCanvasHeight * 0.5f + cam.position.y * ppu)};
}

void TileLayer::Draw(Renderer& r) {
    const Camera& cam = Camera::Main();
    const float ppu = cam.PixelsPerUnit();
    const Vec2 corner = CanvasCornerInWorldPixels(cam);
    DrawArea(r, ppu, {corner.x, corner.y, kCanvasWidth, kCanvasHeight});
}

void TileLayer::DrawArea(Renderer& r, float ppu, Rect area) const {
    // The scale is a divisor below, so zero has to stop here.
    if (ppu <= 0) return;
    const Vec2 origin = Position();
    // Each cell is drawn one pixel larger than a cell (that hides seams at fractional
    // scales), so the cells left of and above the area reach into it too.
    const int x0 = std::max(0, static_cast<int>(std::floor(area.x / ppu - origin.x)) - 1);
    const int x1 = std::min(m_width - 1, static_cast<int>(std::ceil((area.x + area.w) / ppu - origin.x)) + 1);
    // World row wy (0 at the bottom) is file row m_height - 1 - wy; its top edge is at
    // world y origin.y + wy + 1.
    const int wy0 = std::max(0, static_cast<int>(std::floor(-(area.y + area.h) / ppu - origin.y)) - 1);
    const int wy1 = std::min(m_height - 1, static_cast<int>(std::ceil(-area.y / ppu - origin.y)) + 1);
    const float side = std::ceil(ppu) + 1;
    const auto alpha = static_cast<std::uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f);
    for (int wy = wy0; wy <= wy1; ++wy) {
        const int fy = m_height - 1 - wy;
        // The floor comes before area.y is subtracted, so a cell rounds the same way whichever
        // area it is drawn for.
        const float y = std::floor(-(origin.y + static_cast<float>(wy + 1)) * ppu) - area.y;
        if (y >= area.h || y + side <= 0) continue;
        for (int x = x0; x <= x1; ++x) {
            const std::uint32_t gid = GidAt(x, fy);
            if (!gid) continue;
            const float px = std::floor((origin.x + static_cast<float>(x)) * ppu) - area.x;
            if (px >= area.w || px + side <= 0) continue;
            // With firstGid values 1 and 101, tile 105 ends on the second tileset as local tile 4.
            // An id below the first firstGid finds none and is skipped.
            const Tileset* ts = nullptr;
            for (const auto& t : m_tilesets) {
                if (gid >= t.firstGid) ts = &t;
            }
            if (!ts) continue;
            const Rect dst{px, y, side, side};
            const int local = static_cast<int>(gid - ts->firstGid);
            if (ts->image.Valid() && ts->columns > 0) {
                const int cx = local % ts->columns, cy = local / ts->columns;
                // With 8 columns, 32-pixel tiles, margin 1 and spacing 2, local tile 10 is column
                // 2, row 1, so its source corner is (1 + 2 * 34, 1 + 34) = (69, 35).
                const Rect src{static_cast<float>(ts->margin + cx * (ts->tileWidth + ts->spacing)),
                               static_cast<float>(ts->margin + cy * (ts->tileHeight + ts->spacing)),
                               static_cast<float>(ts->tileWidth), static_cast<float>(ts->tileHeight)};
                r.DrawTexture(ts->image.texture, src, dst, Color{255, 255, 255, alpha}, false);
            } else {
                // No picture yet: a plain cell whose shade follows the tile id.
                const auto shade = static_cast<std::uint8_t>(60 + (local * 37) % 120);
                r.FillRect(dst, Color{shade, static_cast<std::uint8_t>(shade + 20), shade, alpha});
            }
        }
    }
}

/*
 * Holds a grid of tile ids stored row by row from the top, draws the cells the camera sees and
 * builds static bodies for walls. Drawing and wall building both read cells through GidAt, which
 * strips the flag bits and answers 0 for anything outside the grid. Both also flip the row number,
 * because the stored rows run downward while world y runs upward. Draw depends on the tileset
 * order that the constructor sets up.
 */
#include "engine/TileLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"

namespace {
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
    // Draw takes the last tileset whose firstGid is not above the cell's id, which is the right
    // one only in ascending order. With firstGid 1 and 101, id 150 matches both and ends up with
    // the second.
    std::sort(m_tilesets.begin(), m_tilesets.end(),
              [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; });
}

std::uint32_t TileLayer::GidAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    const auto i =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
    // An id list shorter than width times height reads as empty cells at its end.
    return i < m_gids.size() ? (m_gids[i] & kGidMask) : 0;
}

// Each horizontal run becomes one body instead of one per cell; runs in neighbouring rows are not
// merged. The offset is the centre of the run: in a layer 10 rows high, cells 2 to 4 of the top
// row give size 3 by 1 and offset (3.5, 9.5).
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
            def.offset = {static_cast<float>(start) + def.size.x * 0.5f,
                          static_cast<float>(m_height - y) - 0.5f};
            AddBody(def);
        }
    }
}

void TileLayer::Draw(Renderer& r) {
    const Camera& cam = Camera::Main();
    const Rect view = cam.WorldView();
    const float ppu = cam.PixelsPerUnit();
    const Vec2 origin = Position();
    // The range is clamped to the grid, so a view wholly outside it leaves the loops with nothing
    // to do.
    const int x0 = std::max(0, static_cast<int>(std::floor(view.x - origin.x)));
    const int x1 = std::min(m_width - 1, static_cast<int>(std::ceil(view.x + view.w - origin.x)));
    // World row wy (0 at the bottom) is file row m_height - 1 - wy.
    const int wy0 = std::max(0, static_cast<int>(std::floor(view.y - origin.y)));
    const int wy1 = std::min(m_height - 1, static_cast<int>(std::ceil(view.y + view.h - origin.y)));
    const auto alpha = static_cast<std::uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f);
    for (int wy = wy0; wy <= wy1; ++wy) {
        const int fy = m_height - 1 - wy;
        for (int x = x0; x <= x1; ++x) {
            const std::uint32_t gid = GidAt(x, fy);
            if (!gid) continue;
            const Tileset* ts = nullptr;
            for (const auto& t : m_tilesets) {
                if (gid >= t.firstGid) ts = &t;
            }
            if (!ts) continue;
            // The cell's top edge is at wy + 1, since the screen rectangle starts at the top-left
            // corner.
            const Vec2 tl =
                cam.WorldToScreen({origin.x + static_cast<float>(x), origin.y + static_cast<float>(wy + 1)});
            // One extra pixel hides seams between cells at fractional scales.
            const Rect dst{std::floor(tl.x), std::floor(tl.y), std::ceil(ppu) + 1, std::ceil(ppu) + 1};
            const int local = static_cast<int>(gid - ts->firstGid);
            if (ts->image.Valid() && ts->columns > 0) {
                // Tiles are numbered left to right, then down. With 8 columns, local 10 is column
                // 2 of row 1; for 32-pixel tiles without margin or spacing its source corner is
                // (64, 32).
                const int cx = local % ts->columns, cy = local / ts->columns;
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

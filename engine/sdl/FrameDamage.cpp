#include "engine/sdl/FrameDamage.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {
constexpr int kTile = 16;

void Mix(std::uint64_t& h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}
template <typename T>
void Mix(std::uint64_t& h, const T& v) {
    Mix(h, &v, sizeof(v));
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The canvas as tiles, each marked when it must be redrawn.
class Tiles {
public:
    Tiles(int width, int height)
        : m_cols((width + kTile - 1) / kTile),
          m_rows((height + kTile - 1) / kTile),
          m_width(width),
          m_height(height),
          m_marked(static_cast<std::size_t>(m_cols * m_rows), false) {}

    // Marks the tiles under r; returns how many were not marked yet.
    int Mark(const SDL_Rect& r) {
        int added = 0;
        ForTiles(r, [&](std::size_t i) {
            if (!m_marked[i]) {
                m_marked[i] = true;
                ++added;
                ++m_count;
            }
            return true;
        });
        return added;
    }
    bool Any(const SDL_Rect& r) const {
        bool any = false;
        ForTiles(r, [&](std::size_t i) {
            any = any || m_marked[i];
            return !any;
        });
        return any;
    }
    int Count() const { return m_count; }
    int Total() const { return m_cols * m_rows; }

    // Runs of marked tiles in each row, merged with the same run of the row above.
    void Rectangles(std::vector<SDL_Rect>& out) const {
        out.clear();
        std::vector<std::size_t> open;  // rects that end at the previous row
        for (int row = 0; row < m_rows; ++row) {
            std::vector<std::size_t> next;
            int col = 0;
            while (col < m_cols) {
                if (!m_marked[static_cast<std::size_t>(row * m_cols + col)]) {
                    ++col;
                    continue;
                }
                const int start = col;
                while (col < m_cols && m_marked[static_cast<std::size_t>(row * m_cols + col)]) ++col;
                const int x0 = start * kTile, x1 = std::min(m_width, col * kTile);
                const int y0 = row * kTile, y1 = std::min(m_height, (row + 1) * kTile);
                bool merged = false;
                for (std::size_t k : open) {
                    SDL_Rect& r = out[k];
                    if (r.x == x0 && r.w == x1 - x0 && r.y + r.h == y0) {
                        r.h = y1 - r.y;
                        next.push_back(k);
                        merged = true;
                        break;
                    }
                }
                if (!merged) {
                    out.push_back({x0, y0, x1 - x0, y1 - y0});
                    next.push_back(out.size() - 1);
                }
            }
            open.swap(next);
        }
    }

private:
    template <typename F>
    void ForTiles(const SDL_Rect& r, F&& f) const {
        if (r.w <= 0 || r.h <= 0) return;
        const int c0 = std::max(0, r.x / kTile), c1 = std::min(m_cols - 1, (r.x + r.w - 1) / kTile);
        const int r0 = std::max(0, r.y / kTile), r1 = std::min(m_rows - 1, (r.y + r.h - 1) / kTile);
        for (int row = r0; row <= r1; ++row)
            for (int col = c0; col <= c1; ++col)
                if (!f(static_cast<std::size_t>(row * m_cols + col))) return;
    }

    int m_cols, m_rows, m_width, m_height;
    std::vector<bool> m_marked;
    int m_count = 0;
};
}  // namespace

void CanvasDraw::Seal() {
    std::uint64_t h = 1469598103934665603ull;
    Mix(h, kind);
    Mix(h, d);
    Mix(h, s);
    Mix(h, color);
    Mix(h, texture);
    Mix(h, version);
    Mix(h, flipX);
    Mix(h, hasClip);
    if (hasClip) Mix(h, clip);
    Mix(h, text.data(), text.size());
    Mix(h, fontSize);
    Mix(h, font);
    hash = h;
}

bool CanvasDraw::Same(const CanvasDraw& o) const {
    return hash == o.hash && kind == o.kind && SameRect(d, o.d) && SameRect(s, o.s) && color == o.color &&
           texture == o.texture && version == o.version && flipX == o.flipX && hasClip == o.hasClip &&
           (!hasClip || SameRect(clip, o.clip)) && text == o.text && fontSize == o.fontSize && font == o.font;
}

bool FrameDamage::Compute(const std::vector<CanvasDraw>& before, const std::vector<CanvasDraw>& now,
                          int width, int height, std::vector<SDL_Rect>& out) {
    out.clear();
    // The draws of both frames matched in order: a draw of this frame takes the first
    // equal draw of the last frame after the one matched before it.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> byHash;
    for (std::size_t j = 0; j < before.size(); ++j) byHash[before[j].hash].push_back(j);
    std::vector<bool> matchedBefore(before.size(), false);
    Tiles tiles(width, height);
    std::size_t next = 0;  // the first index of `before` still free to match
    for (const CanvasDraw& c : now) {
        bool matched = false;
        if (auto it = byHash.find(c.hash); it != byHash.end()) {
            const auto& list = it->second;
            for (auto j = std::lower_bound(list.begin(), list.end(), next); j != list.end(); ++j) {
                if (before[*j].Same(c)) {
                    matchedBefore[*j] = true;
                    next = *j + 1;
                    matched = true;
                    break;
                }
            }
        }
        if (!matched) tiles.Mark(c.bounds);
    }
    for (std::size_t j = 0; j < before.size(); ++j)
        if (!matchedBefore[j]) tiles.Mark(before[j].bounds);
    if (tiles.Count() == 0) return true;
    // A draw that is only ever redrawn whole widens the region to all of it.
    for (int pass = 0;; ++pass) {
        int added = 0;
        for (const CanvasDraw& c : now)
            if (c.whole && tiles.Any(c.bounds)) added += tiles.Mark(c.bounds);
        if (added == 0) break;
        if (pass == 8) return false;
    }
    // Most of the canvas: one plain redraw costs less than many clipped ones.
    if (tiles.Count() * 10 > tiles.Total() * 6) return false;
    tiles.Rectangles(out);
    return true;
}

#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Renderer.h"

class Camera;
class TileLayer;

// The tile layers under the world, drawn into square off-screen chunks of world pixels
// (opaque, over the camera's background) that are kept while the camera scrolls: a frame
// copies the chunks in view and draws only the chunks that come into view, plus at most
// one chunk of the ring around the view ahead of need. A few hundred scaled cells cost
// milliseconds on the software renderer; copying the chunks costs one canvas of copies.
class TileChunks {
public:
    // Chunk side in pixels.
    static constexpr int kSide = 256;
    // Chunks kept at most, 256 KiB each: the view needs up to 4 x 5 of them, the ring
    // around it 22 more.
    static constexpr std::size_t kKept = 96;

    // Draws `layers` (bottom first) as `cam` sees them. `key` identifies everything else
    // the cells' look depends on (the layers' positions, opacity and order); a change
    // drops every chunk. False when the renderer has no off-screen pictures.
    bool Draw(Renderer& r, const std::vector<const TileLayer*>& layers, const Camera& cam, std::uint64_t key);
    // Chunks drawn since the cache was made (tests and benchmarks).
    std::uint64_t ChunksDrawn() const { return m_drawn; }

private:
    struct Chunk {
        int kx = 0, ky = 0;
        TextureId texture = 0;
        std::uint64_t usedInFrame = 0;
        bool valid = false;
    };
    Chunk* Find(int kx, int ky);
    // A chunk to draw (kx, ky) into: a new picture while fewer than kKept exist, else the
    // one used longest ago (never one of this frame's).
    Chunk* Take(Renderer& r, int kx, int ky);
    void Fill(Renderer& r, Chunk& c, const std::vector<const TileLayer*>& layers, float ppu, Color clear);

    std::vector<Chunk> m_chunks;
    std::vector<const TileLayer*> m_layers;
    std::uint64_t m_key = 0;
    float m_ppu = -1.0f;
    Color m_clear;
    std::uint64_t m_frame = 0;
    std::uint64_t m_drawn = 0;
    bool m_noTargets = false;
};

#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "engine/GameObject.h"
#include "engine/RunStatic.h"
#include "engine/Sprites.h"

class Camera;

// One tile layer of a map, drawn cell by cell where the camera looks. One cell is one
// world unit; the map's lower-left corner is the world origin.
class TileLayer : public GameObject {
public:
    struct Tileset {
        std::uint32_t firstGid = 1;
        Sprite image;  // the whole tileset picture (invalid: drawn as plain cells)
        int columns = 1;
        int tileCount = 0;
        int tileWidth = 32, tileHeight = 32;
        int margin = 0, spacing = 0;
    };

    TileLayer(std::string name, int width, int height, std::vector<std::uint32_t> gids,
              std::vector<Tileset> tilesets);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Global tile id at cell (x, y), y counted from the top row as in the file; 0 = empty.
    std::uint32_t GidAt(int x, int y) const;
    // Turns every row run of wall cells into static wall bodies: the cells whose tile is in
    // `solidGids`, or every non-empty cell when it is empty.
    void MakeWalls(const std::set<std::uint32_t>& solidGids);

    // The tilesets the layer's cells come from, in the map's order.
    const std::vector<Tileset>& Tilesets() const { return m_tilesets; }

    float opacity = 1.0f;
    // Draws the cells in view. The engine draws the tile layers under everything else into
    // cached chunks that scrolling reuses (see TileChunks).
    void Draw(Renderer& r) override;
    // Draws the cells that touch `area`, a rectangle of "world pixels" at `ppu` pixels per
    // unit (x right, y down: world point (x, y) is pixel (x * ppu, -y * ppu)), with the
    // area's top-left corner at the target's (0, 0). A cell's corner is the floor of its
    // world pixel, so the cells of one area and of its neighbours line up exactly.
    void DrawArea(Renderer& r, float ppu, Rect area) const;
    // The canvas's top-left corner in world pixels as `cam` sees it, on whole pixels.
    static Vec2 CanvasCornerInWorldPixels(const Camera& cam);
    ~TileLayer() override { ++s_generation; }
    // Changes whenever a layer is made or goes away (a cached background is then stale).
    static std::uint64_t Generation() { return s_generation; }

private:
    static inline EngineStatic<std::uint64_t> s_generation{"TileLayer::s_generation", 0};
    int m_width, m_height;
    std::vector<std::uint32_t> m_gids;
    std::vector<Tileset> m_tilesets;
};

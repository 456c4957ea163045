// Tilesets: one 8 x 6 sheet of 32 x 32 tiles per theme, every theme with the same
// tile index per purpose so that a map can change theme by swapping its tileset.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/ArtTable.h"
#include "tools/assetgen/Groups.h"
#include "tools/assetgen/Rng.h"
#include "tools/assetgen/TileThemes.h"

namespace assetgen {

// Town, five dungeon depths, the hidden side and heaven: assets/art/tiles.txt.
std::vector<Theme> ReadThemes(const std::filesystem::path& file) {
    // Themes keep the order of the rows, which later fixes their place on the overview sheet.
    // Column 0 is the name, 1 to 7 are colours and 8 is the obstacle.
    std::vector<Theme> themes;
    for (const auto& row : ReadArtTable(file)) {
        Theme t;
        t.name = row.Str(0);
        // The name becomes part of file paths and is pasted into JSON without escaping, so quotes,
        // slashes and spaces have to be kept out here.
        if (t.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
            row.Fail("a theme name is lower-case letters, digits and '_'");
        t.floor = row.Colour(1), t.floorDetail = row.Colour(2), t.path = row.Colour(3),
        t.wall = row.Colour(4);
        t.wallTop = row.Colour(5), t.accent = row.Colour(6), t.water = row.Colour(7);
        // The cast works only while this list is in the same order as the Obstacle enum; a new
        // obstacle has to take the same position in both.
        t.obstacle = static_cast<Obstacle>(
            row.Choice(8, {"tree", "stalagmite", "crystal", "lava", "cloud", "mirror"}));
        themes.push_back(t);
    }
    return themes;
}

namespace {

// Edge of a tile in pixels. TilesetJson spells out 32 and 256 as literals, and the shapes in
// DrawTile use fixed offsets, so this value can't be changed alone.
constexpr int T = 32;

// One row drives both outputs: DrawTile picks the picture by index, and TilesetJson writes the
// purpose and the solid flag under the same index as its id.
struct TilePurpose {
    int index;
    const char* purpose;
    bool solid;
};

// The tile index of each purpose; docs/assets.md lists the same table.
constexpr TilePurpose kPurposes[] = {
    {0, "floor", false},
    {1, "floor_b", false},
    {2, "floor_c", false},
    {3, "path", false},
    {4, "floor_shadow", false},
    {5, "rune", false},
    {6, "water", true},
    {7, "pit", true},
    {8, "wall", true},
    {9, "wall_b", true},
    {10, "wall_top", true},
    {11, "wall_top_edge", true},
    {12, "pillar", true},
    {13, "rock", true},
    {14, "tree", true},
    {15, "fence", true},
    {16, "deco_grass", false},
    {17, "deco_flowers", false},
    {18, "deco_stones", false},
    {19, "deco_crack", false},
    {20, "stairs_down", false},
    {21, "stairs_up", false},
    {22, "door", false},
    {23, "sign", false},
    {24, "chest", true},
    {25, "crate", true},
    {26, "torch", true},
    {27, "banner", true},
    {28, "bridge", false},
    {29, "ledge", false},
    {30, "cobweb", false},
    {31, "empty", false},
    // Buildings and dressing.
    {32, "roof", true},
    {33, "roof_ridge", true},
    {34, "house_wall", true},
    {35, "house_window", true},
    {36, "house_door", true},
    {37, "bush", true},
    {38, "shore", true},
    {39, "well", true},
    {40, "glow", false},
    {41, "cloud_floor", false},
    {42, "carpet", false},
    {43, "bones", false},
    {44, "statue", true},
    {45, "pillar_broken", true},
    {46, "puddle", false},
    {47, "grate", false},
};
// Six rows of eight columns hold exactly the indices 0 to 47. A purpose numbered 48 needs another
// row here, or it would be drawn below the sheet.
constexpr int kRows = 6;

// Covers the whole tile first, so whatever was there before is gone. Each speck takes three
// numbers from rng (x, y and the colour choice), so changing count also changes everything drawn
// later from the same generator. Specks may land on each other, which makes count an upper limit.
void Speckle(Canvas& c, int x0, int y0, Rgba base, Rgba detail, Rng& rng, int count) {
    c.Rect(x0, y0, T, T, base);
    for (int i = 0; i < count; ++i) {
        int x = rng.Int(0, T), y = rng.Int(0, T);
        c.Set(x0 + x, y0 + y, rng.Chance(0.5f) ? detail : Shade(base, 0.12f));
    }
}

// Lays courses of bricks 16 pixels wide, each with a light line on top and mortar below. With 4
// rows a course is 8 pixels high, and its mortar lies on the eighth. T should be divisible by
// rows, otherwise a strip of plain base is left at the bottom.
void StoneBlocks(Canvas& c, int x0, int y0, Rgba base, Rgba mortar, int rows) {
    c.Rect(x0, y0, T, T, base);
    int h = T / rows;
    for (int r = 0; r < rows; ++r) {
        int y = y0 + r * h;
        c.Rect(x0, y + h - 1, T, 1, mortar);
        c.Rect(x0, y, T, 1, Shade(base, 0.18f));
        // Odd courses are shifted by half a brick: joints fall at 0 and 16 in one course and at 8
        // and 24 in the next. The pattern also continues across tiles placed side by side.
        int off = (r % 2) ? 8 : 0;
        for (int x = off; x < T; x += 16) c.Rect(x0 + x, y, 1, h, mortar);
    }
}

// Paints one tile into its place on the sheet; index 19 is column 3, row 2, so its corner is (96,
// 64). Coordinates below are offsets from that corner. Within a case, later shapes cover earlier
// ones, so the order of the calls is part of the picture. All tiles share one rng, so an extra
// random number in one case alters the tiles drawn after it.
void DrawTile(Canvas& c, int index, const Theme& th, Rng& rng) {
    const int x0 = (index % 8) * T, y0 = (index / 8) * T;
    const Rgba floor = Hex(th.floor), detail = Hex(th.floorDetail), path = Hex(th.path), wall = Hex(th.wall),
               top = Hex(th.wallTop), accent = Hex(th.accent), water = Hex(th.water);
    const Rgba ink = Shade(top, -0.55f);
    // The floor most objects stand on. Its specks are drawn anew at each call, so no two tiles
    // need have the same ones. Cases that fill the whole tile themselves leave it out.
    auto base = [&] { Speckle(c, x0, y0, floor, detail, rng, 40); };
    switch (index) {
        case 0:
            base();
            break;
        case 1:
            base();
            // The ranges keep the scratches inside the tile: x is at most 25 and grows by up to 5,
            // and y stays between 1 and 28.
            for (int i = 0; i < 3; ++i) {
                int x = rng.Int(4, 26), y = rng.Int(4, 26);
                c.Line(x0 + x, y0 + y, x0 + x + rng.Int(2, 6), y0 + y + rng.Int(-3, 4), Shade(detail, -0.2f));
            }
            break;
        case 2:
            base();
            for (int i = 0; i < 10; ++i)
                c.Rect(x0 + rng.Int(1, 29), y0 + rng.Int(1, 29), 2, 2, Shade(detail, -0.1f));
            break;
        case 3:
            Speckle(c, x0, y0, path, Shade(path, -0.15f), rng, 30);
            // Stones of 7 x 7 on a grid of 8 leave a gap of one pixel where the speckled path
            // shows. Odd rows start at 4, so their last stone, at 28, runs three pixels into the
            // next tile; that one is drawn afterwards and covers the overrun with its own floor.
            for (int y = 0; y < T; y += 8)
                for (int x = ((y / 8) % 2) * 4; x < T; x += 8)
                    c.Rect(x0 + x, y0 + y, 7, 7, Shade(path, 0.06f));
            break;
        case 4:
            base();
            // The top five rows are darkened completely and the next five only on every other
            // pixel, which gives a soft lower edge. The colour is read back from the canvas, so
            // the floor has to be there already.
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < T; ++x)
                    if ((x + y) % 2 == 0 || y < 5)
                        c.Set(x0 + x, y0 + y, Shade(c.Get(x0 + x, y0 + y), -0.25f));
            break;
        case 5:
            Speckle(c, x0, y0, path, Shade(path, -0.12f), rng, 20);
            // Each ring is a filled ellipse with a smaller one in the path colour on top: radii 13
            // and 11 leave a band about two pixels wide, and 7 and 5 leave another.
            c.Ellipse(x0 + 16, y0 + 16, 13, 13, Shade(accent, -0.3f));
            c.Ellipse(x0 + 16, y0 + 16, 11, 11, path);
            c.Ellipse(x0 + 16, y0 + 16, 7, 7, accent);
            c.Ellipse(x0 + 16, y0 + 16, 5, 5, path);
            for (int a = 0; a < 8; ++a) {
                // Steps of an eighth of a turn, in radians. Starting from 15 instead of 16 centres
                // the 2 x 2 marks: the first covers x 27 to 28 and y 15 to 16.
                float r = a * 0.785398f;
                c.Rect(x0 + 15 + static_cast<int>(std::round(std::cos(r) * 12)),
                       y0 + 15 + static_cast<int>(std::round(std::sin(r) * 12)), 2, 2, accent);
            }
            break;
        case 6:
            c.Rect(x0, y0, T, T, water);
            for (int i = 0; i < 6; ++i) {
                int x = rng.Int(2, 24), y = rng.Int(3, 29);
                c.Rect(x0 + x, y0 + y, rng.Int(3, 7), 1, Shade(water, 0.35f));
            }
            break;
        case 7:
            // Two darkened bands of the floor colour along the top edge suggest the near side of
            // the hole dropping away.
            c.Rect(x0, y0, T, T, Hex(0x0a0810));
            c.Rect(x0, y0, T, 4, Shade(floor, -0.45f));
            c.Rect(x0, y0 + 4, T, 2, Shade(floor, -0.7f));
            break;
        case 8:
            StoneBlocks(c, x0, y0, wall, Shade(wall, -0.4f), 4);
            // The dark foot covers the last three pixel rows, including the lowest mortar line,
            // and sets the wall off from the floor below it.
            c.Rect(x0, y0 + T - 3, T, 3, Shade(wall, -0.5f));
            break;
        case 9:
            StoneBlocks(c, x0, y0, wall, Shade(wall, -0.4f), 4);
            // The dark rectangle is one pixel larger on every side than the accent pane and so
            // becomes its frame; the two darker bars then divide the pane.
            c.Rect(x0 + 12, y0 + 8, 8, 12, Shade(wall, -0.6f));
            c.Rect(x0 + 13, y0 + 9, 6, 10, accent);
            c.Rect(x0 + 15, y0 + 9, 2, 10, Shade(accent, -0.3f));
            c.Rect(x0 + 13, y0 + 14, 6, 1, Shade(accent, -0.3f));
            c.Rect(x0, y0 + T - 3, T, 3, Shade(wall, -0.5f));
            break;
        case 10:
            Speckle(c, x0, y0, top, Shade(top, 0.1f), rng, 24);
            break;
        case 11:
            Speckle(c, x0, y0, top, Shade(top, 0.1f), rng, 20);
            // The light band is six pixels high, but the ink line takes its lowest two, so four
            // remain visible.
            c.Rect(x0, y0 + T - 6, T, 6, Shade(top, 0.22f));
            c.Rect(x0, y0 + T - 2, T, 2, ink);
            break;
        case 12:
            base();
            // The shaft is 16 wide, and the cap and foot are 20, standing out by two pixels on
            // each side. The light strip on the left and the dark one on the right make it look
            // round.
            c.Rect(x0 + 8, y0 + 2, 16, 28, wall);
            c.Rect(x0 + 6, y0 + 2, 20, 4, Shade(wall, 0.2f));
            c.Rect(x0 + 6, y0 + 26, 20, 4, Shade(wall, -0.2f));
            c.Rect(x0 + 10, y0 + 6, 3, 20, Shade(wall, 0.25f));
            c.Rect(x0 + 20, y0 + 6, 3, 20, Shade(wall, -0.3f));
            break;
        case 13:
            base();
            c.Ellipse(x0 + 16, y0 + 19, 13, 10, Shade(wall, 0.1f));
            c.Ellipse(x0 + 13, y0 + 16, 7, 5, Shade(wall, 0.3f));
            c.Ellipse(x0 + 20, y0 + 24, 8, 3, Shade(wall, -0.3f));
            break;
        case 14:
            base();
            // The same index holds a different obstacle in each theme, so a map keeps a blocked
            // tile there whichever tileset it uses. The floor has been drawn already and shows
            // around most of the shapes.
            switch (th.obstacle) {
                case Obstacle::Tree:
                    c.Rect(x0 + 13, y0 + 20, 6, 10, Hex(0x6a4a2a));
                    c.Circle(x0 + 16, y0 + 13, 12, Shade(floor, -0.35f));
                    c.Circle(x0 + 13, y0 + 10, 7, Shade(floor, -0.15f));
                    c.Circle(x0 + 11, y0 + 8, 3, Shade(floor, 0.1f));
                    break;
                case Obstacle::Stalagmite:
                    // The second, lighter triangle covers only part of the left half and ends at
                    // the centre line, which turns a flat shape into a lit face and a darker one.
                    c.Triangle(x0 + 6, y0 + 30, x0 + 16, y0 + 2, x0 + 26, y0 + 30, Shade(wall, 0.15f));
                    c.Triangle(x0 + 10, y0 + 30, x0 + 16, y0 + 8, x0 + 16, y0 + 30, Shade(wall, 0.35f));
                    break;
                case Obstacle::Crystal:
                    // The points are a flat list of x and y pairs. The .f suffix makes each sum a
                    // float, since a braced list of floats would reject plain int variables.
                    c.Polygon({x0 + 8.f, y0 + 30.f, x0 + 6.f, y0 + 12.f, x0 + 12.f, y0 + 3.f, x0 + 18.f,
                               y0 + 12.f, x0 + 16.f, y0 + 30.f},
                              accent);
                    c.Polygon({x0 + 16.f, y0 + 30.f, x0 + 18.f, y0 + 16.f, x0 + 23.f, y0 + 9.f, x0 + 27.f,
                               y0 + 16.f, x0 + 25.f, y0 + 30.f},
                              Shade(accent, -0.25f));
                    c.Rect(x0 + 10, y0 + 8, 2, 14, Shade(accent, 0.5f));
                    break;
                case Obstacle::Lava:
                    // Lava fills the whole tile, floor included.
                    c.Rect(x0, y0, T, T, Shade(water, -0.2f));
                    for (int i = 0; i < 8; ++i)
                        c.Ellipse(x0 + rng.Int(3, 29), y0 + rng.Int(3, 29), rng.Int(2, 5), 2, accent);
                    c.Circle(x0 + rng.Int(8, 24), y0 + rng.Int(8, 24), 2, Hex(0xffe080));
                    break;
                case Obstacle::Cloud:
                    c.Circle(x0 + 10, y0 + 18, 8, Hex(0xffffff));
                    c.Circle(x0 + 20, y0 + 15, 10, Hex(0xffffff));
                    c.Circle(x0 + 24, y0 + 22, 7, Hex(0xf0f0ff));
                    c.Ellipse(x0 + 16, y0 + 26, 13, 4, Hex(0xd8dcf0));
                    break;
                case Obstacle::Mirror:
                    c.Rect(x0 + 7, y0 + 3, 18, 27, Shade(wall, -0.3f));
                    c.Rect(x0 + 9, y0 + 5, 14, 23, Shade(accent, -0.4f));
                    c.Line(x0 + 11, y0 + 24, x0 + 20, y0 + 8, accent);
                    c.Line(x0 + 12, y0 + 26, x0 + 21, y0 + 10, Shade(accent, 0.4f));
                    break;
            }
            break;
        case 15:
            base();
            c.Rect(x0, y0 + 10, T, 3, Shade(wall, 0.1f));
            c.Rect(x0, y0 + 20, T, 3, Shade(wall, -0.1f));
            // Posts stand at 2, 12 and 22. They are drawn after the rails and so appear in front,
            // while the rails run the full width and meet those of the next fence tile.
            for (int x = 2; x < T; x += 10) {
                c.Rect(x0 + x, y0 + 5, 4, 22, Shade(wall, 0.2f));
                c.Rect(x0 + x + 3, y0 + 5, 1, 22, Shade(wall, -0.3f));
            }
            break;
        case 16:
            base();
            // Each tuft is three blades from one root. The root's y is at least 10 and the blades
            // rise by 5 at most, so they stay well inside the tile.
            for (int i = 0; i < 4; ++i) {
                int x = rng.Int(4, 26), y = rng.Int(10, 28);
                c.Line(x0 + x, y0 + y, x0 + x - 2, y0 + y - 4, Shade(detail, -0.25f));
                c.Line(x0 + x, y0 + y, x0 + x, y0 + y - 5, Shade(detail, -0.1f));
                c.Line(x0 + x, y0 + y, x0 + x + 2, y0 + y - 4, Shade(detail, -0.25f));
            }
            break;
        case 17:
            base();
            for (int i = 0; i < 5; ++i) {
                // A flower is a plus of five pixels: four petals in a shifted accent colour and a
                // pale centre. Keeping the middle between 4 and 26 leaves room for the petals.
                int x = rng.Int(4, 27), y = rng.Int(4, 27);
                Rgba p = HueShift(accent, rng.Range(-60, 60));
                c.Set(x0 + x, y0 + y - 1, p), c.Set(x0 + x - 1, y0 + y, p), c.Set(x0 + x + 1, y0 + y, p),
                    c.Set(x0 + x, y0 + y + 1, p), c.Set(x0 + x, y0 + y, Hex(0xfff0a0));
            }
            break;
        case 18:
            base();
            for (int i = 0; i < 5; ++i) {
                int x = rng.Int(4, 26), y = rng.Int(4, 26), w = rng.Int(2, 5);
                // A stone is flatter than it is wide, and the dark line just below its middle
                // gives it weight.
                c.Ellipse(x0 + x, y0 + y, w, w * 0.7f, Shade(wall, 0.2f));
                c.Rect(x0 + x - w / 2, y0 + y + 1, w, 1, Shade(wall, -0.2f));
            }
            break;
        case 19:
            base();
            // All three lines meet at (14, 15), so the crack forks there.
            c.Line(x0 + 4, y0 + 8, x0 + 14, y0 + 15, Shade(floor, -0.5f));
            c.Line(x0 + 14, y0 + 15, x0 + 12, y0 + 26, Shade(floor, -0.5f));
            c.Line(x0 + 14, y0 + 15, x0 + 26, y0 + 19, Shade(floor, -0.5f));
            break;
        case 20:  // stairs down: steps darken towards the bottom
            c.Rect(x0, y0, T, T, Shade(wall, -0.2f));
            // Steps repeat every five pixels: three rows of tread, one dark edge painted over the
            // fourth, and one row of the wall colour between. The shade goes from 0 for the first
            // step to -0.6 for the fifth.
            for (int s = 0; s < 5; ++s) {
                c.Rect(x0 + 3, y0 + 3 + s * 5, 26, 4, Shade(path, -0.15f * s));
                c.Rect(x0 + 3, y0 + 6 + s * 5, 26, 1, Shade(path, -0.2f - 0.15f * s));
            }
            c.Frame(x0 + 2, y0 + 2, 28, 28, ink);
            break;
        case 21:  // stairs up: steps lighten towards the top
            c.Rect(x0, y0, T, T, Shade(wall, -0.2f));
            for (int s = 0; s < 5; ++s) {
                // The shade falls from 0.2 at the top step to -0.12 at the lowest, while the edges
                // keep one tone. The arrow is drawn afterwards, so it lies over the steps.
                c.Rect(x0 + 3, y0 + 3 + s * 5, 26, 4, Shade(path, 0.2f - 0.08f * s));
                c.Rect(x0 + 3, y0 + 6 + s * 5, 26, 1, Shade(path, -0.25f));
            }
            c.Triangle(x0 + 12, y0 + 10, x0 + 16, y0 + 5, x0 + 20, y0 + 10, accent);
            c.Frame(x0 + 2, y0 + 2, 28, 28, ink);
            break;
        case 22:
            StoneBlocks(c, x0, y0, wall, Shade(wall, -0.4f), 4);
            // A dark rectangle and an ellipse of the same colour merge into an arched opening, and
            // the leaf is set two pixels in from its sides.
            c.Rect(x0 + 7, y0 + 6, 18, 26, Shade(wall, -0.6f));
            c.Ellipse(x0 + 16, y0 + 8, 9, 5, Shade(wall, -0.6f));
            c.Rect(x0 + 9, y0 + 9, 14, 23, Hex(0x6a4022));
            c.Rect(x0 + 15, y0 + 9, 1, 23, Hex(0x4a2a14));
            c.Rect(x0 + 19, y0 + 20, 2, 2, accent);
            break;
        case 23:
            base();
            c.Rect(x0 + 15, y0 + 14, 3, 16, Hex(0x6a4a2a));
            c.Rect(x0 + 6, y0 + 5, 20, 12, Hex(0xb08850));
            c.Frame(x0 + 6, y0 + 5, 20, 12, Hex(0x5a3a1a));
            c.Rect(x0 + 9, y0 + 9, 14, 1, Hex(0x5a3a1a));
            c.Rect(x0 + 9, y0 + 12, 10, 1, Hex(0x5a3a1a));
            break;
        case 24:
            base();
            // The lid overlaps the top of the body, then the band and the lock go over their join.
            // The frame comes last so that its outline stays unbroken.
            c.Rect(x0 + 5, y0 + 11, 22, 16, Hex(0x9a5a2a));
            c.Rect(x0 + 5, y0 + 8, 22, 7, Hex(0xb86e34));
            c.Rect(x0 + 5, y0 + 15, 22, 2, accent);
            c.Rect(x0 + 14, y0 + 13, 4, 6, accent);
            c.Frame(x0 + 5, y0 + 8, 22, 19, Hex(0x4a2810));
            break;
        case 25:
            base();
            c.Rect(x0 + 6, y0 + 8, 20, 20, Hex(0xa07a4a));
            c.Frame(x0 + 6, y0 + 8, 20, 20, Hex(0x5a3a1a));
            c.Line(x0 + 7, y0 + 9, x0 + 24, y0 + 26, Hex(0x7a5a32));
            c.Line(x0 + 24, y0 + 9, x0 + 7, y0 + 26, Hex(0x7a5a32));
            break;
        case 26:
            base();
            c.Rect(x0 + 14, y0 + 12, 4, 18, Shade(wall, -0.2f));
            c.Rect(x0 + 11, y0 + 10, 10, 3, Shade(wall, 0.1f));
            // The flame's centre and height are both 6, so its tip just touches the top of the
            // tile.
            c.Ellipse(x0 + 16, y0 + 6, 4, 6, accent);
            c.Ellipse(x0 + 16, y0 + 7, 2, 3, Hex(0xfff0b0));
            break;
        case 27:
            StoneBlocks(c, x0, y0, wall, Shade(wall, -0.4f), 4);
            c.Rect(x0 + 9, y0 + 2, 14, 24, Shade(accent, -0.35f));
            // A triangle in the wall colour cuts a notch into the lower end, leaving two tails. It
            // is a flat colour, so it also hides the brick lines behind it.
            c.Triangle(x0 + 9, y0 + 26, x0 + 16, y0 + 21, x0 + 23, y0 + 26, Shade(wall, 0.0f));
            c.Circle(x0 + 16, y0 + 11, 3, accent);
            c.Rect(x0, y0 + T - 3, T, 3, Shade(wall, -0.5f));
            break;
        case 28:
            c.Rect(x0, y0, T, T, water);
            // The deck runs the full height, so bridge tiles join from top to bottom, with four
            // pixels of water left on each side.
            c.Rect(x0 + 4, y0, 24, T, Hex(0x9a6a3a));
            for (int y = 0; y < T; y += 6) c.Rect(x0 + 4, y0 + y, 24, 1, Hex(0x5a3a1a));
            c.Rect(x0 + 4, y0, 2, T, Hex(0x5a3a1a)), c.Rect(x0 + 26, y0, 2, T, Hex(0x5a3a1a));
            break;
        case 29:
            base();
            c.Rect(x0, y0, T, 5, Shade(top, 0.1f));
            c.Rect(x0, y0 + 5, T, 2, Shade(floor, -0.4f));
            break;
        case 30:
            base();
            // Strands run from the left edge to the top edge and get shorter in x as they drop:
            // (0, 5) to (14, 0), then (0, 10) to (10, 0) and (0, 15) to (6, 0). The first lies
            // flat along the top.
            for (int i = 0; i < 4; ++i) c.Line(x0, y0 + i * 5, x0 + 18 - i * 4, y0, Hex(0xd8d8e0));
            c.Line(x0, y0, x0 + 14, y0 + 14, Hex(0xd8d8e0));
            break;
        case 32:  // roof: rows of shingles in the wall-top colour
        case 33:  // its ridge
            for (int y = 0; y < T; ++y) {
                const int row = y / 6;
                for (int x = 0; x < T; ++x) {
                    // A shingle is 8 wide and 6 high, seams included. Odd rows shift by half a
                    // shingle, so their upright seams fall at 4, 12, 20 and 28.
                    const bool seam = y % 6 == 5 || (x + (row % 2) * 4) % 8 == 0;
                    c.Put(x0 + x, y0 + y, seam ? Shade(top, -0.35f) : Shade(top, y % 6 < 2 ? 0.12f : 0.0f));
                }
            }
            // The ridge is the same roof with a cap over its top eight rows, so both tiles match
            // below it.
            if (index == 33) {
                c.Rect(x0, y0, T, 8, Shade(top, -0.2f)), c.Rect(x0, y0 + 1, T, 3, Shade(top, 0.25f));
                c.Rect(x0, y0 + 7, T, 1, ink);
            }
            break;
        case 34:    // house wall: plaster between timber
        case 35:    // with a lit window
        case 36: {  // with a closed door
            // All three wall tiles share this plaster and timber frame; the index only decides
            // what is added on top.
            const Rgba plaster = Mix(path, Hex(0xf8f0e0), 0.5f), timber = Hex(0x6a4426);
            c.Rect(x0, y0, T, T, plaster);
            for (int i = 0; i < 20; ++i)
                c.Set(x0 + rng.Int(0, T), y0 + rng.Int(0, T), Shade(plaster, -0.06f));
            c.Rect(x0, y0, T, 3, timber), c.Rect(x0, y0 + T - 4, T, 4, Shade(timber, -0.2f));
            c.Rect(x0, y0, 3, T, timber), c.Rect(x0 + T - 3, y0, 3, T, timber);
            // The diagonal brace belongs to the plain wall alone, where no window or door would
            // cross it.
            if (index == 34) c.Line(x0 + 3, y0 + 3, x0 + T - 4, y0 + T - 5, timber);
            if (index == 35) {
                c.Rect(x0 + 9, y0 + 8, 14, 13, timber);
                // The pane sits two pixels inside the timber on every side, and the bars are drawn
                // over it.
                c.Rect(x0 + 11, y0 + 10, 10, 9, Mix(accent, Hex(0xfff0b0), 0.4f));
                c.Rect(x0 + 15, y0 + 10, 2, 9, timber), c.Rect(x0 + 11, y0 + 14, 10, 1, timber);
                c.Rect(x0 + 8, y0 + 21, 16, 2, Shade(timber, 0.2f));
            }
            if (index == 36) {
                c.Rect(x0 + 8, y0 + 6, 16, 22, Shade(timber, -0.3f));
                c.Rect(x0 + 10, y0 + 8, 12, 20, Hex(0x8a5a32));
                // Dark lines at 11, 17 and 23 split the door into boards.
                for (int k = 0; k < 3; ++k) c.Rect(x0 + 10, y0 + 11 + k * 6, 12, 1, Hex(0x5a3a1e));
                c.Rect(x0 + 19, y0 + 17, 2, 2, accent);
            }
            break;
        }
        case 37:  // bush
            base();
            // The leaves go from dark to light: one broad shape, two clumps on it, then a small
            // highlight on each. The berries come last.
            c.Ellipse(x0 + 16, y0 + 19, 14, 11, Shade(floor, -0.4f));
            c.Circle(x0 + 10, y0 + 15, 7, Shade(floor, -0.25f)),
                c.Circle(x0 + 21, y0 + 14, 7, Shade(floor, -0.25f));
            c.Circle(x0 + 9, y0 + 12, 3, Shade(floor, -0.05f)),
                c.Circle(x0 + 20, y0 + 11, 3, Shade(floor, -0.05f));
            c.Set(x0 + 14, y0 + 20, accent), c.Set(x0 + 24, y0 + 18, accent);
            break;
        case 38:  // shore: water with its bank along the top
            c.Rect(x0, y0, T, T, water);
            // Glints start at row 12 because the bank and its foam line take up rows 0 to 10.
            for (int i = 0; i < 5; ++i)
                c.Rect(x0 + rng.Int(2, 24), y0 + rng.Int(12, 29), rng.Int(3, 7), 1, Shade(water, 0.35f));
            c.Rect(x0, y0, T, 7, floor), c.Rect(x0, y0 + 7, T, 3, Shade(floor, -0.35f));
            c.Rect(x0, y0 + 10, T, 1, Shade(water, 0.45f));
            break;
        case 39:  // well
            base();
            c.Ellipse(x0 + 16, y0 + 20, 12, 9, Shade(wall, 0.05f));
            c.Ellipse(x0 + 16, y0 + 19, 8, 5, Hex(0x1a2a4a));
            // The posts are drawn after the rim and stand in front of it; the beam then covers
            // their upper ends, and the rope and bucket hang over the opening.
            c.Rect(x0 + 4, y0 + 3, 3, 18, Hex(0x6a4426)), c.Rect(x0 + 25, y0 + 3, 3, 18, Hex(0x6a4426));
            c.Rect(x0 + 2, y0 + 2, 28, 3, Shade(top, 0.1f));
            c.Rect(x0 + 15, y0 + 5, 1, 10, Hex(0xc8b890)), c.Rect(x0 + 13, y0 + 14, 5, 4, Hex(0x8a5a32));
            break;
        case 40:  // glow: a spot of light on the floor
            base();
            // Five discs with radii 14, 11, 8, 5 and 2, the largest first because each covers the
            // middle of the one before. The weight passed to Mix rises inwards from 0.125 to
            // 0.875.
            for (int r = 14; r > 0; r -= 3)
                c.Ellipse(x0 + 16, y0 + 16, r, r * 0.8f,
                          Mix(floor, Mix(accent, Hex(0xffffff), 0.6f), 1.0f - r / 16.0f));
            c.Set(x0 + 16, y0 + 15, Hex(0xffffff));
            break;
        case 41:  // cloud floor: soft puffs over the floor
            base();
            for (int k = 0; k < 3; ++k) {
                // The middle puff sits 12 pixels lower than the outer two. Its shadow, like
                // theirs, is the same kind of ellipse drawn one pixel lower beforehand, so only
                // the lower rim shows.
                const int cx = 6 + k * 10 + rng.Int(-2, 3), cy = 10 + (k % 2) * 12;
                c.Ellipse(x0 + cx, y0 + cy + 1, 7, 4, Mix(floor, Hex(0xb8bce0), 0.6f));
                c.Ellipse(x0 + cx, y0 + cy, 7, 3.5f, Hex(0xffffff));
                c.Circle(x0 + cx - 2, y0 + cy - 2, 3, Hex(0xffffff));
            }
            break;
        case 42:  // carpet: a runner with a border
            c.Rect(x0, y0, T, T, Shade(accent, -0.55f));
            c.Rect(x0 + 3, y0, 2, T, Shade(accent, -0.1f)),
                c.Rect(x0 + T - 5, y0, 2, T, Shade(accent, -0.1f));
            // Squares at 4, 12, 20 and 28 repeat every eight pixels, and 32 is a multiple of that,
            // so the pattern carries on from one carpet tile to the one below.
            for (int y = 4; y < T; y += 8) c.Rect(x0 + 14, y0 + y, 4, 4, Shade(accent, -0.25f));
            break;
        case 43:  // bones
            base();
            c.Thick(x0 + 7, y0 + 20, x0 + 20, y0 + 14, 2, Hex(0xe8e0c8));
            // Discs at both ends of the thick line turn it into a bone; the larger one with two
            // dark squares is the skull.
            c.Circle(x0 + 7, y0 + 20, 2, Hex(0xe8e0c8)), c.Circle(x0 + 20, y0 + 14, 2, Hex(0xe8e0c8));
            c.Circle(x0 + 23, y0 + 23, 4, Hex(0xe8e0c8)), c.Rect(x0 + 21, y0 + 22, 2, 2, Hex(0x2a2020)),
                c.Rect(x0 + 24, y0 + 22, 2, 2, Hex(0x2a2020));
            break;
        case 44:  // statue on a plinth
            base();
            c.Rect(x0 + 6, y0 + 24, 20, 6, Shade(wall, -0.1f)),
                c.Rect(x0 + 6, y0 + 24, 20, 1, Shade(wall, 0.3f));
            c.Rect(x0 + 12, y0 + 12, 8, 12, Shade(wall, 0.25f));
            c.Circle(x0 + 16, y0 + 8, 4, Shade(wall, 0.3f));
            // The two side shapes are mirror images about x = 16: each pair of x offsets adds up
            // to 32. A change to one needs the matching change in the other.
            c.Polygon({x0 + 12.f, y0 + 13.f, x0 + 6.f, y0 + 6.f, x0 + 9.f, y0 + 16.f}, Shade(wall, 0.15f));
            c.Polygon({x0 + 20.f, y0 + 13.f, x0 + 26.f, y0 + 6.f, x0 + 23.f, y0 + 16.f}, Shade(wall, 0.15f));
            c.Rect(x0 + 18, y0 + 12, 2, 12, Shade(wall, 0.0f));
            break;
        case 45:  // broken pillar with rubble
            base();
            c.Rect(x0 + 8, y0 + 12, 16, 18, wall);
            // The uneven upper points give the break its jagged outline. The shape reaches down to
            // row 14, two rows over the shaft, so no gap opens between them.
            c.Polygon({x0 + 8.f, y0 + 12.f, x0 + 14.f, y0 + 7.f, x0 + 19.f, y0 + 11.f, x0 + 24.f, y0 + 8.f,
                       x0 + 24.f, y0 + 14.f, x0 + 8.f, y0 + 14.f},
                      Shade(wall, 0.2f));
            c.Rect(x0 + 10, y0 + 14, 3, 16, Shade(wall, 0.25f)),
                c.Rect(x0 + 20, y0 + 14, 3, 16, Shade(wall, -0.3f));
            c.Ellipse(x0 + 5, y0 + 28, 3, 2, Shade(wall, 0.1f)),
                c.Ellipse(x0 + 27, y0 + 27, 2, 2, Shade(wall, 0.1f));
            break;
        case 46:  // puddle
            base();
            c.Ellipse(x0 + 16, y0 + 18, 11, 6, Shade(water, -0.1f));
            c.Ellipse(x0 + 14, y0 + 17, 6, 2, Shade(water, 0.3f));
            break;
        case 47:  // grate in the floor
            base();
            c.Rect(x0 + 5, y0 + 5, 22, 22, Shade(wall, -0.4f));
            // Five slots of two pixels start at 7, 11, 15, 19 and 23, with two pixels of metal
            // between them.
            for (int k = 0; k < 5; ++k) c.Rect(x0 + 7 + k * 4, y0 + 7, 2, 18, Hex(0x0a0810));
            c.Frame(x0 + 5, y0 + 5, 22, 22, Shade(wall, 0.1f));
            break;
        default:
            break;  // 31 stays transparent
    }
}

// Builds the JSON by hand in a fixed order, so the same theme gives the same text. Nothing is
// escaped: this relies on the name check in ReadThemes and on purposes that contain no quotes or
// backslashes.
std::string TilesetJson(const Theme& th) {
    std::string j =
        "{\n  \"type\": \"tileset\",\n  \"version\": \"1.10\",\n  \"tiledversion\": \"1.10.2\",\n";
    j += "  \"name\": \"" + th.name + "\",\n";
    j += "  \"image\": \"" + th.name + ".png\",\n";
    j += "  \"imagewidth\": 256,\n  \"imageheight\": " + std::to_string(kRows * T) +
         ",\n  \"tilewidth\": 32,\n  \"tileheight\": 32,\n";
    j += "  \"columns\": 8,\n  \"tilecount\": " + std::to_string(kRows * 8) +
         ",\n  \"margin\": 0,\n  \"spacing\": 0,\n  \"tiles\": [\n";
    bool first = true;
    for (const auto& p : kPurposes) {
        // The comma goes in front of every entry except the first, as JSON allows none after the
        // last.
        j += first ? "" : ",\n";
        first = false;
        j += "    {\"id\": " + std::to_string(p.index) + ", \"properties\": [";
        j += std::string("{\"name\": \"purpose\", \"type\": \"string\", \"value\": \"") + p.purpose + "\"}";
        // The property is left out for tiles that can be walked on, so a reader has to take its
        // absence as false.
        if (p.solid) j += ", {\"name\": \"solid\", \"type\": \"bool\", \"value\": true}";
        j += "]}";
    }
    j += "\n  ]\n}\n";
    return j;
}

}  // namespace

void MakeTiles(AssetStore& store, const std::filesystem::path& art) {
    int order = 0;
    for (const auto& th : ReadThemes(art / "tiles.txt")) {
        // A fresh generator per theme, seeded from its name, keeps the themes independent: adding
        // or reordering rows in the table leaves the random numbers of the others unchanged.
        Rng rng("tiles/" + th.name);
        Canvas sheet(8 * T, kRows * T);
        // Goes through the table in order with one generator. Inserting a purpose in the middle
        // would change the random details of the tiles after it, while one added at the end leaves
        // them alone.
        for (const auto& p : kPurposes) DrawTile(sheet, p.index, th, rng);
        const std::string path = "tiles/" + th.name;
        store.Picture(path, sheet);
        // Next to the picture sits Tiled's description of the tileset (not a sprite
        // sidecar): maps reference it, and it marks the solid tiles.
        store.File(path + ".json", TilesetJson(th));
        // A doubled copy goes to the shared overview sheet, numbered by the theme's place in the
        // table.
        store.AddToSheet("tiles", order++, th.name, sheet.Scaled(2));
    }
}

}  // namespace assetgen

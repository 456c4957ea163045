// Large pictures behind the game's screens:
//   "Battle/<theme>" (540 x 640): the battle's backdrop for each tileset theme, behind
//     the enemy, the hero and their texts. Muted and quiet where the texts sit, lit round
//     the spot where the enemy stands, fading into the battle panel's own colour at the
//     bottom so the message box below meets it without a seam.
//   "UI/title_art" (540 x 960): the title screen's key art: a night sky over the gate of
//     the dungeon, the hero and a heroine before it. The band from y 180 to 400 stays
//     open sky for the game's name drawn over it.
// Both are drawn at a quarter of their size and stored four times as large, so the game
// shows them one to one without scaling.
#include <cctype>
#include <cmath>
#include <string>

#include "tools/assetgen/Groups.h"
#include "tools/assetgen/ItemArt.h"
#include "tools/assetgen/Rng.h"
#include "tools/assetgen/TileThemes.h"

namespace assetgen {

namespace {

constexpr Rgba kInk{30, 18, 38, 255};
constexpr std::uint32_t kGoldTone = 0xf0c84a;
// The battle panel's own fill (game/battle/BattlePanel.cpp): the bottom rows fade to it.
constexpr Rgba kPanelFill{34, 30, 60, 255};
constexpr int W = 135, H = 160;  // quarter size of 540 x 640
constexpr int kHorizon = 92;     // where the back wall or sky meets the floor
constexpr int kEnemyFoot = 116;  // the enemy's picture ends at canvas y 470

void VGradient(Canvas& c, int y0, int y1, Rgba a, Rgba b) {
    for (int y = y0; y < y1; ++y)
        c.Rect(0, y, c.W(), 1, Mix(a, b, (y - y0) / std::max(1.0f, y1 - y0 - 1.0f)));
}

// A soft light: mixes every pixel within r of (cx, cy) toward k, more near the centre.
void Glow(Canvas& c, float cx, float cy, float rx, float ry, Rgba k, float strength) {
    for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry); ++y)
        for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx); ++x) {
            if (!c.In(x, y)) continue;
            float dx = (x - cx) / rx, dy = (y - cy) / ry, d = dx * dx + dy * dy;
            if (d >= 1) continue;
            // Banded, not smooth: keeps the pixel-art look.
            float t = std::floor((1 - d) * 4) / 4 * strength;
            c.Put(x, y, Mix(c.Get(x, y), k, t));
        }
}

void Floor(Canvas& c, Rgba near, Rgba far, Rgba line, Rng& rng) {
    VGradient(c, kHorizon, H, far, near);
    // Perspective seams of the floor, faint.
    for (int k = -6; k <= 6; ++k) {
        float x0 = 67 + k * 10.0f, x1 = 67 + k * 34.0f;
        for (int y = kHorizon; y < H; ++y) {
            float t = (y - kHorizon) / float(H - kHorizon);
            int x = static_cast<int>(x0 + (x1 - x0) * t);
            if (c.In(x, y)) c.Put(x, y, Mix(c.Get(x, y), line, 0.25f));
        }
    }
    for (int y = kHorizon + 4, step = 4; y < H; y += step, step += 2)
        for (int x = 0; x < W; ++x) c.Put(x, y, Mix(c.Get(x, y), line, 0.2f));
    for (int i = 0; i < 40; ++i) {
        int x = rng.Int(0, W), y = rng.Int(kHorizon + 2, H);
        c.Put(x, y, Mix(c.Get(x, y), line, 0.35f));
    }
}

// The lit ring where the enemy stands.
void Arena(Canvas& c, Rgba light) {
    Glow(c, 67, kEnemyFoot, 56, 12, light, 0.5f);
    for (int x = 0; x < W; ++x)
        for (int y = kEnemyFoot - 9; y <= kEnemyFoot + 9; ++y) {
            float dx = (x - 67) / 54.0f, dy = (y - kEnemyFoot) / 9.0f, d = dx * dx + dy * dy;
            if (d > 0.86f && d < 1.0f) c.Put(x, y, Mix(c.Get(x, y), light, 0.35f));
        }
}

void StoneWall(Canvas& c, Rgba wall, Rgba mortar, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
        int row = (y - y0) / 8;
        for (int x = 0; x < W; ++x) {
            bool seam = (y - y0) % 8 == 7 || (x + (row % 2) * 7) % 14 == 0;
            c.Put(x, y, seam ? mortar : wall);
        }
    }
}

void Stalactites(Canvas& c, Rgba k, Rng& rng, int count, int maxLen) {
    for (int i = 0; i < count; ++i) {
        float x = rng.Range(2, W - 2), w = rng.Range(2, 5), len = rng.Range(6, float(maxLen));
        c.Triangle(x - w, 0, x + w, 0, x, len, k);
        c.Triangle(x - w * 0.4f, 0, x, 0, x - w * 0.1f, len * 0.8f, Shade(k, 0.15f));
    }
}

void Spikes(Canvas& c, Rgba k, float x, float base, float h, float w) {
    c.Triangle(x - w, base, x + w, base, x, base - h, k);
    c.Triangle(x - w, base, x, base, x - w * 0.2f, base - h * 0.9f, Shade(k, 0.18f));
}

void Torch(Canvas& c, int x, int y, Rgba flame) {
    Glow(c, x, y, 18, 16, flame, 0.45f);
    c.Rect(x - 1, y, 3, 8, Hex(0x3a2a1a));
    c.Ellipse(x + 0.5f, y - 2, 2, 3, flame);
    c.Set(x, y - 2, Hex(0xfff0b0));
}

void Crystal(Canvas& c, float x, float base, float h, Rgba k) {
    c.Polygon({x - 3, base, x - 4, base - h * 0.6f, x, base - h, x + 4, base - h * 0.6f, x + 3, base}, k);
    c.Line(static_cast<int>(x - 1), static_cast<int>(base - 2), static_cast<int>(x - 1),
           static_cast<int>(base - h * 0.8f), Shade(k, 0.45f));
}

void Cloud(Canvas& c, float x, float y, float s, Rgba k) {
    c.Ellipse(x, y, 10 * s, 4 * s, k);
    c.Circle(x - 4 * s, y - 2 * s, 4 * s, k);
    c.Circle(x + 3 * s, y - 3 * s, 5 * s, k);
    c.Ellipse(x, y + 2 * s, 9 * s, 2 * s, Shade(k, -0.08f));
}

// Pulls the whole picture toward the panel's colour, more at the top (where the
// encounter text sits) and most at the bottom, and keeps its contrast low so the
// monsters stand out.
void Quieten(Canvas& c, float amount) {
    for (int y = 0; y < c.H(); ++y) {
        float t = y / float(c.H() - 1);
        float k = amount + (t > 0.8f ? (t - 0.8f) / 0.2f * (1 - amount) : 0) + (t < 0.18f ? (0.18f - t) : 0);
        for (int x = 0; x < c.W(); ++x) c.Put(x, y, Mix(c.Get(x, y), kPanelFill, std::min(1.0f, k)));
    }
}

Canvas BattleBackdrop(const Theme& th) {
    Canvas c(W, H);
    Rng rng("Battle/" + th.name);
    const Rgba floor = Hex(th.floor), detail = Hex(th.floorDetail), path = Hex(th.path), wall = Hex(th.wall),
               top = Hex(th.wallTop), accent = Hex(th.accent), water = Hex(th.water);
    switch (th.obstacle) {
        case Obstacle::Tree: {  // out of doors: dusk sky, hills, the town's roofs
            VGradient(c, 0, kHorizon, Hex(0x2a3a6a), Mix(Hex(0xe8a070), water, 0.3f));
            for (int i = 0; i < 24; ++i) c.Set(rng.Int(0, W), rng.Int(0, 40), Hex(0xd8d8f0));
            for (int x = 0; x < W; ++x) {
                int h1 = 70 + static_cast<int>(6 * std::sin(x * 0.07f) + 3 * std::sin(x * 0.19f + 2));
                c.Rect(x, h1, 1, kHorizon - h1, Mix(detail, Hex(0x3a4a6a), 0.5f));
            }
            for (int k = 0; k < 5; ++k) {  // houses on the horizon
                int x = 8 + k * 27 + rng.Int(-3, 4), w = rng.Int(12, 17), h = rng.Int(8, 12);
                c.Rect(x, kHorizon - h, w, h, Mix(wall, Hex(0x3a3048), 0.4f));
                c.Triangle(x - 2, kHorizon - h, x + w + 2, kHorizon - h, x + w / 2.0f, kHorizon - h - 7,
                           Mix(top, Hex(0x2a2038), 0.3f));
                c.Rect(x + 3, kHorizon - h + 3, 2, 2, accent);
            }
            for (int k = 0; k < 6; ++k) {  // trees framing the sides
                float x = k < 3 ? 4 + k * 9 : W - 4 - (k - 3) * 9;
                c.Rect(static_cast<int>(x) - 1, kHorizon - 8, 3, 10, Hex(0x4a3020));
                c.Circle(x, kHorizon - 14, 8 - (k % 3), Shade(floor, -0.35f));
                c.Circle(x - 2, kHorizon - 17, 4, Shade(floor, -0.2f));
            }
            Floor(c, Shade(floor, -0.3f), floor, detail, rng);
            Arena(c, Mix(path, Hex(0xffffff), 0.2f));
            Quieten(c, 0.2f);
            break;
        }
        case Obstacle::Stalagmite: {  // a cave hall: block wall, torches, stone teeth
            StoneWall(c, Shade(wall, -0.15f), Shade(wall, -0.45f), 0, kHorizon);
            VGradient(c, 0, 18, Shade(top, -0.5f), Shade(top, -0.2f));
            Stalactites(c, Shade(top, -0.1f), rng, 9, 22);
            Torch(c, 24, 46, accent), Torch(c, 110, 46, accent);
            Floor(c, Shade(floor, -0.4f), Shade(floor, -0.1f), detail, rng);
            for (int k = 0; k < 4; ++k)
                Spikes(c, Shade(wall, 0.05f), k < 2 ? 5 + k * 11 : W - 5 - (k - 2) * 11,
                       kHorizon + 10 + k % 2 * 6, 26 - k % 2 * 8, 5);
            Arena(c, Mix(path, accent, 0.3f));
            Quieten(c, 0.22f);
            break;
        }
        case Obstacle::Crystal: {  // a crystal cavern: dark, lit by the crystals
            VGradient(c, 0, kHorizon, Shade(top, -0.45f), Shade(wall, -0.1f));
            for (int x = 0; x < W;) {  // the cavern's back wall of crystal facets
                const int bw = rng.Int(4, 10), top0 = rng.Int(14, 34);
                const float tone = rng.Range(-0.08f, 0.1f);
                for (int y = top0; y < kHorizon; ++y)
                    for (int k = 0; k < bw && x + k < W; ++k)
                        c.Put(x + k, y, Shade(c.Get(x + k, y), k == 0 ? tone + 0.12f : tone));
                c.Triangle(x, top0, x + bw, top0, x + bw / 2.0f, top0 - rng.Int(2, 6),
                           Shade(c.Get(x, top0 + 1), 0.0f));
                x += bw;
            }
            for (int i = 0; i < 30; ++i) c.Set(rng.Int(0, W), rng.Int(0, kHorizon - 10), Shade(accent, 0.3f));
            Stalactites(c, Shade(wall, -0.25f), rng, 7, 18);
            for (int k = 0; k < 3; ++k) Glow(c, 15 + k * 52.0f, kHorizon - 6, 20, 14, accent, 0.35f);
            for (int k = 0; k < 7; ++k) {
                float x = k < 4 ? 4 + k * 7.0f : W - 4 - (k - 4) * 8.0f;
                Crystal(c, x, kHorizon + 6 + (k % 2) * 5, 16 + (k * 5) % 14,
                        k % 2 ? accent : Shade(accent, -0.25f));
            }
            Floor(c, Shade(floor, -0.45f), Shade(floor, -0.15f), detail, rng);
            Arena(c, accent);
            Quieten(c, 0.24f);
            break;
        }
        case Obstacle::Lava: {  // a fire cave: glowing river behind, embers rising
            VGradient(c, 0, kHorizon, Shade(top, -0.3f), Shade(wall, 0.1f));
            Stalactites(c, Shade(top, 0.05f), rng, 8, 20);
            for (int x = 0; x < W; ++x) {  // the lava river on the horizon
                int h = 3 + static_cast<int>(1.5f * std::sin(x * 0.3f));
                c.Rect(x, kHorizon - h, 1, h + 2, x % 9 < 2 ? accent : water);
            }
            Glow(c, 67, kHorizon, 90, 26, accent, 0.4f);
            for (int i = 0; i < 26; ++i)
                c.Set(rng.Int(0, W), rng.Int(10, kHorizon), Mix(accent, Hex(0xffe080), 0.5f));
            Floor(c, Shade(floor, -0.4f), Shade(floor, 0.05f), Shade(accent, -0.3f), rng);
            for (int k = 0; k < 4; ++k)
                Spikes(c, Shade(wall, 0.1f), k < 2 ? 6 + k * 12 : W - 6 - (k - 2) * 12,
                       kHorizon + 12 + k % 2 * 5, 22, 5);
            Arena(c, Mix(accent, Hex(0xffd080), 0.3f));
            Quieten(c, 0.2f);
            break;
        }
        case Obstacle::Cloud: {  // above the clouds: light falls from the top
            VGradient(c, 0, kHorizon, Mix(water, Hex(0x8a7ac8), 0.45f), Mix(top, Hex(0xffffff), 0.3f));
            for (int k = 0; k < 5; ++k) {  // rays
                float x = 20 + k * 24.0f;
                c.Polygon({x - 3, 0, x + 4, 0, x + 14, float(kHorizon), x + 2, float(kHorizon)},
                          Mix(c.Get(static_cast<int>(x), 40), Hex(0xfff8d0), 0.25f));
            }
            Glow(c, 67, 0, 60, 40, Hex(0xfff0c0), 0.5f);
            for (int k = 0; k < 6; ++k)
                Cloud(c, 10 + k * 24.0f + rng.Range(-4, 4), kHorizon - 4 - (k % 2) * 6,
                      1.0f + (k % 3) * 0.25f, Hex(0xfafaff));
            Floor(c, Mix(floor, Hex(0xb8b0d8), 0.4f), Hex(0xfafaff), Hex(0xd8d8f0), rng);
            Arena(c, accent);
            Quieten(c, 0.28f);
            break;
        }
        case Obstacle::Mirror: {  // the hidden side: arches of mirrors
            VGradient(c, 0, kHorizon, Shade(top, -0.4f), Shade(wall, -0.1f));
            for (int k = 0; k < 4; ++k) {
                int x = 6 + k * 33;
                c.Rect(x, 24, 22, kHorizon - 24, Shade(wall, -0.25f));
                c.Ellipse(x + 11, 24, 11, 9, Shade(wall, -0.25f));
                c.Rect(x + 3, 26, 16, kHorizon - 28, Mix(water, accent, 0.25f));
                c.Ellipse(x + 11, 26, 8, 6, Mix(water, accent, 0.25f));
                c.Line(x + 6, kHorizon - 6, x + 15, 24, Mix(accent, Hex(0xffffff), 0.3f));
            }
            Floor(c, Shade(floor, -0.45f), Shade(floor, -0.1f), Shade(accent, -0.4f), rng);
            Arena(c, accent);
            Quieten(c, 0.24f);
            break;
        }
    }
    (void)path;
    return c;
}

Canvas TitleArt(const std::filesystem::path& art) {
    constexpr int TW = 135, TH = 240;
    Canvas c(TW, TH);
    Rng rng("UI/title_art");
    // Night sky, deep at the top, violet toward the horizon.
    VGradient(c, 0, 150, Hex(0x0c0a26), Hex(0x4a2e78));
    for (int i = 0; i < 90; ++i) {
        int x = rng.Int(0, TW), y = rng.Int(0, 130);
        // Only faint stars behind the name (y 180-400 on the canvas).
        const float faint = y >= 45 && y < 100 ? 0.85f : rng.Float() * 0.7f;
        c.Set(x, y, Mix(Hex(0xfff8d8), Hex(0x6a5aa8), faint));
    }
    c.Circle(108, 22, 11, Hex(0xf8f0d0)), c.Circle(112, 19, 10, Mix(Hex(0x0c0a26), Hex(0x4a2e78), 0.1f));
    // Far mountains.
    for (int x = 0; x < TW; ++x) {
        int h = 118 + static_cast<int>(8 * std::sin(x * 0.045f + 1) + 5 * std::sin(x * 0.16f));
        c.Rect(x, h, 1, 150 - h, Hex(0x2a1e4a));
    }
    // The ground, and the gate of the dungeon between the two: an arch of stone blocks
    // with the light of the depths inside and steps going down.
    VGradient(c, 146, TH, Hex(0x3a2a52), Hex(0x0e0a1a));
    Glow(c, 67, 148, 46, 26, Hex(0x7a5ae8), 0.45f);
    const Rgba stone = Hex(0x4e4268), seam = Hex(0x3a3050);
    c.Rect(48, 116, 39, 34, stone), c.Ellipse(67.5f, 116, 19.5f, 13, stone);
    for (int y = 106; y < 150; ++y)
        for (int x = 48; x < 87; ++x)
            if (c.Get(x, y) == stone && ((y - 106) % 5 == 4 || (x + ((y - 106) / 5 % 2) * 3) % 6 == 0))
                c.Put(x, y, seam);
    c.Ellipse(67.5f, 104, 3, 3, Hex(0xc070ff));  // the keystone's gem
    c.Rect(56, 120, 23, 30, Hex(0x120c24)), c.Ellipse(67.5f, 120, 11.5f, 8, Hex(0x120c24));
    Glow(c, 67, 146, 11, 18, Hex(0xa080ff), 0.55f);
    for (int s = 0; s < 5; ++s)  // steps down into the gate
        c.Rect(57 + s, 136 + s * 3, 21 - s * 2, 2, Mix(Hex(0x7a6a9a), Hex(0x1a1230), s / 5.0f));
    // Rocks of the foreground, darker to the bottom where the buttons sit.
    for (int k = 0; k < 9; ++k) {
        float x = rng.Range(0, TW), y = rng.Range(165, 235);
        c.Ellipse(x, y, rng.Range(4, 9), rng.Range(2, 4), Mix(Hex(0x3a2e52), Hex(0x0e0a1a), (y - 160) / 90));
    }
    Canvas big = c.Scaled(4);

    // The hero (the first heroine, sword raised) and a heroine, six times their field
    // size, on either side of the gate.
    constexpr int kPx = 6;
    Canvas hero = StandingFigure(art / "heroines.txt", 0).Scaled(kPx);
    Canvas friendFig = StandingFigure(art / "heroines.txt", 1).Mirrored().Scaled(kPx);
    const int figY = 600 - hero.H();
    const int heroX = 16, friendX = 540 - 16 - friendFig.W();
    // The sword, in the same big pixels: held at her side, blade up.
    {
        Canvas sw(8, 26);
        const Rgba blade = Hex(0xd8e4f8), edge = Hex(0xffffff), guard = Hex(kGoldTone), grip = Hex(0x5a3a6a);
        sw.Rect(3, 0, 2, 17, blade), sw.Rect(3, 0, 1, 17, edge), sw.Rect(3, 0, 2, 1, Rgba{});
        sw.Set(3, 0, edge);
        sw.Rect(0, 17, 8, 2, guard), sw.Set(0, 17, Hex(0xfff0a0));
        sw.Rect(3, 19, 2, 4, grip), sw.Rect(2, 23, 4, 2, guard);
        sw.Outline(kInk);
        big.Composite(sw.Scaled(kPx), heroX + 0 * kPx, figY + 2 * kPx - 19 * kPx + 22 * kPx);
    }
    big.Composite(hero, heroX, figY);
    big.Composite(friendFig, friendX, figY);
    return big;
}

// Every other pixel: the contact sheet shows the backdrops at half size.
Canvas Half(const Canvas& c) {
    Canvas h(c.W() / 2, c.H() / 2);
    for (int y = 0; y < h.H(); ++y)
        for (int x = 0; x < h.W(); ++x) h.Put(x, y, c.Get(x * 2, y * 2));
    return h;
}

std::string Upper(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

void MakeBackdrops(AssetStore& store, const std::filesystem::path& art) {
    int order = 0;
    for (const auto& th : ReadThemes(art / "tiles.txt")) {
        Canvas bg = BattleBackdrop(th).Scaled(4);
        store.Picture("Battle/" + th.name, bg);
        store.AddToSheet("backdrops", order++, "BATTLE/" + Upper(th.name), Half(bg));
    }
    Canvas title = TitleArt(art);
    store.Picture("UI/title_art", title);
    store.AddToSheet("backdrops", order++, "UI/TITLE_ART", Half(title));
}

}  // namespace assetgen

// Item icons "Buki/<row>", "Bougu/<row>", "Akuse/<row>" (32 x 32), the question mark
// "hatena" and the rarity frames "UI/star1".."UI/star5". Row r is shape r % 10 in
// material rank r / 20: plain wood and bronze, iron, steel, gold with gems, and
// glowing crystal, so a list reads from plain to splendid.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/Groups.h"
#include "tools/assetgen/Rng.h"

namespace assetgen {

namespace {

constexpr Rgba kInk{30, 18, 38, 255};
constexpr std::uint32_t kMetal[5] = {0xa8784a, 0xa0a4b0, 0xc0d4f0, 0xf0c84a, 0xa8f0ff};
constexpr std::uint32_t kGrip[5] = {0x6a4a2a, 0x5a3a2a, 0x3a3a6a, 0x8a2a2a, 0x4a2a8a};
constexpr std::uint32_t kCloth[5] = {0x9a8a6a, 0x6a7a5a, 0x4a6aa8, 0xc83a4a, 0xf8f8ff};

struct Mat {
    Rgba metal, grip, cloth, gem;
    int rank;
};

Mat MaterialFor(int row) {
    int rank = row / 20;
    float shift = (row / 10) % 2 ? 18.0f : 0.0f;
    return {HueShift(Hex(kMetal[rank]), shift), HueShift(Hex(kGrip[rank]), shift * 2),
            HueShift(Hex(kCloth[rank]), shift * 2), Hsv(static_cast<float>(row * 67 % 360), 0.8f, 0.95f),
            rank};
}

void Gem(Canvas& c, int x, int y, const Mat& m, int r = 2) {
    if (m.rank < 3) return;
    c.Circle(x + 0.5f, y + 0.5f, static_cast<float>(r), m.gem);
    c.Set(x, y, Shade(m.gem, 0.6f));
}

void Weapon(Canvas& c, int shape, const Mat& m) {
    Rgba mt = m.metal, ml = Shade(mt, 0.4f), md = Shade(mt, -0.3f), g = m.grip;
    switch (shape) {
        case 0:  // sword
            c.Thick(9, 23, 24, 8, 3.2f, mt), c.Line(10, 21, 23, 8, ml);
            c.Thick(6, 20, 12, 26, 2.5f, m.rank >= 3 ? Hex(0xf0c84a) : md);
            c.Thick(5, 27, 8, 24, 2.5f, g);
            Gem(c, 9, 23, m, 1);
            break;
        case 1:  // axe
            c.Thick(8, 27, 21, 7, 2.5f, g);
            c.Polygon({16, 6, 26, 4, 28, 14, 22, 16}, mt), c.Line(26, 5, 28, 13, ml);
            Gem(c, 21, 10, m);
            break;
        case 2:  // spear
            c.Thick(6, 27, 22, 10, 2.2f, g);
            c.Polygon({20, 12, 27, 4, 24, 14}, mt), c.Polygon({19, 9, 27, 4, 22, 12}, ml);
            c.Rect(18, 12, 3, 2, m.cloth);
            break;
        case 3:  // bow
            for (int i = 0; i < 20; ++i) {
                float t = i / 19.0f;
                int x = 9 + static_cast<int>(10 * std::sin(t * 3.14159f)), y = 5 + i * 22 / 19;
                c.Rect(x, y, 2, 2, g);
            }
            c.Line(10, 5, 10, 27, Hex(0xe8e0c8));
            Gem(c, 18, 15, m);
            if (m.rank >= 1) c.Rect(18, 14, 2, 4, mt);
            break;
        case 4:  // staff
            c.Thick(9, 28, 19, 9, 2.2f, g);
            c.Circle(21, 8, 4, m.rank >= 2 ? m.gem : mt), c.Set(20, 6, Hex(0xffffff));
            c.Thick(17, 12, 24, 12, 1.5f, mt);
            break;
        case 5:  // dagger
            c.Thick(12, 20, 22, 10, 2.5f, mt), c.Line(13, 19, 22, 10, ml);
            c.Thick(9, 17, 14, 22, 2, md), c.Thick(8, 24, 11, 21, 2.5f, g);
            Gem(c, 11, 20, m, 1);
            break;
        case 6:  // hammer
            c.Thick(8, 27, 18, 12, 2.5f, g);
            c.Polygon({13, 9, 21, 3, 27, 11, 19, 17}, mt), c.Line(21, 4, 26, 10, ml);
            Gem(c, 20, 10, m);
            break;
        case 7:  // curved blade
            for (int i = 0; i < 18; ++i)
                c.Thick(8 + i, 22 - i + (i * i) / 40, 9 + i, 22 - i + (i * i) / 40, 2.5f, mt);
            c.Rect(6, 22, 5, 2, md), c.Thick(4, 27, 7, 24, 2.5f, g);
            break;
        case 8:  // wand
            c.Thick(9, 26, 20, 12, 1.8f, m.rank >= 3 ? Hex(0xf8f0e0) : g);
            c.Polygon({21, 5, 23, 10, 28, 10, 24, 13, 26, 18, 21, 15, 17, 18, 18, 13, 14, 10, 19, 10},
                      m.rank >= 1 ? m.gem : mt);
            break;
        default:  // claws
            for (int k = 0; k < 3; ++k) c.Thick(10 + k * 5, 22, 14 + k * 5, 6, 1.8f, mt);
            c.Rect(8, 20, 17, 7, g), c.Rect(8, 20, 17, 2, md);
            Gem(c, 16, 23, m);
            break;
    }
}

void Armour(Canvas& c, int shape, const Mat& m) {
    Rgba mt = m.metal, ml = Shade(mt, 0.4f), md = Shade(mt, -0.3f), cl = m.cloth;
    switch (shape) {
        case 0:  // kite shield
            c.Polygon({6, 5, 26, 5, 26, 16, 16, 28, 6, 16}, mt),
                c.Polygon({9, 8, 23, 8, 23, 15, 16, 24, 9, 15}, cl);
            c.Rect(15, 8, 2, 15, mt), c.Rect(9, 13, 14, 2, mt);
            Gem(c, 16, 14, m);
            break;
        case 1:  // helmet
            c.Ellipse(16, 16, 10, 10, mt), c.Rect(6, 16, 20, 10, mt);
            c.Rect(10, 17, 12, 3, kInk), c.Rect(15, 17, 2, 8, mt), c.Rect(9, 9, 4, 2, ml);
            if (m.rank >= 2) c.Thick(16, 6, 16, 1, 2, cl);
            Gem(c, 16, 11, m);
            break;
        case 2:  // breastplate
            c.Polygon({7, 7, 12, 5, 16, 8, 20, 5, 25, 7, 24, 26, 8, 26}, mt);
            c.Line(16, 9, 16, 25, md), c.Rect(10, 10, 3, 2, ml), c.Rect(8, 22, 16, 2, md);
            Gem(c, 16, 14, m);
            break;
        case 3:  // robe
            c.Polygon({11, 4, 21, 4, 27, 28, 5, 28}, cl),
                c.Polygon({13, 4, 19, 4, 17, 12, 15, 12}, Shade(cl, 0.3f));
            c.Rect(7, 24, 18, 2, mt), c.Rect(15, 12, 2, 14, Shade(cl, -0.2f));
            break;
        case 4:  // gauntlet
            c.Rect(9, 14, 14, 14, mt), c.Rect(9, 8, 12, 8, mt);
            for (int k = 0; k < 4; ++k) c.Rect(9 + k * 3, 5, 2, 4, ml);
            c.Rect(20, 10, 4, 5, mt), c.Rect(9, 22, 14, 2, md);
            Gem(c, 15, 18, m);
            break;
        case 5:  // boots
            c.Rect(8, 6, 7, 16, cl), c.Rect(8, 20, 11, 6, cl), c.Rect(8, 25, 12, 2, mt);
            c.Rect(17, 8, 7, 14, Shade(cl, -0.2f)), c.Rect(17, 20, 10, 6, Shade(cl, -0.2f)),
                c.Rect(17, 25, 11, 2, md);
            c.Rect(8, 8, 7, 2, mt);
            break;
        case 6:  // round shield
            c.Circle(16, 16, 12, mt), c.Circle(16, 16, 9, cl), c.Circle(16, 16, 3, ml);
            for (int k = 0; k < 4; ++k)
                c.Set(16 + (k < 2 ? (k ? 10 : -10) : 0), 16 + (k >= 2 ? (k == 2 ? 10 : -10) : 0), ml);
            Gem(c, 16, 16, m);
            break;
        case 7:  // cloak
            c.Polygon({10, 5, 22, 5, 28, 27, 16, 24, 4, 27}, cl), c.Rect(11, 5, 10, 3, mt);
            c.Circle(16, 7, 2, m.rank >= 3 ? m.gem : ml);
            break;
        case 8:  // chain mail
            c.Polygon({6, 8, 12, 5, 20, 5, 26, 8, 24, 27, 8, 27}, md);
            for (int y = 8; y < 27; y += 2)
                for (int x = 8 + (y / 2) % 2; x < 25; x += 2) c.Set(x, y, ml);
            break;
        default:  // crowned helm
            c.Ellipse(16, 18, 10, 9, mt), c.Rect(6, 18, 20, 8, mt), c.Rect(10, 19, 12, 2, kInk);
            for (int k = 0; k < 3; ++k)
                c.Triangle(8 + k * 6, 12, 11 + k * 6, 4, 14 + k * 6, 12, Hex(0xf0c84a));
            Gem(c, 16, 13, m);
            break;
    }
}

void Accessory(Canvas& c, int shape, const Mat& m) {
    // Plain accessories have dull stones; the stones clear up rank by rank.
    Rgba mt = m.metal, ml = Shade(mt, 0.4f),
         gem = Mix(m.gem, Hex(0x8a8478), std::max(0.0f, 0.6f - 0.3f * m.rank));
    switch (shape) {
        case 0:  // ring
            c.Circle(16, 19, 8, mt), c.Circle(16, 19, 5, Rgba{}), c.Circle(16, 9, 4, gem),
                c.Set(15, 8, Hex(0xffffff));
            break;
        case 1:  // amulet
            for (int i = 0; i < 14; ++i) c.Set(9 + i / 2, 4 + i, ml), c.Set(23 - i / 2, 4 + i, ml);
            c.Polygon({16, 15, 23, 21, 16, 28, 9, 21}, mt), c.Circle(16, 21, 3, gem);
            break;
        case 2:  // bracelet
            c.Ellipse(16, 16, 11, 8, mt), c.Ellipse(16, 16, 8, 5, Rgba{});
            for (int k = 0; k < 3; ++k) c.Circle(9 + k * 7, 22 - (k == 1 ? 0 : 2), 2, gem);
            break;
        case 3:  // earrings
            for (int k = 0; k < 2; ++k) {
                c.Circle(10 + k * 12, 8, 2, mt), c.Line(10 + k * 12, 10, 10 + k * 12, 16, ml);
                c.Polygon({10.f + k * 12, 16, 14.f + k * 12, 22, 10.f + k * 12, 27, 6.f + k * 12, 22}, gem);
            }
            break;
        case 4: {  // paper charm, its ink tinted by the row's gem
            Rgba ink = Mix(Hex(0xc83a3a), gem, 0.35f);
            c.Rect(10, 4, 12, 24, Hex(0xf0e8d0)), c.Rect(10, 4, 12, 3, ink);
            c.Rect(14, 10, 4, 1, ink), c.Rect(15, 9, 2, 10, ink), c.Rect(13, 15, 6, 1, ink);
            if (m.rank >= 2) c.Circle(16, 23, 2, gem);
            break;
        }
        case 5:  // orb
            c.Ellipse(16, 27, 8, 2, mt), c.Circle(16, 16, 9, gem), c.Circle(13, 13, 3, Shade(gem, 0.5f));
            break;
        case 6:  // brooch
            c.Polygon({16, 4, 20, 12, 28, 13, 22, 19, 24, 28, 16, 23, 8, 28, 10, 19, 4, 13, 12, 12}, mt);
            c.Circle(16, 16, 4, gem);
            break;
        case 7:  // feather
            c.Polygon({22, 4, 26, 10, 14, 26, 10, 22}, HueShift(gem, 40)),
                c.Line(24, 6, 9, 27, Shade(gem, -0.4f));
            c.Rect(8, 26, 3, 2, mt);
            break;
        case 8:  // bell
            c.Line(16, 3, 16, 7, ml), c.Ellipse(16, 16, 8, 9, mt), c.Rect(8, 17, 16, 7, mt),
                c.Rect(6, 23, 20, 3, ml);
            c.Circle(16, 27, 2, gem);
            break;
        default:  // crystal pendant
            c.Line(9, 3, 16, 10, ml), c.Line(23, 3, 16, 10, ml);
            c.Polygon({16, 10, 22, 17, 16, 29, 10, 17}, gem), c.Line(16, 11, 16, 28, Shade(gem, 0.5f));
            break;
    }
}

Canvas DrawItem(int kind, int row) {
    Canvas c(32, 32);
    Mat m = MaterialFor(row);
    if (kind == 0)
        Weapon(c, row % 10, m);
    else if (kind == 1)
        Armour(c, row % 10, m);
    else
        Accessory(c, row % 10, m);
    c.Outline(kInk);
    if (m.rank >= 4 || (kind == 2 && m.rank >= 3)) {
        // A soft glow behind the finest pieces.
        Canvas glow(32, 32);
        glow.Circle(16, 16, 15, WithAlpha(m.gem, 50));
        glow.Circle(16, 16, 11, WithAlpha(Shade(m.gem, 0.3f), 60));
        glow.Blit(c, 0, 0);
        c = glow;
    }
    if (m.rank >= 4) {
        // Splendid items sparkle.
        Rng rng("sparkle" + std::to_string(kind * 1000 + row));
        for (int k = 0; k < 3; ++k) {
            int x = rng.Int(3, 29), y = rng.Int(3, 29);
            if (c.Get(x, y).a) continue;
            c.Set(x, y, Hex(0xffffff)), c.Set(x - 1, y, Hex(0xfff0a0)), c.Set(x + 1, y, Hex(0xfff0a0)),
                c.Set(x, y - 1, Hex(0xfff0a0)), c.Set(x, y + 1, Hex(0xfff0a0));
        }
    }
    return c;
}

constexpr const char* kKindFolder[3] = {"Buki", "Bougu", "Akuse"};

}  // namespace

void MakeItems(AssetStore& store, int kind) {
    for (int r = 0; r < kItemRows; ++r) {
        Canvas icon = DrawItem(kind, r);
        store.Picture(std::string(kKindFolder[kind]) + "/" + std::to_string(r), icon);
        store.AddToSheet("items", kind * 1000 + r,
                         std::string(kKindFolder[kind]).substr(0, 2) + std::to_string(r), icon.Scaled(2));
    }
}

void MakeItemExtras(AssetStore& store) {
    Canvas q(32, 32);
    q.Rect(3, 3, 26, 26, Hex(0x3a3450));
    q.Frame(3, 3, 26, 26, Hex(0x5a5478));
    Rgba w = Hex(0xe8e0f8);
    q.Rect(11, 7, 10, 3, w), q.Rect(19, 9, 3, 6, w), q.Rect(15, 14, 5, 3, w), q.Rect(14, 16, 3, 4, w),
        q.Rect(14, 22, 3, 3, w);
    q.Rect(10, 9, 3, 3, w);
    q.Outline(kInk);
    store.Picture("hatena", q);
    store.AddToSheet("items", 3000, "HATENA", q.Scaled(2));

    // Rarity frames, drawn around (and behind) a 32 x 32 icon: 40 x 40 with a clear
    // middle, one more star and a richer metal per rate.
    constexpr std::uint32_t kFrame[5] = {0x9a9aa8, 0x5ab86a, 0x4a8ae8, 0xb05ae8, 0xf0c040};
    for (int s = 1; s <= 5; ++s) {
        Canvas f(40, 40);
        Rgba k = Hex(kFrame[s - 1]);
        f.Rect(0, 0, 40, 40, Shade(k, -0.5f));
        f.Rect(1, 1, 38, 38, k);
        f.Rect(2, 2, 36, 36, Shade(k, 0.35f));
        f.Rect(4, 4, 32, 32, WithAlpha(Shade(k, -0.6f), 110));
        for (int i = 0; i < s; ++i) {
            int cx = 20 - (s - 1) * 3 + i * 6;
            Rgba st = Hex(0xfff080);
            f.Rect(cx - 1, 35, 3, 3, st), f.Set(cx, 34, st), f.Set(cx, 38, st), f.Set(cx - 2, 36, st),
                f.Set(cx + 2, 36, st);
            f.Set(cx, 36, Hex(0xffffff));
        }
        if (s == 5)
            for (int i = 0; i < 4; ++i) f.Rect(i % 2 ? 35 : 1, i / 2 ? 35 : 1, 4, 4, Hex(0xfff8d0));
        store.Picture("UI/star" + std::to_string(s), f);
        store.AddToSheet("items", 3000 + s, "STAR" + std::to_string(s), f.Scaled(2));
    }
}

}  // namespace assetgen

// Field objects ("HomeKaidan", "Field/..."), interface pictures and effects ("UI/...").
// Panels and buttons are nine-slice pictures: their sidecar-free PNG is meant to be
// stretched keeping an 8-pixel border. Animated effects carry their frames in a
// sidecar, in playing order.
#include <cmath>
#include <string>

#include "tools/assetgen/Groups.h"
#include "tools/assetgen/PixelFont.h"
#include "tools/assetgen/Rng.h"

namespace assetgen {

namespace {

// Draws the field objects, interface pictures and effect strips from shapes in code and hands them
// to an AssetStore. Each public maker keeps a group name and a running order number, and its
// pictures go through Sheet, which stores the picture and puts an enlarged copy on a contact
// sheet. Panel, Button and Star supply recurring shapes; Strip runs a drawing lambda once per
// frame, and GridFrames describes the resulting cells to the store. Random details come from
// generators seeded with fixed strings, so a rerun gives the same pictures. Later shapes cover
// earlier ones, so the order of the drawing calls matters.
constexpr Rgba kInk{30, 18, 38, 255};
constexpr float kPi = 3.14159265f;

// `order` is taken by reference and rises by one per call, so the sequence of calls in a maker is
// the sequence of its numbers on the sheet. `frames` stays empty for still pictures, and `scale`
// enlarges the contact sheet's copy, not the stored picture.
void Sheet(AssetStore& store, const std::string& group, int& order, const std::string& path, const Canvas& c,
           const std::vector<FrameRect>& frames = {}, int scale = 2) {
    store.Picture(path, c, frames);
    // The label drops everything up to the first slash: "UI/panel" becomes "panel", while
    // "HomeKaidan" has no slash and is kept whole.
    std::string label = path.substr(path.find('/') == std::string::npos ? 0 : path.find('/') + 1);
    store.AddToSheet(group, order++, label, c.Scaled(scale));
}

// Frames side by side in one strip.
template <class F>
Canvas Strip(int n, int w, int h, F draw) {
    Canvas s(n * w, h);
    for (int i = 0; i < n; ++i) {
        // A canvas per frame keeps a shape that runs past the edge, or an Outline call inside
        // `draw`, from touching the neighbouring frame. The GridFrames call that goes with a strip
        // has to name the same count and cell size as the Strip call.
        Canvas f(w, h);
        draw(f, i);
        s.Blit(f, i * w, 0);
    }
    return s;
}

// Builds a five-pointed star from ten corners, 36 degrees apart, that alternate between the full
// radius and 0.45 of it. The first angle is -90 degrees, which points up because y grows
// downwards. With r = 4 the inner corners lie 1.8 from the centre.
void Star(Canvas& c, float cx, float cy, float r, Rgba k) {
    std::vector<float> p;
    for (int i = 0; i < 10; ++i) {
        float a = -kPi / 2 + i * kPi / 5, rr = i % 2 ? r * 0.45f : r;
        p.push_back(cx + std::cos(a) * rr), p.push_back(cy + std::sin(a) * rr);
    }
    c.Polygon(p, k);
}

// The layers go from the outside in, each rectangle covering the middle of the one before: ink at
// pixel 0, rim at 1 and 2, a dark line at 3, body from 4 on. With the highlight in row 4, all the
// detail lies in the outer 5 pixels, so an 8-pixel border stretches without smearing it.
Canvas Panel(int w, int h, Rgba body, Rgba rim) {
    Canvas c(w, h);
    // Two overlapping rectangles, one short in width and one short in height, leave the four
    // corner pixels unpainted, which rounds the box off.
    c.Rect(1, 0, w - 2, h, kInk), c.Rect(0, 1, w, h - 2, kInk);
    c.Rect(1, 1, w - 2, h - 2, rim);
    c.Rect(3, 3, w - 6, h - 6, Shade(rim, -0.35f));
    c.Rect(4, 4, w - 8, h - 8, body);
    c.Rect(4, 4, w - 8, 1, Shade(body, 0.15f));
    // The two bits of `i` choose the side: bit 0 left or right, bit 1 top or bottom. On a 48-pixel
    // panel the studs cover pixels 2-3 and 44-45, mirror images of each other.
    for (int i = 0; i < 4; ++i) c.Rect(i % 2 ? w - 4 : 2, i / 2 ? h - 4 : 2, 2, 2, Shade(rim, 0.5f));
    return c;
}

// Buttons share the panels' gold rim (inside the 6-pixel border) so that a box and its
// buttons read as one set; pressed, the face sinks and its highlight goes.
Canvas Button(Rgba face, bool pressed) {
    Canvas c(48, 24);
    // `d` moves only the top of the face. The bottom stays put because the height shrinks by the
    // same amount: raised, the face covers rows 3 to 20; pressed, rows 5 to 20, and the dark layer
    // painted before it shows in rows 3 and 4 as a shadow.
    int d = pressed ? 2 : 0;
    const Rgba rim = Mix(Hex(0xc8a860), face, 0.25f);
    c.Rect(1, 0, 46, 24, kInk), c.Rect(0, 1, 48, 22, kInk);
    c.Rect(1, 1, 46, 22, rim);
    c.Rect(2, 2, 44, 20, Shade(rim, -0.45f));
    c.Rect(3, 3 + d, 42, 18 - d, face);
    // The lower two rows of the face, 19 and 20, are darkened in both states, so the button's foot
    // does not move when it is pressed.
    c.Rect(3, 19, 42, 2, Shade(face, -0.35f));
    if (!pressed) c.Rect(3, 3, 42, 2, Shade(face, 0.3f));
    for (int i = 0; i < 4; ++i) c.Set(i % 2 ? 45 : 2, i / 2 ? 21 : 2, Shade(rim, 0.5f));
    return c;
}

}  // namespace

void MakeFieldObjects(AssetStore& store) {
    // The makers may run in any order, so the place on the shared sheet has to come from this
    // number and not from the time of the call. The pictures below take 100 to 110.
    int order = 100;  // after the tilesets on the field sheet
    const std::string g = "tiles";
    // Stairs home: a little stone stair with a glowing homeward arrow.
    Canvas home(32, 32);
    home.Ellipse(16, 17, 15, 14, WithAlpha(Hex(0xfff0a0), 90));
    // Each step is 5 rows lower and loses 2 pixels on either side, which keeps the flight centred
    // on x = 16: the first is 22 wide from x = 5, the last 10 wide from x = 11.
    for (int s = 0; s < 4; ++s)
        home.Rect(5 + s * 2, 8 + s * 5, 22 - s * 4, 5, Shade(Hex(0xc8b890), -0.1f * s));
    // The dark joints fall on the last row of each step: step 0 covers rows 8 to 12 and its joint
    // is row 12.
    for (int s = 0; s < 4; ++s) home.Rect(5 + s * 2, 12 + s * 5, 22 - s * 4, 1, Hex(0x6a5a40));
    home.Triangle(11, 8, 16, 2, 21, 8, Hex(0x6ae87a));
    home.Rect(14, 8, 4, 3, Hex(0x6ae87a));
    home.Outline(kInk);
    Sheet(store, g, order, "HomeKaidan", home, {}, 3);

    // Tap target: a ring that shrinks over four frames.
    Canvas tap = Strip(4, 32, 32, [](Canvas& f, int i) {
        // The radius runs 14, 11, 8, 5. The inner ellipse is 2 smaller on both axes, and in the
        // last frame it still measures 3 by 1; a fifth frame at this pace would bring its height
        // below zero.
        float r = 14 - i * 3.0f;
        f.Ellipse(16, 16, r, r * 0.6f, Hex(0xf8f8ff));
        f.Ellipse(16, 16, r - 2, r * 0.6f - 2, Rgba{});
        f.Set(16, 16, Hex(0xf8f8ff));
    });
    Sheet(store, g, order, "Field/tap", tap, GridFrames(4, 1, 32, 32), 3);

    Canvas marker(16, 16);
    marker.Triangle(2, 2, 14, 2, 8, 13, Hex(0xff5a5a));
    marker.Triangle(5, 4, 11, 4, 8, 9, Hex(0xffb0b0));
    marker.Outline(kInk);
    Sheet(store, g, order, "Field/hero_marker", marker, {}, 3);

    // Encounter line band (tiles along the line) and its rare highlight.
    for (int rare = 0; rare < 2; ++rare) {
        Canvas band(32, 32);
        Rgba k = rare ? Hex(0xffd040) : Hex(0xff6a8a);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Diagonal stripes 4 pixels wide repeat every 8 pixels, and 32 is a multiple of 8,
                // so neighbouring tiles join without a break. Opacity falls from 110 on the middle
                // row to 20 at distance 9. The limit of 10 also guards the cast: at distance 12
                // the value would be -10, which wraps to 246.
                int d = std::abs(y - 16);
                if (d < 10 && ((x + y) / 4) % 2 == 0)
                    band.Set(x, y, WithAlpha(k, static_cast<std::uint8_t>(110 - d * 10)));
            }
        if (rare)
            for (int i = 0; i < 3; ++i) Star(band, 6 + i * 10.0f, 16, 3, Hex(0xfff8d0));
        Sheet(store, g, order, rare ? "Field/line_rare" : "Field/line", band, {}, 3);
    }

    Canvas bag(32, 32);
    bag.Ellipse(16, 21, 10, 9, Hex(0xc89a4a));
    bag.Rect(12, 9, 8, 5, Hex(0xc89a4a)), bag.Rect(11, 12, 10, 2, Hex(0x8a5a2a));
    bag.Circle(16, 21, 4, Hex(0xf0d050)), bag.Rect(15, 19, 2, 4, Hex(0xa87a2a));
    // AutoShade comes before Outline so that it works on the bag's own colours and not on the ink.
    bag.AutoShade(), bag.Outline(kInk);
    Sheet(store, g, order, "Field/gold", bag, {}, 3);

    // One kite shape serves both the ordinary crystal and the one-time drop; only the colour
    // differs. The light facet at the upper right and the dark one at the lower left meet at (16,
    // 14), and the other two faces keep the base colour. The glint is set after the outline so
    // that the ink cannot cover it.
    auto crystal = [](Rgba k) {
        Canvas c(32, 32);
        c.Polygon({16, 3, 24, 12, 16, 29, 8, 12}, k);
        c.Polygon({16, 3, 24, 12, 16, 14}, Shade(k, 0.35f));
        c.Polygon({8, 12, 16, 14, 16, 29}, Shade(k, -0.25f));
        c.Outline(kInk);
        c.Set(14, 8, Hex(0xffffff));
        return c;
    };
    Sheet(store, g, order, "Field/crystal", crystal(Hex(0x7ad8ff)), {}, 3);
    // The one-time drop: a crystal in a halo of light, so it reads as special.
    Canvas once(32, 32);
    once.Circle(16, 16, 15, WithAlpha(Hex(0xfff0a0), 110));
    // The crystal brings its own outline along and is laid over the halo, so the ink follows the
    // stone and not the circle of light.
    once.Blit(crystal(Hex(0xff7ad8)), 0, 0);
    Star(once, 26, 6, 4, Hex(0xffffff));
    Sheet(store, g, order, "Field/onedrop", once, {}, 3);

    // The "still to be found" mark over a heroine: an exclamation bubble.
    Canvas check(16, 16);
    check.Ellipse(8, 7, 7, 6, Hex(0xfff8e0));
    check.Triangle(5, 11, 9, 11, 6, 15, Hex(0xfff8e0));
    check.Rect(7, 3, 2, 5, Hex(0xe83a4a)), check.Rect(7, 9, 2, 2, Hex(0xe83a4a));
    check.Outline(kInk);
    Sheet(store, g, order, "Field/check", check, {}, 3);

    // Exit swirl and heaven's new-life gate.
    Canvas warp = Strip(4, 32, 32, [](Canvas& f, int i) {
        // Forty small squares follow a spiral whose radius grows from 2 to about 14.9, flattened
        // to 0.7 in height. Each frame is turned by a quarter circle, so four frames make a full
        // turn and the last leads back into the first.
        for (int k = 0; k < 40; ++k) {
            float a = k * 0.45f + i * kPi / 2, r = 2 + k * 0.33f;
            f.Rect(16 + static_cast<int>(std::cos(a) * r), 16 + static_cast<int>(std::sin(a) * r * 0.7f), 2,
                   2, Mix(Hex(0xa0f0ff), Hex(0x4a5ad8), k / 40.0f));
        }
    });
    Sheet(store, g, order, "Field/warp", warp, GridFrames(4, 1, 32, 32), 3);

    Canvas gate(32, 48);
    gate.Ellipse(16, 20, 15, 20, WithAlpha(Hex(0xfff0a0), 100));
    gate.Rect(4, 10, 4, 36, Hex(0xf0e8d8)), gate.Rect(24, 10, 4, 36, Hex(0xf0e8d8));
    gate.Rect(2, 6, 28, 5, Hex(0xf8f0e0)), gate.Rect(2, 44, 28, 4, Hex(0xd8d0c0));
    // The light fills exactly the opening left by the frame: columns 8 to 23 between the posts and
    // rows 11 to 43 between lintel and sill. Moving a post or beam means changing this rectangle
    // too.
    gate.Rect(8, 11, 16, 33, WithAlpha(Hex(0xfff8e8), 200));
    gate.Circle(16, 3, 3, Hex(0xf8e060));
    gate.Outline(kInk);
    Sheet(store, g, order, "Field/restart", gate, {}, 3);
}

void MakeInterface(AssetStore& store) {
    // Numbers here run from 0 to 34; MakeEffectPictures uses the same group and starts at 500, so
    // there is room to add pictures before the two ranges meet.
    int order = 0;
    const std::string g = "interface";
    Sheet(store, g, order, "UI/panel", Panel(48, 48, Hex(0x2e2a48), Hex(0xc8a860)));
    Sheet(store, g, order, "UI/panel_light", Panel(48, 48, Hex(0xf4ecd8), Hex(0x8a6a4a)));
    Sheet(store, g, order, "UI/talkbox", Panel(48, 48, WithAlpha(Hex(0x1a1830), 230), Hex(0xe8e0f8)));
    Sheet(store, g, order, "UI/button", Button(Hex(0x4a8ae8), false));
    Sheet(store, g, order, "UI/button_pressed", Button(Hex(0x3a6ac0), true));
    Sheet(store, g, order, "UI/button_disabled", Button(Hex(0x707080), false));
    Sheet(store, g, order, "UI/button_red", Button(Hex(0xd84a4a), false));
    Sheet(store, g, order, "UI/button_gold", Button(Hex(0xe8b83a), false));

    // At 24 pixels high, the row keeps 8 pixels of middle to stretch once the 8-pixel border is
    // taken off at top and bottom.
    Canvas listRow = Panel(48, 24, Hex(0xf8f4ea), Hex(0xb8a888));
    Sheet(store, g, order, "UI/list_row", listRow);

    // A framed, opaque panel for modal boxes (the lists, the overview, the dialogs):
    // stretch it keeping a 16-pixel border; the corners carry the ornaments.
    {
        Canvas f(64, 64);
        const Rgba rim = Hex(0xc8a860), body = Hex(0x2a2644);
        f.Rect(1, 0, 62, 64, kInk), f.Rect(0, 1, 64, 62, kInk);
        // From the outside in: ink at 0, dark rim at 1, rim at 2 and 3, a dark groove at 4 and 5,
        // a thin rim at 6, ink at 7, and the body from 8 on.
        f.Rect(1, 1, 62, 62, Shade(rim, -0.3f));
        f.Rect(2, 2, 60, 60, rim);
        f.Rect(4, 4, 56, 56, Shade(rim, -0.5f));
        f.Rect(6, 6, 52, 52, rim);
        f.Rect(7, 7, 50, 50, kInk);
        f.Rect(8, 8, 48, 48, body);
        f.Rect(8, 8, 48, 1, Shade(body, 0.2f));
        for (int k = 0; k < 4; ++k) {
            // `cx` and `cy` are the centre of an 11-pixel ornament, which covers pixels 1 to 11 on
            // one side and 52 to 62 on the other. Both fit inside the 16-pixel border, so
            // stretching leaves them whole.
            const int cx = k % 2 ? 57 : 6, cy = k / 2 ? 57 : 6;
            f.Rect(cx - 5, cy - 5, 11, 11, kInk);
            f.Rect(cx - 4, cy - 4, 9, 9, Shade(rim, 0.25f));
            f.Rect(cx - 2, cy - 2, 5, 5, Hex(0x8a2a3a));
            // The glint is up and left of the centre at all four corners, not mirrored, so the
            // light seems to come from one direction.
            f.Set(cx - 1, cy - 1, Hex(0xff9aa8));
        }
        Sheet(store, g, order, "UI/panel_frame", f);
    }
    // A banner for a name and level (the enemy's in battle): 8-pixel border.
    {
        Canvas n(96, 24);
        const Rgba rim = Hex(0xc8a860);
        // Three nested hexagons make ink, rim and body. Their slanted ends stay within the first
        // and last 8 columns, so a wider plate stretches only the straight part.
        n.Polygon({0, 12, 6, 0, 90, 0, 96, 12, 90, 24, 6, 24}, kInk);
        n.Polygon({2, 12, 7, 2, 89, 2, 94, 12, 89, 22, 7, 22}, rim);
        n.Polygon({4, 12, 8, 4, 88, 4, 92, 12, 88, 20, 8, 20}, Hex(0x1e1a34));
        n.Rect(8, 5, 80, 1, Hex(0x3a3458));
        Sheet(store, g, order, "UI/name_plate", n);
    }
    // A small plate behind a stat's label ("攻击" and so on): 5-pixel border.
    {
        Canvas t(40, 16);
        t.Rect(1, 0, 38, 16, kInk), t.Rect(0, 1, 40, 14, kInk);
        t.Rect(1, 1, 38, 14, Hex(0x5a4a78)), t.Rect(1, 1, 38, 2, Hex(0x7a6a9a));
        t.Rect(1, 13, 38, 2, Hex(0x3a2e52));
        Sheet(store, g, order, "UI/label_plate", t);
    }
    // Boxes of a row of slots (the accessory boxes): an empty one asks to be tapped, and
    // the frame of the box being edited is laid over its box.
    {
        Canvas e(40, 40);
        e.Rect(1, 1, 38, 38, WithAlpha(Hex(0x1a1830), 200));
        // One index draws the dashes of all four sides, in rows and columns 2 and 37. Dividing by
        // 3 gives three pixels on and three off: 6 to 8 are drawn, 9 to 11 are not. The run starts
        // at 2 and ends at 37, both drawn, so the corners are closed.
        for (int i = 2; i < 38; ++i)
            if ((i / 3) % 2 == 0) {
                e.Set(i, 2, Hex(0xb8b0d8)), e.Set(i, 37, Hex(0xb8b0d8));
                e.Set(2, i, Hex(0xb8b0d8)), e.Set(37, i, Hex(0xb8b0d8));
            }
        e.Rect(18, 11, 4, 18, Hex(0xd8d0f0)), e.Rect(11, 18, 18, 4, Hex(0xd8d0f0));
        Sheet(store, g, order, "UI/slot_empty", e, {}, 3);
        Canvas sel(40, 40);
        sel.Frame(0, 0, 40, 40, kInk);
        // The three nested frames give a bright line between two darker ones, and a white one
        // follows inside. Nothing is painted in the middle, so the box under this picture stays
        // visible; both slot pictures measure 40 x 40 so that they line up.
        for (int k = 1; k <= 3; ++k)
            sel.Frame(k, k, 40 - 2 * k, 40 - 2 * k, k == 2 ? Hex(0xffe070) : Hex(0xf0a830));
        sel.Frame(4, 4, 32, 32, Hex(0xffffff));
        for (int k = 0; k < 4; ++k) {
            const int cx = k % 2 ? 34 : 1, cy = k / 2 ? 34 : 1;
            sel.Rect(cx, cy, 5, 5, Hex(0xfff8c0));
        }
        Sheet(store, g, order, "UI/slot_selected", sel, {}, 3);
    }

    // Battle-limit gauge: frame and fill, stretched horizontally.
    Canvas gauge(64, 12);
    // The dark opening is 60 x 8 at (2, 2), the very size of the pictures `fill` makes. The frame
    // and the three fills must change together.
    gauge.Rect(0, 0, 64, 12, kInk), gauge.Rect(1, 1, 62, 10, Hex(0x4a4460)),
        gauge.Rect(2, 2, 60, 8, Hex(0x1a1828));
    Sheet(store, g, order, "UI/gauge_frame", gauge);
    auto fill = [](Rgba k) {
        Canvas f(60, 8);
        f.Rect(0, 0, 60, 8, k), f.Rect(0, 0, 60, 2, Shade(k, 0.4f)), f.Rect(0, 6, 60, 2, Shade(k, -0.3f));
        return f;
    };
    Sheet(store, g, order, "UI/gauge_fill", fill(Hex(0x5ae87a)));
    Sheet(store, g, order, "UI/hp_fill", fill(Hex(0xe84a5a)));
    Sheet(store, g, order, "UI/speed_fill", fill(Hex(0x4ac8f8)));

    Canvas gold(16, 16);
    gold.Circle(8, 8, 7, Hex(0xf0c040)), gold.Circle(8, 8, 5, Hex(0xf8dc70)),
        gold.Rect(7, 5, 2, 6, Hex(0xc8902a));
    gold.Outline(kInk);
    Sheet(store, g, order, "UI/gold", gold, {}, 3);
    Canvas crys(16, 16);
    crys.Polygon({8, 1, 13, 6, 8, 15, 3, 6}, Hex(0x7ad8ff)), crys.Polygon({8, 1, 13, 6, 8, 7}, Hex(0xc8f4ff));
    crys.Outline(kInk);
    Sheet(store, g, order, "UI/crystal", crys, {}, 3);
    // The hourglass stands for crystals in the shop and for the days of life.
    Canvas glass(16, 16);
    glass.Rect(3, 1, 10, 2, Hex(0x8a5a2a)), glass.Rect(3, 13, 10, 2, Hex(0x8a5a2a));
    glass.Triangle(4, 3, 12, 3, 8, 8, Hex(0xd8f0ff)), glass.Triangle(4, 13, 12, 13, 8, 8, Hex(0xd8f0ff));
    glass.Triangle(6, 4, 10, 4, 8, 7, Hex(0xff9ad8)), glass.Triangle(5, 13, 11, 13, 8, 10, Hex(0xff9ad8));
    glass.Outline(kInk);
    Sheet(store, g, order, "UI/hourglass", glass, {}, 3);
    Canvas heart(16, 16);
    // The two lobes span x = 1 to 15, the same width as the top edge of the triangle under them,
    // so the sides run on without a step.
    heart.Circle(5, 6, 4, Hex(0xe84a5a)), heart.Circle(11, 6, 4, Hex(0xe84a5a)),
        heart.Triangle(1, 7, 15, 7, 8, 15, Hex(0xe84a5a));
    heart.Set(4, 4, Hex(0xffffff)), heart.Outline(kInk);
    Sheet(store, g, order, "UI/heart", heart, {}, 3);

    Canvas fresh(24, 12);
    fresh.Rect(0, 0, 24, 12, Hex(0xe83a4a)), fresh.Frame(0, 0, 24, 12, Hex(0xfff0a0));
    DrawSmallText(fresh, 3, 4, "NEW", Hex(0xffffff));
    Sheet(store, g, order, "UI/new", fresh, {}, 3);

    Canvas menu(32, 32);
    menu.Circle(16, 16, 15, kInk), menu.Circle(16, 16, 14, Hex(0xc8a860)),
        menu.Circle(16, 16, 11, Hex(0x2e2a48));
    for (int i = 0; i < 3; ++i) menu.Rect(10, 10 + i * 5, 12, 2, Hex(0xf4ecd8));
    Sheet(store, g, order, "UI/menu_button", menu, {}, 2);
    Canvas mapb(32, 32);
    // The map button reuses the finished menu button for its ring, then covers the three bars with
    // a disc of the same radius and colour as the menu's inner one. `menu` therefore has to be
    // complete before this point.
    mapb.Blit(menu, 0, 0), mapb.Circle(16, 16, 11, Hex(0x2e2a48));
    mapb.Polygon({9, 11, 14, 9, 18, 11, 23, 9, 23, 21, 18, 23, 14, 21, 9, 23}, Hex(0xe8d8a8));
    mapb.Line(14, 9, 14, 21, Hex(0x8a6a4a)), mapb.Line(18, 11, 18, 23, Hex(0x8a6a4a));
    Sheet(store, g, order, "UI/map_button", mapb, {}, 2);
    Canvas close(24, 24);
    close.Circle(12, 12, 11, kInk), close.Circle(12, 12, 10, Hex(0xd84a4a));
    close.Thick(8, 8, 16, 16, 2.5f, Hex(0xffffff)), close.Thick(16, 8, 8, 16, 2.5f, Hex(0xffffff));
    Sheet(store, g, order, "UI/close", close, {}, 2);

    Canvas stickBase(96, 96);
    stickBase.Circle(48, 48, 47, WithAlpha(kInk, 120)),
        stickBase.Circle(48, 48, 44, WithAlpha(Hex(0xf8f8ff), 60));
    stickBase.Circle(48, 48, 40, WithAlpha(kInk, 70));
    Sheet(store, g, order, "UI/stick_base", stickBase, {}, 1);
    Canvas knob(48, 48);
    knob.Circle(24, 24, 22, WithAlpha(kInk, 200)), knob.Circle(24, 24, 20, WithAlpha(Hex(0xf8f8ff), 200));
    knob.Circle(20, 19, 8, WithAlpha(Hex(0xffffff), 230));
    Sheet(store, g, order, "UI/stick_knob", knob, {}, 1);

    // Stun marks: three stars circling, three frames.
    Canvas stun = Strip(3, 32, 16, [](Canvas& f, int i) {
        for (int k = 0; k < 3; ++k) {
            // The stars stand 120 degrees apart and move on by 40 degrees a frame. After three
            // frames each stands where the next one began, so three frames are enough for an
            // endless loop.
            float a = (k + i / 3.0f) * 2 * kPi / 3;
            Star(f, 16 + std::cos(a) * 11, 8 + std::sin(a) * 4, 3.5f, Hex(0xfff060));
        }
        f.Outline(kInk);
    });
    Sheet(store, g, order, "UI/stun", stun, GridFrames(3, 1, 32, 16), 3);

    // Damage numbers: digits 0-9 in order as frames; white for hits, gold and larger
    // for critical hits.
    for (int cri = 0; cri < 2; ++cri) {
        // A cell is a 5 x 7 glyph times its scale plus a pixel on every side for the outline: 12 x
        // 16 for ordinary hits and 17 x 23 for critical ones. The digit's value is also its frame
        // number.
        int sc = cri ? 3 : 2, gw = 5 * sc + 2, gh = 7 * sc + 2;
        Canvas d(10 * gw, gh);
        for (int i = 0; i < 10; ++i) {
            Canvas gl(gw, gh);
            DrawBigGlyph(gl, 1, 1, static_cast<char>('0' + i), cri ? Hex(0xffd040) : Hex(0xffffff), sc);
            // The lower half of a critical digit, from row 11 down, is recoloured wherever the
            // glyph has a pixel. This happens before Outline, or the ink would turn orange as
            // well.
            if (cri)
                for (int y = gh / 2; y < gh; ++y)
                    for (int x = 0; x < gw; ++x)
                        if (gl.Get(x, y).a) gl.Put(x, y, Hex(0xff8a2a));
            gl.Outline(kInk);
            d.Blit(gl, i * gw, 0);
        }
        Sheet(store, g, order, cri ? "UI/damage_cri" : "UI/damage", d, GridFrames(10, 1, gw, gh), 2);
    }

    // App icon: the heroine's stair to the depths under a crystal sky.
    Canvas icon(64, 64);
    for (int y = 0; y < 64; ++y) icon.Rect(0, y, 64, 1, Mix(Hex(0x2a1a5a), Hex(0x6a4ab8), y / 63.0f));
    icon.Rect(0, 0, 64, 64, Rgba{});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // A pixel belongs to the rounded square if it lies in one of the two straight bands or
            // within 6 of a corner's centre. At the upper left, (2, 2) gives 16 + 16 = 32, below
            // 36, and is in; (1, 1) gives 50 and is out.
            bool in = (x >= 6 && x < 58) || (y >= 6 && y < 58) ||
                      ((x - 6) * (x - 6) + (y - 6) * (y - 6) < 36) ||
                      ((x - 57) * (x - 57) + (y - 6) * (y - 6) < 36) ||
                      ((x - 6) * (x - 6) + (y - 57) * (y - 57) < 36) ||
                      ((x - 57) * (x - 57) + (y - 57) * (y - 57) < 36);
            // The outermost pixel on each side is left empty, which gives the outline room to be
            // drawn inside the canvas.
            if (in && x > 0 && y > 0 && x < 63 && y < 63)
                icon.Set(x, y, Mix(Hex(0x2a1a5a), Hex(0x8a5ad8), y / 63.0f));
        }
    for (int s = 0; s < 5; ++s)
        icon.Rect(14 + s * 4, 36 + s * 5, 36 - s * 8, 5, Shade(Hex(0xc8b890), -0.12f * s));
    icon.Polygon({32, 8, 42, 20, 32, 34, 22, 20}, Hex(0x7ad8ff));
    icon.Polygon({32, 8, 42, 20, 32, 22}, Hex(0xd0f4ff));
    Star(icon, 14, 14, 4, Hex(0xfff0a0)), Star(icon, 50, 12, 3, Hex(0xfff0a0));
    icon.Outline(kInk);
    Sheet(store, g, order, "UI/app_icon", icon, {}, 2);

    // Backdrops, drawn at a quarter of the 540 x 960 canvas (scale them by 4): the
    // title's night sky over a stair into the depths, and the battle's arena.
    Canvas titleBg(135, 240);
    for (int y = 0; y < 240; ++y) titleBg.Rect(0, y, 135, 1, Mix(Hex(0x120c2e), Hex(0x5a3a8a), y / 239.0f));
    {
        // The seed is the picture's own path, so the sky is the same in each run. The draws come
        // from one sequence: adding or reordering one shifts the stars that follow.
        Rng rng("UI/title_bg");
        for (int k = 0; k < 70; ++k) {
            int x = rng.Int(0, 135), y = rng.Int(0, 150);
            titleBg.Set(x, y, Mix(Hex(0xfff8d8), Hex(0x8a7ac8), rng.Float() * 0.6f));
        }
        Star(titleBg, 30, 30, 3, Hex(0xfff0a0)), Star(titleBg, 104, 52, 2, Hex(0xfff0a0));
        // A second disc in the colour of the sky, moved 4 right and 3 up, cuts the moon to a
        // crescent. The 0.1 matches the gradient at that height, as row 24 of 239 is about 0.1.
        titleBg.Circle(100, 28, 10, Hex(0xf8f0d0)),
            titleBg.Circle(104, 25, 9, Mix(Hex(0x120c2e), Hex(0x5a3a8a), 0.1f));
        for (int x = 0; x < 135; ++x) {  // hills
            // Two waves of different length keep the ridge from looking regular. Together they
            // swing by at most 13, so its top stays between rows 155 and 181, below the region
            // where the stars are scattered.
            int h = 168 + static_cast<int>(8 * std::sin(x * 0.05f) + 5 * std::sin(x * 0.13f + 1));
            titleBg.Rect(x, h, 1, 240 - h, Hex(0x2a1e48));
        }
        for (int s = 0; s < 9; ++s) {  // the stair down
            // Each step is 6 rows plus a dark joint, which makes the spacing of 7. The width
            // shrinks from 70 to 22, and subtracting half of it keeps the steps centred on x = 67.
            int w = 70 - s * 6;
            titleBg.Rect(67 - w / 2, 178 + s * 7, w, 6, Shade(Hex(0xa898b8), -0.08f * s));
            titleBg.Rect(67 - w / 2, 184 + s * 7, w, 1, Hex(0x1a1230));
        }
        titleBg.Rect(52, 241 - 12, 31, 12, Hex(0x0a0618));
    }
    Sheet(store, g, order, "UI/title_bg", titleBg, {}, 2);

    Canvas battleBg(135, 120);
    for (int y = 0; y < 120; ++y) battleBg.Rect(0, y, 135, 1, Mix(Hex(0x2a2450), Hex(0x4a3a5a), y / 119.0f));
    battleBg.Ellipse(67, 100, 60, 14, Hex(0x5a4a6a));
    battleBg.Ellipse(67, 99, 56, 12, Hex(0x6a5a7a));
    for (int k = 0; k < 5; ++k) {
        int x = 8 + k * 30;
        battleBg.Rect(x, 20, 6, 70, Hex(0x3a3060)), battleBg.Rect(x - 2, 18, 10, 4, Hex(0x4a4070));
    }
    Sheet(store, g, order, "UI/battle_bg", battleBg, {}, 2);

    Canvas title(160, 40);
    // The dark copy goes first, 2 pixels right and down, and serves as the shadow of the bright
    // one. The outline comes last so that it goes round both together.
    DrawSmallText(title, 3, 5, "VORLANE", Hex(0x4a2a6a), 6);
    DrawSmallText(title, 1, 3, "VORLANE", Hex(0xf8e070), 6);
    title.Outline(kInk);
    Sheet(store, g, order, "UI/title", title, {}, 2);
}

void MakeEffectPictures(AssetStore& store) {
    int order = 500;
    const std::string g = "interface";
    // Hit: a white star burst that flashes and fades, four frames.
    Canvas hit = Strip(4, 48, 48, [](Canvas& f, int i) {
        // The longest ray grows from 8 to 23 pixels, so it still ends inside the 48-pixel frame.
        // Odd rays reach 0.6 of that and are turned by a further 0.2 radians, which makes the
        // burst uneven.
        float r = 8 + i * 5.0f;
        Rgba k = i < 2 ? Hex(0xffffff) : Hex(0xffe070);
        for (int a = 0; a < 8; ++a) {
            float t = a * kPi / 4 + (a % 2) * 0.2f, len = a % 2 ? r * 0.6f : r;
            f.Thick(24, 24, 24 + static_cast<int>(std::cos(t) * len),
                    24 + static_cast<int>(std::sin(t) * len), i < 3 ? 3.f : 1.f, k);
        }
        if (i < 2) f.Circle(24, 24, 6 - i * 2.f, Hex(0xffffff));
        if (i == 3) f.Circle(24, 24, 4, Rgba{});
    });
    Sheet(store, g, order, "UI/hit", hit, GridFrames(4, 1, 48, 48));

    // Death: a puff of smoke that spreads and thins, six frames.
    Canvas death = Strip(6, 64, 64, [](Canvas& f, int i) {
        // Halving the frame number gives frames 0 and 1, 2 and 3, 4 and 5 the same seed, so the
        // puffs change their random sizes every second frame instead of flickering in each.
        Rng rng("death" + std::to_string(i / 2));
        for (int k = 0; k < 9; ++k) {
            float a = k * 2 * kPi / 9, d = 4 + i * 4.5f;
            // The radius shrinks from 9 to 3 and the random part takes off about 1 at most, so it
            // stays positive. Opacity goes from 240 down to 90 over the six frames.
            float r = 9 - i * 1.2f + rng.Range(-1, 1);
            Rgba c = Mix(Hex(0xf8f0ff), Hex(0x6a5a8a), i / 5.0f);
            f.Circle(32 + std::cos(a) * d, 34 + std::sin(a) * d * 0.8f, r,
                     WithAlpha(c, static_cast<std::uint8_t>(240 - i * 30)));
        }
    });
    Sheet(store, g, order, "UI/death", death, GridFrames(6, 1, 64, 64));

    // Lottery reveal: light rays turning and widening; the rare one is rainbow.
    for (int rare = 0; rare < 2; ++rare) {
        Canvas reveal = Strip(6, 96, 96, [rare](Canvas& f, int i) {
            for (int a = 0; a < 12; ++a) {
                // Twelve rays stand 30 degrees apart and turn by 0.12 radians a frame while their
                // length grows from 20 to 45. The white disc painted afterwards hides the point
                // where they meet.
                float t = a * kPi / 6 + i * 0.12f;
                Rgba k = rare ? Hsv(a * 30.0f + i * 20, 0.6f, 1.0f) : Hex(0xfff0b0);
                float len = 20 + i * 5.0f;
                f.Triangle(48, 48, 48 + std::cos(t - 0.1f) * len, 48 + std::sin(t - 0.1f) * len,
                           48 + std::cos(t + 0.1f) * len, 48 + std::sin(t + 0.1f) * len, WithAlpha(k, 200));
            }
            f.Circle(48, 48, 6 + i * 2.f, Hex(0xffffff));
        });
        Sheet(store, g, order, rare ? "UI/gacha_reveal_rare" : "UI/gacha_reveal", reveal,
              GridFrames(6, 1, 96, 96), 1);
    }

    // Time leap: a clock face whose hands spin inside a widening spiral.
    Canvas leap = Strip(8, 96, 96, [](Canvas& f, int i) {
        for (int k = 0; k < 60; ++k) {
            // Sixty squares wind outwards from radius 6 to about 47 and fade from 230 to 112. A
            // turn of 0.8 radians a frame adds up to 6.4 over eight frames, close to a full
            // circle, so the strip can repeat without a visible jump.
            float a = k * 0.35f + i * 0.8f, r = 6 + k * 0.7f;
            f.Rect(48 + static_cast<int>(std::cos(a) * r), 48 + static_cast<int>(std::sin(a) * r), 3, 3,
                   WithAlpha(Hsv(200 + k * 2.0f, 0.5f, 1.0f), static_cast<std::uint8_t>(230 - k * 2)));
        }
        f.Circle(48, 48, 16, Hex(0xf8f0d8)), f.Circle(48, 48, 14, Hex(0xfffaf0));
        // The short hand moves by 45 degrees a frame and completes one turn in eight; the long
        // hand moves by half a turn and so flips from side to side.
        float h = i * kPi / 4, m = i * kPi;
        f.Thick(48, 48, 48 + static_cast<int>(std::cos(h) * 8), 48 + static_cast<int>(std::sin(h) * 8), 2,
                kInk);
        f.Thick(48, 48, 48 + static_cast<int>(std::cos(m) * 12), 48 + static_cast<int>(std::sin(m) * 12), 1,
                kInk);
    });
    Sheet(store, g, order, "UI/timeleap", leap, GridFrames(8, 1, 96, 96), 1);

    // Gold get: coins spring up and fall around a bag, six frames.
    Canvas goldget = Strip(6, 64, 64, [](Canvas& f, int i) {
        for (int k = 0; k < 7; ++k) {
            float a = -kPi / 2 + (k - 3) * 0.35f, v = 24.0f;
            float tt = i / 5.0f;
            // Seven coins leave in a fan and follow a throw: a steady push plus a fall that grows
            // with the square of time. The middle coin starts at y = 44, is highest near 32 in
            // frame 3 and is back near 36 in frame 5, while the outermost end lower than they
            // began, near 55.
            float x = 32 + std::cos(a) * v * tt * 1.3f, y = 44 + std::sin(a) * v * tt * 1.6f + 30 * tt * tt;
            // The width cycles through 3, 2.2 and 1.4, which makes a coin seem to spin; adding `k`
            // keeps neighbouring coins out of step.
            f.Ellipse(x, y, 3 - (i + k) % 3 * 0.8f, 3, Hex(0xf0c040));
            f.Set(static_cast<int>(x), static_cast<int>(y) - 1, Hex(0xfff0a0));
        }
        // The bag is painted over the coins. In frame 0 they all sit at (32, 44), behind its neck,
        // and so appear to come out of it.
        f.Ellipse(32, 50, 9, 8, Hex(0xc89a4a)), f.Rect(28, 40, 8, 4, Hex(0xc89a4a));
        f.Outline(kInk);
    });
    Sheet(store, g, order, "UI/goldget", goldget, GridFrames(6, 1, 64, 64));

    // A sparkle for level-ups and other small celebrations.
    Canvas spark = Strip(4, 32, 32, [](Canvas& f, int i) {
        // The outer star grows from radius 4 to 13 while its opacity drops from 255 to 105. The
        // white core has half that radius and does not fade, so the centre stays bright to the
        // end.
        Star(f, 16, 16, 4.0f + i * 3, WithAlpha(Hex(0xfff8c0), static_cast<std::uint8_t>(255 - i * 50)));
        Star(f, 16, 16, 2.0f + i * 1.5f, Hex(0xffffff));
    });
    Sheet(store, g, order, "UI/sparkle", spark, GridFrames(4, 1, 32, 32), 3);
}

}  // namespace assetgen

// Heroines ("Hero/<n>" sheets and "Hero/face<n>" portraits) and townsfolk ("NPC/<n>").
// One 32 x 32 paper-doll drawn from a row of a look table (assets/art/heroines.txt,
// townsfolk.txt): body, outfit, hair, headwear and colours. Sheets are 3 columns (step, stand, step) by 4
// rows (down, left, right, up), the layout the field and the menus expect.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/ArtTable.h"
#include "tools/assetgen/Groups.h"

namespace assetgen {

namespace {

// ReadLooks casts the result of Choice straight to these enums and lists the words in the same
// order, so a new value has to go in at the same place in both.
enum Hair { Bob, Long, Twin, Pony, Buns, Spiky, Braid, Wavy, Bald, Short };
enum Outfit { Dress, Robe, Tunic, Armour, Wrap, Coat, Trousers };
enum Head { None, Ribbon, WitchHat, Band, CatEars, Tiara, Flower, Hood, Horns, Cap, Helmet, Halo };

// Colours are 0xRRGGBB values for Hex. Names with a trailing underscore are styles, those without
// are colours: hair is the colour, hair_ the cut.
struct Look {
    std::uint32_t skin, hair, eyes, outfit, outfit2;
    Hair hair_;
    Outfit outfit_;
    Head head;
    // Also colours the tie of a Braid and the bands of Twin, where 0 means an off-white.
    std::uint32_t headColour;
    bool beard = false;
    int shorter = 0;     // children stand lower in the frame
    bool wings = false;  // heaven's folk
    bool staff = false;
};

// Reads a look table (assets/art/heroines.txt, townsfolk.txt): one row per number.
std::vector<Look> ReadLooks(const std::filesystem::path& file) {
    std::vector<Look> looks;
    for (const auto& row : ReadArtTable(file)) {
        // The row number has to equal the count read so far, so an entry's index in looks is its
        // number in the table and in the picture names.
        if (row.Int(0) != static_cast<int>(looks.size()))
            row.Fail("rows must be numbered 0, 1, 2, ... in order");
        Look l;
        l.skin = row.Colour(1), l.hair = row.Colour(2), l.eyes = row.Colour(3), l.outfit = row.Colour(4),
        l.outfit2 = row.Colour(5);
        l.hair_ = static_cast<Hair>(row.Choice(
            6, {"bob", "long", "twin", "pony", "buns", "spiky", "braid", "wavy", "bald", "short"}));
        l.outfit_ = static_cast<Outfit>(
            row.Choice(7, {"dress", "robe", "tunic", "armour", "wrap", "coat", "trousers"}));
        l.head = static_cast<Head>(row.Choice(8, {"none", "ribbon", "witch_hat", "band", "cat_ears", "tiara",
                                                  "flower", "hood", "horns", "cap", "helmet", "halo"}));
        l.headColour = row.Colour(9);
        l.beard = row.Has("beard"), l.wings = row.Has("wings"), l.staff = row.Has("staff");
        l.shorter = row.Option("child", 0);
        looks.push_back(l);
    }
    return looks;
}

constexpr Rgba kInk{34, 20, 42, 255};

// The values are the row numbers of the sheet; DrawSheet casts its row counter to this type.
enum Facing { Down = 0, Left = 1, Right = 2, Up = 3 };

// Hair that hangs behind the figure, painted before Body and HeadAndHair, which cover part of it.
// hy is the top row of the head. In profile the hair goes to the side away from the face: higher
// columns when facing left, lower ones when facing right. Cuts not listed here add nothing at this
// stage.
void HairBack(Canvas& c, const Look& l, Facing f, int hy) {
    Rgba h = Hex(l.hair), hs = Shade(h, -0.25f);
    switch (l.hair_) {
        case Long:
        case Wavy:
            if (f == Down || f == Up)
                c.Rect(9, hy + 8, 14, 12, f == Up ? h : hs);
            else
                c.Rect(f == Left ? 16 : 9, hy + 8, 8, 12, hs);
            if (l.hair_ == Wavy)
                c.Rect(f == Left ? 22 : 8, hy + 16, 2, 4, hs), c.Rect(f == Right ? 9 : 22, hy + 16, 2, 4, hs);
            break;
        case Twin:
            if (f != Left) c.Ellipse(6, hy + 12, 3, 7, hs);
            if (f != Right) c.Ellipse(26, hy + 12, 3, 7, hs);
            break;
        case Pony:
            if (f == Up)
                c.Rect(14, hy + 8, 4, 11, h);
            else if (f == Left)
                c.Ellipse(24, hy + 10, 3, 6, hs);
            else if (f == Right)
                c.Ellipse(8, hy + 10, 3, 6, hs);
            break;
        case Braid:
            if (f == Up)
                c.Rect(15, hy + 8, 3, 13, h), c.Rect(14, hy + 20, 5, 2, Hex(l.headColour));
            else if (f == Left)
                c.Rect(22, hy + 10, 3, 10, hs);
            else if (f == Right)
                c.Rect(7, hy + 10, 3, 10, hs);
            else
                c.Rect(21, hy + 10, 3, 9, hs);
            break;
        default:
            break;
    }
}

// Works in layers, legs first, then torso, outfit, arms and staff, with later parts covering
// earlier ones; by is the top row of the torso. Frame 1 stands, frames 0 and 2 are the two steps.
void Body(Canvas& c, const Look& l, Facing f, int frame, int by) {
    Rgba o = Hex(l.outfit), o2 = Hex(l.outfit2), skin = Hex(l.skin);
    Rgba legs = l.outfit_ == Trousers || l.outfit_ == Armour ? Shade(o, -0.3f) : skin;
    int step = frame == 1 ? 0 : (frame == 0 ? -1 : 1);
    // Legs and shoes.
    Rgba shoe = Shade(o2, -0.45f);
    if (f == Down || f == Up) {
        // The lifted leg is one row shorter and its shoe moves up with it: in frame 0, la is 1, so
        // the left shoe is on row by + 10 while the right stays on by + 11.
        int la = step < 0 ? 1 : 0, ra = step > 0 ? 1 : 0;
        c.Rect(12, by + 8, 3, 4 - la, legs), c.Rect(17, by + 8, 3, 4 - ra, legs);
        c.Rect(12, by + 11 - la, 3, 1, shoe), c.Rect(17, by + 11 - ra, 3, 1, shoe);
    } else {
        int d = step == 0 ? 0 : 2;
        c.Rect(15 - d, by + 8, 3, 4, legs), c.Rect(15 + d, by + 8, 3, 4, Shade(legs, -0.12f));
        // The shoe is one column wider than the leg, and the shift puts the extra column at the
        // toe end for a left-facing figure.
        c.Rect(15 - d + (f == Left ? -1 : 0), by + 11, 4, 1, shoe),
            c.Rect(15 + d + (f == Left ? -1 : 0), by + 11, 4, 1, shoe);
    }
    // Torso and skirt or robe.
    int side = (f == Left || f == Right) ? 1 : 0;
    c.Rect(11 + side, by, 10 - 2 * side, 7, o);
    switch (l.outfit_) {
        case Dress:
            c.Triangle(8 + side, by + 11, 16, by + 2, 24 - side, by + 11, o);
            c.Rect(9 + side, by + 9, 14 - 2 * side, 1, o2);
            break;
        case Robe:
            // Standing, the robe ends on row by + 11 and hides the shoes. On a step it is one row
            // shorter, so a shoe on that row shows.
            c.Rect(10 + side, by + 4, 12 - 2 * side, 8 - (step != 0 ? 1 : 0), o);
            c.Rect(15, by, 2, 11, o2);
            break;
        case Tunic:
            c.Rect(10 + side, by + 5, 12 - 2 * side, 4, o);
            c.Rect(10 + side, by + 5, 12 - 2 * side, 1, o2);
            break;
        case Armour:
            c.Rect(10 + side, by, 12 - 2 * side, 5, o);
            c.Rect(11 + side, by + 1, 3, 2, Shade(o, 0.4f));
            c.Rect(10 + side, by + 5, 12 - 2 * side, 2, o2);
            break;
        case Wrap:
            c.Rect(10 + side, by + 3, 12 - 2 * side, 7, o);
            c.Rect(11 + side, by + 4, 10 - 2 * side, 2, o2);
            break;
        case Coat:
            c.Rect(10 + side, by, 12 - 2 * side, 9, o);
            c.Rect(15, by + 1, 2, 8, o2);
            break;
        case Trousers:
            c.Rect(11 + side, by + 5, 10 - 2 * side, 2, o2);
            break;
    }
    if (f == Down && l.outfit_ != Armour && l.outfit_ != Robe) c.Rect(14, by, 4, 1, o2);  // collar
    // Arms swing against the legs.
    int swing = f == Down || f == Up ? step : 0;
    Rgba sleeve = Shade(o, -0.12f);
    if (f == Down || f == Up) {
        // Sleeve and hand move as one, and the two arms go opposite ways: with step -1 the left
        // one rises a row and the right one drops a row.
        c.Rect(9, by + 1 + swing, 2, 5, sleeve), c.Rect(9, by + 6 + swing, 2, 1, skin);
        c.Rect(21, by + 1 - swing, 2, 5, sleeve), c.Rect(21, by + 6 - swing, 2, 1, skin);
    } else {
        int ax = f == Left ? 15 + step : 16 - step;
        c.Rect(ax, by + 1, 2, 5, sleeve), c.Rect(ax, by + 6, 2, 1, skin);
    }
    if (l.staff) {
        int sx = f == Right ? 10 : 22;
        c.Rect(sx, by - 8, 1, 20, Hex(0x8a5a2a));
        c.Circle(sx + 0.5f, by - 9, 2, Hex(0x9ef0ff));
    }
}

// Skin goes down first and hair over it, so the face is what the hair leaves free. Running after
// Body lets a child's lowered head cover the top of the torso.
void HeadAndHair(Canvas& c, const Look& l, Facing f, int hy) {
    Rgba skin = Hex(l.skin), h = Hex(l.hair), hl = Shade(h, 0.3f);
    c.Ellipse(16, hy + 7, 7.5f, 7, skin);
    if (l.hair_ != Bald) {
        if (f == Up) {
            c.Ellipse(16, hy + 6.5f, 8, 7.5f, h);
        } else {
            c.Ellipse(16, hy + 4.5f, 8, 5.5f, h);  // crown
            if (f == Down) {
                // Bangs with a parting, side locks.
                c.Rect(9, hy + 5, 14, 3, h);
                c.Set(13, hy + 8, h), c.Set(19, hy + 8, h), c.Set(16, hy + 8, h);
                // Locks start at hy + 5: short and spiky cuts end on row hy + 9, the others run to
                // hy + 13.
                c.Rect(8, hy + 5, 2, l.hair_ == Short || l.hair_ == Spiky ? 5 : 9, h);
                c.Rect(22, hy + 5, 2, l.hair_ == Short || l.hair_ == Spiky ? 5 : 9, h);
            } else {
                int back = f == Left ? 17 : 8;
                c.Rect(back, hy + 3, 7, 10, h);
                c.Rect(f == Left ? 9 : 17, hy + 4, 6, 3, h);
            }
            c.Rect(12, hy + 1, 4, 1, hl);
        }
        if (l.hair_ == Spiky)
            for (int i = 0; i < 4; ++i)
                c.Triangle(9 + i * 4, hy + 2, 11 + i * 4, hy - 2, 13 + i * 4, hy + 2, h);
        if (l.hair_ == Buns) c.Circle(9, hy + 1, 3, h), c.Circle(23, hy + 1, 3, h);
        if (l.hair_ == Twin && f == Down)
            c.Rect(6, hy + 4, 3, 2, Hex(l.headColour ? l.headColour : 0xf8f8f8)),
                c.Rect(23, hy + 4, 3, 2, Hex(l.headColour ? l.headColour : 0xf8f8f8));
    } else {
        // A fringe of hair at the sides.
        if (f != Up)
            c.Rect(8, hy + 6, 2, 4, h), c.Rect(22, hy + 6, 2, 4, h);
        else
            c.Rect(9, hy + 5, 14, 5, h);
    }
}

// Runs after Headwear because a Hood covers the head and paints a fresh skin opening; eyes drawn
// earlier would be lost.
void Face(Canvas& c, const Look& l, Facing f, int hy) {
    Rgba skin = Hex(l.skin), h = Hex(l.hair), eye = Hex(l.eyes);
    // Face.
    if (f == Down) {
        // Each eye is a 2 x 3 block; the next two lines then overwrite its top row with ink on the
        // left and white on the right, so the glint is on the same side in both eyes.
        c.Rect(12, hy + 9, 2, 3, eye), c.Rect(18, hy + 9, 2, 3, eye);
        c.Set(12, hy + 9, kInk), c.Set(18, hy + 9, kInk);
        c.Set(13, hy + 9, Hex(0xffffff)), c.Set(19, hy + 9, Hex(0xffffff));
        c.Set(11, hy + 12, Hex(0xf0a0a0)), c.Set(20, hy + 12, Hex(0xf0a0a0));
        c.Rect(15, hy + 12, 2, 1, Shade(skin, -0.35f));
    } else if (f != Up) {
        int ex = f == Left ? 10 : 20;
        c.Rect(ex, hy + 9, 2, 3, eye);
        c.Set(ex + (f == Left ? 0 : 1), hy + 9, kInk);
        c.Set(f == Left ? 8 : 23, hy + 9, skin);  // nose
    }
    if (l.beard && f != Up) {
        Rgba b = h;
        if (f == Down)
            c.Ellipse(16, hy + 13, 5, 3, b), c.Rect(14, hy + 11, 4, 1, b);
        else
            c.Ellipse(f == Left ? 11 : 21, hy + 13, 3, 3, b);
    }
}

// Every piece is placed relative to hy, so it follows the head when a child stands lower or a step
// dips the figure.
void Headwear(Canvas& c, const Look& l, Facing f, int hy) {
    Rgba k = Hex(l.headColour), kd = Shade(k, -0.3f);
    switch (l.head) {
        case None:
            break;
        case Ribbon:
            if (f == Up || f == Down)
                c.Triangle(16, hy, 11, hy - 3, 11, hy + 3, k), c.Triangle(16, hy, 21, hy - 3, 21, hy + 3, k),
                    c.Rect(15, hy - 1, 2, 2, kd);
            else
                c.Triangle(f == Left ? 20 : 12, hy, f == Left ? 25 : 7, hy - 3, f == Left ? 25 : 7, hy + 3,
                           k);
            break;
        case WitchHat:
            c.Ellipse(16, hy + 2, 11, 2.5f, k);
            // The tip leans towards the back of the head in profile. Its corner is at hy - 10, row
            // -5 for a standing adult, so the canvas clips the top of the cone.
            c.Triangle(10, hy + 2, f == Left ? 21 : (f == Right ? 11 : 17), hy - 10, 22, hy + 2, k);
            c.Rect(10, hy + 1, 12, 1, Hex(l.outfit2));
            break;
        case Band:
            c.Rect(8, hy + 3, 16, 2, k);
            break;
        case CatEars:
            c.Triangle(8, hy + 3, 10, hy - 4, 14, hy + 1, k),
                c.Triangle(18, hy + 1, 22, hy - 4, 24, hy + 3, k);
            c.Set(10, hy - 1, Hex(0xf8b0c0)), c.Set(21, hy - 1, Hex(0xf8b0c0));
            break;
        case Tiara:
            c.Rect(11, hy, 10, 1, k);
            c.Triangle(12, hy, 13, hy - 3, 14, hy, k), c.Triangle(15, hy, 16, hy - 4, 17, hy, k),
                c.Triangle(18, hy, 19, hy - 3, 20, hy, k);
            c.Set(16, hy - 2, Hex(0xe83a5a));
            break;
        case Flower:
            if (f != Right)
                c.Circle(21, hy + 2, 2.5f, k), c.Set(21, hy + 2, Hex(0xf8e060));
            else
                c.Circle(11, hy + 2, 2.5f, k), c.Set(11, hy + 2, Hex(0xf8e060));
            break;
        case Hood:
            // The ellipse buries hair and face, so from the front an opening of skin and a strip
            // of hair are painted back, and from the side a smaller skin opening; from behind the
            // hood stays closed.
            c.Ellipse(16, hy + 4, 9, 7, k);
            if (f == Down)
                c.Ellipse(16, hy + 8, 6.5f, 5.5f, Hex(l.skin)), c.Rect(10, hy + 5, 12, 2, Hex(l.hair));
            else if (f != Up)
                c.Ellipse(f == Left ? 12 : 20, hy + 8, 4, 5, Hex(l.skin));
            break;
        case Horns:
            c.Triangle(9, hy + 3, 7, hy - 4, 12, hy + 1, k),
                c.Triangle(20, hy + 1, 25, hy - 4, 23, hy + 3, k);
            break;
        case Cap:
            c.Ellipse(16, hy + 2, 8, 4, k);
            if (f == Down)
                c.Rect(10, hy + 4, 12, 2, kd);
            else if (f != Up)
                c.Rect(f == Left ? 5 : 19, hy + 4, 8, 2, kd);
            break;
        case Helmet:
            c.Ellipse(16, hy + 3.5f, 8.5f, 5.5f, k);
            c.Rect(8, hy + 4, 16, 2, kd);
            c.Rect(15, hy - 3, 2, 4, Hex(l.hair));  // plume
            break;
        case Halo:
            c.Ellipse(16, hy - 3, 6, 1.6f, k);
            break;
    }
}

Canvas DrawFrame(const Look& l, Facing f, int frame) {
    Canvas c(32, 32);
    int bob = frame == 1 ? 0 : 1;  // the body dips a pixel on each step
    // A standing adult has the head at row 5 and the torso at row 19, which puts the shoes on row
    // 30 and leaves row 31 for the outline.
    int hy = 5 + l.shorter + bob;
    int by = 19 + bob;  // a child's head sits lower on the same body
    // Seen from the other sides, the wings go down first and the body covers their inner parts.
    // Facing down, narrower ones are added last at columns 3 to 8 and 23 to 28, clear of the arms.
    if (l.wings && f != Down) {
        Rgba w = Hex(0xf8f8ff);
        c.Ellipse(8, by + 1, 5, 4, w), c.Ellipse(24, by + 1, 5, 4, w);
    }
    HairBack(c, l, f, hy);
    Body(c, l, f, frame, by);
    HeadAndHair(c, l, f, hy);
    Headwear(c, l, f, hy);
    Face(c, l, f, hy);
    if (l.wings && f == Down) {
        Rgba w = Hex(0xf8f8ff);
        c.Ellipse(6, by + 1, 3, 4, w), c.Ellipse(26, by + 1, 3, 4, w);
    }
    // Has to come before the shadow: Outline treats alpha 70 as solid and would ring the shadow as
    // well.
    c.Outline(kInk);
    // Soft ground shadow so the figure stands on the floor.
    Canvas out(32, 32);
    out.Ellipse(16, 31, 7, 1.5f, Rgba{0, 0, 0, 70});
    // Blit replaces rather than blends, so the figure hides the shadow behind it and the rest of
    // the shadow keeps alpha 70.
    out.Blit(c, 0, 0);
    return out;
}

// The column is the frame and the row the facing: frame 2 facing up goes to x 64, y 96. The
// right-facing row is the left one mirrored, so one-sided details such as a staff change sides
// with it.
Canvas DrawSheet(const Look& l) {
    Canvas sheet(96, 128);
    for (int f = 0; f < 4; ++f)
        for (int k = 0; k < 3; ++k) {
            Canvas fr =
                f == Right ? DrawFrame(l, Left, k).Mirrored() : DrawFrame(l, static_cast<Facing>(f), k);
            sheet.Blit(fr, k * 32, f * 32);
        }
    return sheet;
}

// The list portrait: the head and shoulders of the standing front pose at twice the
// size, over a medallion in the heroine's outfit colour.
Canvas DrawPortrait(const Look& l) {
    Canvas front = DrawFrame(l, Down, 1);
    Canvas p(64, 64);
    Rgba bg = Mix(Hex(l.outfit), Hex(0xf8f0e0), 0.55f);
    p.Ellipse(32, 32, 31, 31, Shade(bg, -0.45f));
    p.Ellipse(32, 32, 29, 29, bg);
    p.Ellipse(32, 36, 24, 22, Shade(bg, 0.2f));
    // Doubled, the 24 x 28 crop becomes 48 x 56 and lands at (8, 6), so the figure's middle,
    // column 16, falls on (16 - 4) * 2 + 8 = 32, the centre of the medallion.
    Canvas bust = front.Cropped(4, 0, 24, 28);
    Canvas big = bust.Scaled(2);
    // Keep the bust inside the medallion.
    for (int y = 0; y < big.H(); ++y)
        for (int x = 0; x < big.W(); ++x) {
            int px = 8 + x, py = 6 + y;
            float dx = px + 0.5f - 32, dy = py + 0.5f - 32;
            Rgba c = big.Get(x, y);
            // The radius matches the inner disc, so the dark rim is not painted over; pixels short
            // of full alpha let the medallion show.
            if (c.a == 255 && dx * dx + dy * dy <= 29.0f * 29.0f) p.Set(px, py, c);
        }
    return p;
}

}  // namespace

Canvas StandingFigure(const std::filesystem::path& table, int n) {
    const auto looks = ReadLooks(table);
    // at throws std::out_of_range for a number the table lacks; a negative n turns into a huge
    // index and fails the same way.
    return DrawFrame(looks.at(static_cast<size_t>(n)), Down, 1);
}

void MakeHeroines(AssetStore& store, const std::filesystem::path& art) {
    // Must describe the same 3 by 4 grid of 32-pixel cells that DrawSheet fills.
    const auto frames = GridFrames(3, 4, 32, 32);
    const auto looks = ReadLooks(art / "heroines.txt");
    for (int n = 0; n < static_cast<int>(looks.size()); ++n) {
        Canvas sheet = DrawSheet(looks[n]);
        store.Picture("Hero/" + std::to_string(n), sheet, frames);
        Canvas face = DrawPortrait(looks[n]);
        store.Picture("Hero/face" + std::to_string(n), face);
        // Two slots per heroine, sheet then portrait: number 3 takes 6 and 7.
        store.AddToSheet("heroines", n * 2, "HERO/" + std::to_string(n), sheet.Scaled(2));
        store.AddToSheet("heroines", n * 2 + 1, "FACE" + std::to_string(n), face.Scaled(2));
    }
}

void MakeCharacters(AssetStore& store, const std::filesystem::path& art) {
    const auto frames = GridFrames(3, 4, 32, 32);
    const auto looks = ReadLooks(art / "townsfolk.txt");
    for (int n = 0; n < static_cast<int>(looks.size()); ++n) {
        Canvas sheet = DrawSheet(looks[n]);
        store.Picture("NPC/" + std::to_string(n), sheet, frames);
        // There are no portraits here, so one slot per row is enough.
        store.AddToSheet("characters", n, "NPC/" + std::to_string(n), sheet.Scaled(2));
    }
}

}  // namespace assetgen

// Item icons "Buki/<n>", "Bougu/<n>", "Akuse/<n>" (32 x 32), the question mark "hatena"
// and the rarity frames "UI/star1".."UI/star5". What a picture shows comes from
// assets/art/items.txt: its kind (a sword, a chain mail, a ring), its look (the
// material's colours, or for an accessory the colour of its effect) and its tier, which
// adds detail: a plain piece at tier 1, a guard, trims and stones on the way up, a glow
// and sparkles on the finest.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "tools/assetgen/ArtTable.h"
#include "tools/assetgen/Groups.h"
#include "tools/assetgen/ItemArt.h"
#include "tools/assetgen/Rng.h"

namespace assetgen {

namespace {

// Turns item descriptions into 32 x 32 icons, and draws the question mark and the rarity frames.
// MakeItems reads the table, fills unlisted numbers from DefaultItemArt and passes each item to
// DrawItem. That function resolves look and tier to colours with MatFor, picks a drawing routine
// by folder and kind, then adds the outline and, for high tiers, glow and sparkles. The colour
// lookup relies on names and tiers already checked by ReadItemArt or chosen by DefaultItemArt.
// Colour tables are constant and random places are seeded by item, so icons do not depend on the
// order in which they are drawn.
constexpr Rgba kInk{30, 18, 38, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr std::uint32_t kGold = 0xf0c84a;

// One row of either colour table. Accessories take only `gem` from it, which is why the other
// three colours are 0 in their table.
struct Look {
    const char* name;
    std::uint32_t metal, grip, cloth, gem;
};

// Weapons and armour: the material's metal (blade, plates), grip (handle, straps),
// cloth (robes, inlays) and gem colours.
constexpr Look kMaterials[] = {
    {"wood", 0xa8784a, 0x6a4a2a, 0x9a8a6a, 0x8a9a5a},
    {"leather", 0x9a6a3a, 0x5a3a22, 0xb08a58, 0xc8a060},
    {"cloth", 0xc8bc98, 0x7a6a4a, 0xd8ccb0, 0x8aa0c8},
    {"bronze", 0xc8894a, 0x6a4a2a, 0x8a6a4a, 0x5ac8a0},
    {"iron", 0x9aa0aa, 0x5a3a2a, 0x6a7a5a, 0xa04a3a},
    {"steel", 0xc0ccdc, 0x3a3a5a, 0x4a6aa8, 0x4a8ae8},
    {"knight", 0xb8c4d8, 0x2a3a7a, 0x3a5ac8, 0xf0c84a},
    {"silver", 0xe4e8f0, 0x4a4a70, 0x7a8ac0, 0x8ad8ff},
    {"mithril", 0xa8e8f0, 0x3a5a8a, 0x5ab0c8, 0xe0ffff},
    {"rune", 0x8a9ad0, 0x2a2a5a, 0x3a4a9a, 0x50e0ff},
    {"fire", 0xe8603a, 0x6a2a1a, 0xc83a2a, 0xffd040},
    {"ice", 0xb8e8ff, 0x3a5a8a, 0x8ac8f0, 0xf0ffff},
    {"thunder", 0xf0d850, 0x4a3a7a, 0x8a6ad8, 0xfff8c0},
    {"holy", 0xf4f0e0, 0xc8a040, 0xf8f0d0, 0xffe070},
    {"dragon", 0x5ab080, 0x4a2a1a, 0x3a7a5a, 0xe04040},
    {"star", 0x5a6ad8, 0x2a2a6a, 0x2a3a8a, 0xffe060},
    {"shadow", 0x5a4a6a, 0x1a1428, 0x2a2238, 0xa050e0},
    {"royal", 0xf0c84a, 0x8a2a2a, 0xb02a3a, 0xe02a4a},
    {"elven", 0x9ad86a, 0x5a3a1a, 0x4a9a4a, 0xf8f0a0},
    {"war", 0xc84a3a, 0x3a1a1a, 0x6a1a1a, 0xf0a030},
    {"judgement", 0xf8eec0, 0x8a6a2a, 0xe8d890, 0xffb030},
    {"sky", 0x7ac8f8, 0x2a4a8a, 0x3a7ad8, 0xffffff},
    {"ruin", 0x8a2a3a, 0x2a1016, 0x3a1a22, 0xff6a2a},
    {"divine", 0xf0d890, 0x8a4aa0, 0xc890e0, 0xff80ff},
    {"void", 0x3a2a5a, 0x0e0a1a, 0x1a1028, 0xb080ff},
    {"eternal", 0xd0f8f0, 0x3a8a8a, 0x8ae0d0, 0x60f0d0},
    {"chaos", 0x8a3a8a, 0x2a0a2a, 0x4a1a4a, 0xff40a0},
    {"genesis", 0xfff4d0, 0x4a8a3a, 0xc8e8a0, 0x80ff80},
    {"aurora", 0x80f0c0, 0x3a4a8a, 0x6a8ae8, 0xff90e0},
    {"oracle", 0xe8d8ff, 0x5a4a8a, 0xb8a8e8, 0x9080ff},
    {"peerless", 0xe8eef8, 0x2a2a3a, 0xc83a3a, 0xff4040},
    {"doom", 0x3a3438, 0x1a0a0a, 0x4a1a1a, 0xff3030},
    {"hero", 0x7ab0f0, 0x3a2a6a, 0x2a5ac8, 0xffd040},
    {"demon", 0x4a1a2a, 0x1a0a10, 0x6a1a2a, 0xff2a2a},
    {"angel", 0xffffff, 0xd8c890, 0xf0f4ff, 0x9ad8ff},
    {"cursed", 0xb8a0c8, 0x3a1a3a, 0x6a2a5a, 0xd02a6a},
    {"fox", 0xf0a050, 0x8a3a2a, 0xf8e8d8, 0xff6a3a},
    {"nether", 0x4a4a6a, 0x1a1a2a, 0x2a2a40, 0x60ffd0},
    {"rainbow", 0xf8f8ff, 0x6a5ab0, 0xe0d8ff, 0xff6ad0},
    {"crystal", 0xa8f0ff, 0x4a2a8a, 0xf8f8ff, 0xa8f0ff},
};

// Accessories: the colour of the stone (or cloth) that tells the effect; the setting's
// metal comes from the tier.
constexpr Look kEffects[] = {
    {"life", 0, 0, 0, 0xe84a5a},    {"power", 0, 0, 0, 0xf08a2a}, {"guard", 0, 0, 0, 0x4a8ae8},
    {"swift", 0, 0, 0, 0x4ad8a0},   {"skill", 0, 0, 0, 0xe8d84a}, {"magic", 0, 0, 0, 0xa05ae8},
    {"luck", 0, 0, 0, 0x5ac84a},    {"all", 0, 0, 0, 0xf0f0f8},   {"exp", 0, 0, 0, 0x4ac8f8},
    {"gold", 0, 0, 0, 0xf0c040},    {"time", 0, 0, 0, 0xe8c890},  {"treasure", 0, 0, 0, 0x4ae0d0},
    {"stealth", 0, 0, 0, 0x6a7a9a}, {"lure", 0, 0, 0, 0xc8c8d8},  {"wind", 0, 0, 0, 0x8af0a0},
};
// Indexed by tier - 1, so it needs one entry for each tier from 1 to 5.
constexpr std::uint32_t kSetting[5] = {0xc8894a, 0xd8dce8, 0xf0c84a, 0xf8d860, 0xe8f4ff};

// Lists the names in the order of the table. DefaultItemArt picks looks by position in this list,
// so inserting or moving a row changes the pictures of numbers that have no row in items.txt.
template <size_t N>
std::vector<std::string> Names(const Look (&looks)[N]) {
    std::vector<std::string> v;
    for (const auto& l : looks) v.push_back(l.name);
    return v;
}

// Returns null for a name the table does not hold. MatFor uses the result without a test, so a
// look has to come from the list that belongs to the item's folder.
template <size_t N>
const Look* Find(const Look (&looks)[N], const std::string& name) {
    for (const auto& l : looks)
        if (name == l.name) return &l;
    return nullptr;
}

// The colours and switches a drawing routine needs, worked out once per item so that the routines
// never go back to the tables.
struct Mat {
    // `light` and `dark` are derived from `metal`. For accessories `grip` is derived too, and
    // `cloth` is the same colour as `gem`.
    Rgba metal, light, dark, grip, cloth, gem;
    int tier;
    // Set for the material "rainbow" and for the accessory effect "all". Weapons and armour answer
    // with Rainbowise, accessories with the banded stone in Stone.
    bool rainbow;
};

// An accessory's metal depends on its tier and its stone on its effect; a weapon or armour takes
// all four base colours from its material, whatever the tier. A tier 3 "life" ring has metal
// 0xf0c84a from the third setting and gem 0xe84a5a, while an "iron" sword has the metal 0x9aa0aa
// at any tier.
Mat MatFor(const ItemArt& a) {
    Mat m{};
    m.tier = a.tier;
    m.rainbow = a.look == "rainbow" || a.look == "all";
    if (a.folder == ItemFolder::Akuse) {
        const Look* e = Find(kEffects, a.look);
        m.metal = Hex(kSetting[a.tier - 1]);
        m.grip = Shade(m.metal, -0.45f);
        m.gem = Hex(e->gem);
        m.cloth = m.gem;
    } else {
        const Look* l = Find(kMaterials, a.look);
        m.metal = Hex(l->metal), m.grip = Hex(l->grip), m.cloth = Hex(l->cloth), m.gem = Hex(l->gem);
    }
    // This comes after the branches because both shades are taken from the metal chosen there.
    m.light = Shade(m.metal, 0.4f), m.dark = Shade(m.metal, -0.3f);
    return m;
}

// The colour of guards, bands and hems: dark metal up to tier 3, gold from tier 4. Callers decide
// from which tier a trim appears at all.
Rgba Trim(const Mat& m) {
    return m.tier >= 4 ? Hex(kGold) : m.dark;
}

// A dark disc, a brighter one 1 smaller, and a glint. The inner radius does not drop below 0.8, so
// a small stone of 1.5 gets 0.8 and not 0.5. From radius 2 up, the glint moves one pixel up and
// left; on smaller stones it stays in the middle.
void Gem(Canvas& c, int x, int y, float r, Rgba k) {
    c.Circle(x + 0.5f, y + 0.5f, r, Shade(k, -0.35f));
    c.Circle(x + 0.5f, y + 0.5f, std::max(0.8f, r - 1), k);
    c.Set(x - (r >= 2 ? 1 : 0), y - (r >= 2 ? 1 : 0), Mix(k, kWhite, 0.7f));
}

// A rainbow blade or cloth: every pixel of the colour in the region takes the hue of its
// diagonal band.
void Rainbowise(Canvas& c, Rgba of, int x0, int y0, int w, int h) {
    // The comparison is exact, so highlights, seams and trims in other colours keep theirs. The
    // hue depends on x + y: pixel (10, 10) gets 280 and the next diagonal 294, which brings the
    // colours round after about 26 diagonals.
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (c.Get(x, y) == of) c.Put(x, y, Hsv(static_cast<float>((x + y) * 14 % 360), 0.45f, 1.0f));
}

// ---------------------------------------------------------------- weapons

void Blade(Canvas& c, int x0, int y0, int x1, int y1, float width, const Mat& m) {
    c.Thick(x0, y0, x1, y1, width, m.metal);
    // The light edge lies one pixel above the axis of the blade, and the fuller below it, on its
    // other side.
    c.Line(x0, y0 - 1, x1 - 1, y1, m.light);
    if (m.tier >= 3) c.Line(x0 + 1, y0, x1 - 2, y1 + 2, m.dark);  // the fuller
    // Recolouring waits until the blade is complete and runs before the caller adds the hilt, so
    // it can only meet pixels of the blade.
    if (m.rainbow) Rainbowise(c, m.metal, 0, 0, 32, 32);
}

// Drawn after the blade so that the guard covers its lower end. Tier 2 gives the guard its trim
// and the grip its wrapping, tier 3 a larger pommel and a stone, tier 4 flared ends and a stone in
// the pommel.
void Hilt(Canvas& c, int gx, int gy, int span, const Mat& m) {
    // The guard crosses the blade at (gx, gy); the grip and pommel run down-left.
    Rgba guard = m.tier >= 2 ? Trim(m) : m.grip;
    c.Thick(gx - span, gy - span, gx + span, gy + span, m.tier >= 2 ? 2.6f : 2.0f, guard);
    if (m.tier >= 4) {
        c.Triangle(gx - span - 2, gy - span + 1, gx - span, gy - span - 3, gx - span + 2, gy - span, guard);
        c.Triangle(gx + span + 1, gy + span - 2, gx + span + 3, gy + span + 1, gx + span, gy + span + 2,
                   guard);
    }
    c.Thick(gx - 4, gy + 4, gx - 1, gy + 1, 2.5f, m.grip);
    if (m.tier >= 2)
        for (int k = 0; k < 2; ++k) c.Set(gx - 2 - k, gy + 2 + k, Shade(m.grip, 0.35f));
    c.Circle(gx - 5, gy + 5, m.tier >= 3 ? 2.0f : 1.5f, m.tier >= 3 ? Trim(m) : m.dark);
    if (m.tier >= 3) Gem(c, gx, gy, 1.5f, m.gem);
    if (m.tier >= 4) c.Set(gx - 5, gy + 5, m.gem);
}

// Serves swords, broadswords and daggers. The blade starts at (11, 20) and climbs at 45 degrees by
// `reach`: 15 puts the tip at (26, 5), a dagger's 9 at (20, 11). A width above 4, which only the
// broadsword has, adds a bright facet at the tip and a wider guard.
void Sword(Canvas& c, const Mat& m, float width, int reach) {
    Blade(c, 11, 20, 11 + reach, 20 - reach, width, m);
    if (width > 4) c.Triangle(9 + reach, 23 - reach, 12 + reach, 20 - reach, 13 + reach, 17 - reach, m.light);
    Hilt(c, 9, 22, width > 4 ? 5 : 4, m);
}

void Katana(Canvas& c, const Mat& m) {
    for (int i = 0; i <= 18; ++i) {
        // The last term bends the straight diagonal. It is 0 at both ends and 81 / 30 = 2 in whole
        // numbers at i = 9, so the middle sits 2 pixels lower and the blade curves.
        int x = 10 + i, y = 21 - i + (i * (18 - i)) / 30;
        c.Rect(x, y, 2, 2, m.metal);
        c.Set(x, y - 1, m.light);
    }
    if (m.rainbow) Rainbowise(c, m.metal, 0, 0, 32, 32);
    c.Circle(9, 22, 2.6f, m.tier >= 3 ? Trim(m) : m.dark);
    c.Thick(4, 28, 8, 23, 2.6f, m.grip);
    for (int k = 0; k < 3; ++k) c.Set(5 + k, 26 - k, m.cloth);
    if (m.tier >= 4) c.Set(9, 22, m.gem), c.Set(10, 21, m.gem);
}

void Axe(Canvas& c, const Mat& m) {
    c.Thick(7, 28, 20, 8, 2.5f, m.grip);
    // The head is laid over the end of the shaft. The spike, band and stone added after it are not
    // in the plain metal colour, so the rainbow pass at the end passes over them.
    c.Polygon({17, 6, 25, 2, 29, 11, 22, 16}, m.metal);
    c.Line(25, 3, 28, 11, m.light);
    if (m.tier >= 3) c.Polygon({17, 10, 12, 6, 12, 13}, m.dark);  // a back spike
    if (m.tier >= 2) c.Rect(17, 10, 4, 3, Trim(m));
    if (m.tier >= 3) Gem(c, 21, 9, 1.5f, m.gem);
    if (m.rainbow) Rainbowise(c, m.metal, 0, 0, 32, 32);
}

void Spear(Canvas& c, const Mat& m) {
    c.Thick(5, 28, 21, 12, 2.2f, m.grip);
    c.Polygon({20, 13, 28, 3, 24, 15}, m.metal), c.Polygon({19, 10, 28, 3, 22, 12}, m.light);
    if (m.tier >= 2) c.Rect(18, 13, 3, 3, m.cloth), c.Line(18, 16, 16, 20, m.cloth);
    if (m.tier >= 3) Gem(c, 21, 12, 1.2f, m.gem);
}

void Bow(Canvas& c, const Mat& m) {
    for (int i = 0; i < 22; ++i) {
        float t = i / 21.0f;
        // Half a sine wave bends the wood: column 9 at both ends and 19 in the middle, once the
        // fraction is cut off. The grip below sits on that bulge, and the string joins the ends at
        // column 10.
        int x = 9 + static_cast<int>(11 * std::sin(t * 3.14159f)), y = 4 + i;
        c.Rect(x, y, 2, 2, m.metal);
    }
    c.Line(10, 4, 10, 26, Hex(0xe8e0c8));
    c.Rect(18, 13, 3, 5, m.grip);
    if (m.tier >= 3) Gem(c, 10, 4, 1.5f, m.gem), Gem(c, 10, 26, 1.5f, m.gem);
}

void Staff(Canvas& c, const Mat& m) {
    c.Thick(8, 29, 19, 11, 2.2f, m.grip);
    if (m.tier >= 4) {  // wings round the head
        c.Polygon({16, 9, 9, 3, 10, 9, 13, 12}, Mix(m.cloth, kWhite, 0.4f));
        c.Polygon({24, 13, 30, 10, 28, 16, 22, 16}, Mix(m.cloth, kWhite, 0.4f));
    }
    if (m.tier >= 2) c.Thick(16, 12, 25, 12, 1.5f, Trim(m)), c.Thick(18, 13, 18, 4, 1.2f, Trim(m));
    // The stone comes after the wings and the prongs, so it stays in front of them; the sparkle
    // pixels follow because they lie at its edge.
    Gem(c, 21, 8, 3.6f, m.gem);
    if (m.tier >= 3) c.Set(24, 4, kWhite), c.Set(25, 5, Mix(m.gem, kWhite, 0.6f));
}

void Scythe(Canvas& c, const Mat& m) {
    c.Thick(8, 30, 19, 3, 2.0f, m.grip);
    c.Polygon({19, 2, 11, 2, 5, 7, 2, 14, 8, 9, 14, 7, 20, 6}, m.metal);
    c.Line(5, 7, 11, 3, m.light);
    if (m.tier >= 3) c.Rect(17, 5, 4, 3, Trim(m));
    if (m.tier >= 4) Gem(c, 19, 6, 1.5f, m.gem);
}

// The names must match the list in ItemKinds. A name missing here would leave the canvas empty
// without any error, so a new weapon needs an entry in both places. A tier 1 sword is both thinner
// and shorter than the later ones.
void Weapon(Canvas& c, const std::string& kind, const Mat& m) {
    if (kind == "sword") Sword(c, m, m.tier >= 2 ? 3.2f : 2.8f, m.tier >= 2 ? 15 : 13);
    if (kind == "broadsword") Sword(c, m, 5.0f, 14);
    if (kind == "dagger") Sword(c, m, 2.6f, 9);
    if (kind == "katana") Katana(c, m);
    if (kind == "axe") Axe(c, m);
    if (kind == "spear") Spear(c, m);
    if (kind == "bow") Bow(c, m);
    if (kind == "staff") Staff(c, m);
    if (kind == "scythe") Scythe(c, m);
}

// ---------------------------------------------------------------- armour

void Torso(Canvas& c, Rgba body) {
    // The outline shared by mail, chain mail and scale. ArmourTrims places its belt, hem and
    // collar lines by these corners, so the two have to change together.
    c.Polygon({7, 8, 12, 5, 16, 8, 20, 5, 25, 8, 24, 27, 8, 27}, body);
}

// Runs last in the three torso armours so that shoulders, belt and stone lie on top of their
// pattern. Each tier keeps what the lower ones have and adds to it; at tier 4 the gold buckle goes
// over the belt drawn for tier 3.
void ArmourTrims(Canvas& c, const Mat& m) {
    if (m.tier >= 2) c.Circle(8, 9, 3.5f, m.light), c.Circle(24, 9, 3.5f, m.light);  // pauldrons
    if (m.tier >= 3) {
        c.Rect(8, 21, 16, 2, m.grip);
        Gem(c, 15, 14, 2.0f, m.gem);
    }
    if (m.tier >= 4) {
        c.Line(12, 6, 16, 9, Hex(kGold)), c.Line(20, 6, 16, 9, Hex(kGold));
        c.Rect(8, 26, 16, 1, Hex(kGold));
        c.Rect(15, 21, 2, 2, Hex(kGold));
    }
}

void Mail(Canvas& c, const Mat& m, const std::string& look) {
    Torso(c, m.metal);
    c.Line(16, 10, 16, 26, m.dark);
    c.Rect(10, 10, 3, 2, m.light);
    // Soft materials show two columns of stitches where the others show a seam across the chest.
    // This is the one place where armour looks at the name of its material and not only at its
    // colours.
    if (look == "leather" || look == "cloth")
        for (int y = 10; y < 26; y += 3) c.Set(10, y, m.grip), c.Set(22, y, m.grip);
    else
        c.Rect(8, 17, 16, 1, m.dark);  // the plates' seam
    // The rainbow comes before the trims, so it reaches the bare plates and leaves later details
    // alone.
    if (m.rainbow) Rainbowise(c, m.metal, 0, 0, 32, 32);
    ArmourTrims(c, m);
}

void ChainMail(Canvas& c, const Mat& m) {
    Torso(c, m.dark);
    // The starting column alternates between 8 and 9 from row to row, which sets the links in a
    // checker pattern. The alpha test keeps them inside the torso, so the torso has to be painted
    // first.
    for (int y = 8; y < 27; y += 2)
        for (int x = 8 + (y / 2) % 2; x < 25; x += 2)
            if (c.Get(x, y).a) c.Set(x, y, m.light);
    c.Rect(11, 5, 10, 3, m.grip);  // the collar
    ArmourTrims(c, m);
}

void Scale(Canvas& c, const Mat& m) {
    Torso(c, m.metal);
    // Alternate rows start 2 pixels further on, half the distance between scales: row 9 begins at
    // column 10, row 12 at column 8. The scales overlap like roof tiles.
    for (int y = 9; y < 26; y += 3)
        for (int x = 8 + (y / 3) % 2 * 2; x < 24; x += 4)
            c.Line(x, y, x + 2, y + 1, m.dark), c.Set(x + 1, y, m.light);
    ArmourTrims(c, m);
}

void Robe(Canvas& c, const Mat& m) {
    // A robe takes its main colour from the cloth and not the metal. The rainbow pass at the end
    // is given the same colour, so it changes the front and leaves the darker sleeves as they are.
    Rgba cl = m.cloth;
    c.Polygon({4, 9, 11, 5, 13, 12, 7, 17}, Shade(cl, -0.12f));  // sleeves
    c.Polygon({28, 9, 21, 5, 19, 12, 25, 17}, Shade(cl, -0.12f));
    c.Polygon({11, 4, 21, 4, 26, 28, 6, 28}, cl);
    c.Polygon({13, 4, 19, 4, 16, 11}, Shade(cl, 0.3f));
    c.Rect(15, 11, 2, 17, Shade(cl, -0.2f));
    c.Rect(9, 16, 14, 2, m.tier >= 2 ? Trim(m) : m.grip);  // the sash
    if (m.tier >= 3) c.Rect(6, 26, 20, 2, Trim(m));
    if (m.tier >= 3) Gem(c, 16, 16, 1.5f, m.gem);
    if (m.tier >= 4) c.Line(11, 5, 7, 27, Hex(kGold)), c.Line(21, 5, 25, 27, Hex(kGold));
    if (m.rainbow) Rainbowise(c, cl, 0, 0, 32, 32);
}

void Helmet(Canvas& c, const Mat& m) {
    c.Ellipse(16, 16, 10, 10, m.metal), c.Rect(6, 16, 20, 10, m.metal);
    // The dark slit is cut first and the nose guard then painted across it, which splits it into
    // two eye openings.
    c.Rect(10, 17, 12, 3, kInk), c.Rect(15, 17, 2, 8, m.metal), c.Rect(9, 9, 4, 2, m.light);
    if (m.tier >= 2) c.Thick(16, 6, 16, 1, 2, m.cloth);
    if (m.tier >= 3) Gem(c, 16, 11, 1.5f, m.gem);
    // The three gold points have bases from 8 to 14, 14 to 20 and 20 to 26, so they touch and form
    // one band.
    if (m.tier >= 4)
        for (int k = 0; k < 3; ++k) c.Triangle(8 + k * 6, 8, 11 + k * 6, 2, 14 + k * 6, 8, Hex(kGold));
}

void Shield(Canvas& c, const Mat& m) {
    c.Polygon({6, 5, 26, 5, 26, 16, 16, 28, 6, 16}, m.metal);
    c.Polygon({9, 8, 23, 8, 23, 15, 16, 24, 9, 15}, m.cloth);
    // At tier 1 the cross has the plain metal of the rim; from tier 2 it takes the trim colour and
    // so stands out.
    c.Rect(15, 8, 2, 15, m.tier >= 2 ? Trim(m) : m.metal),
        c.Rect(9, 13, 14, 2, m.tier >= 2 ? Trim(m) : m.metal);
    if (m.tier >= 3) Gem(c, 16, 14, 2.0f, m.gem);
}

// Works like Weapon, by exact name. `look` is passed on for Mail alone, which chooses between
// stitches and a seam.
void Armour(Canvas& c, const std::string& kind, const Mat& m, const std::string& look) {
    if (kind == "mail") Mail(c, m, look);
    if (kind == "chainmail") ChainMail(c, m);
    if (kind == "scale") Scale(c, m);
    if (kind == "robe") Robe(c, m);
    if (kind == "helmet") Helmet(c, m);
    if (kind == "shield") Shield(c, m);
}

// ---------------------------------------------------------------- accessories

void Stone(Canvas& c, int x, int y, float r, const Mat& m) {
    if (m.rainbow) {
        // Six ellipses, each a sixth of the radius smaller than the last and 60 degrees further in
        // hue, make rainbow rings. At radius 3 they measure 3, 2.5, 2 and so on down to 0.5, so
        // none reaches zero.
        for (int k = 0; k < 6; ++k)
            c.Ellipse(x + 0.5f, y + 0.5f, r - k * r / 6, r - k * r / 6,
                      Hsv(static_cast<float>(k * 60), 0.6f, 1));
        c.Set(x - 1, y - 1, kWhite);
    } else {
        Gem(c, x, y, r, m.gem);
    }
}

void Ring(Canvas& c, const Mat& m) {
    c.Circle(16, 20, 8, m.metal), c.Circle(16, 20, 5, Rgba{});
    c.Line(11, 25, 13, 27, m.light);
    if (m.tier >= 2) c.Rect(12, 11, 2, 3, m.metal), c.Rect(18, 11, 2, 3, m.metal);  // prongs
    if (m.tier >= 3) Stone(c, 8, 18, 1.2f, m), Stone(c, 24, 18, 1.2f, m);
    // The main stone goes on last and covers the tips of the prongs. It grows from 3.5 to 4.5 at
    // tier 4.
    Stone(c, 16, 10, m.tier >= 4 ? 4.5f : 3.5f, m);
}

void Amulet(Canvas& c, const Mat& m) {
    // The two halves of the chain move inwards by one pixel every second row, from columns 9 and
    // 23 to 14 and 18, and end at the top of the pendant.
    for (int i = 0; i < 12; ++i) c.Set(9 + i / 2, 3 + i, m.light), c.Set(23 - i / 2, 3 + i, m.light);
    if (m.tier >= 4) {  // wings beside the pendant
        c.Polygon({10, 18, 3, 14, 5, 21, 10, 23}, Mix(m.metal, kWhite, 0.5f));
        c.Polygon({22, 18, 29, 14, 27, 21, 22, 23}, Mix(m.metal, kWhite, 0.5f));
    }
    if (m.tier == 1)
        c.Circle(16, 21, 6, m.metal);
    else
        c.Polygon({16, 13, 23, 21, 16, 29, 9, 21}, m.metal);
    if (m.tier >= 3) c.Circle(16, 14, 1.5f, Hex(kGold));
    Stone(c, 16, 21, m.tier >= 3 ? 3.5f : 3.0f, m);
}

// The pouch takes the colour of the effect, and nothing here looks at the tier. Charms of
// different tiers differ by the metal of cord and tassel and by what DrawItem adds around them.
void Charm(Canvas& c, const Mat& m) {
    c.Line(16, 2, 13, 6, m.metal), c.Line(16, 2, 19, 6, m.metal);
    c.Rect(10, 6, 12, 16, m.gem), c.Rect(10, 6, 12, 2, Shade(m.gem, 0.3f));
    c.Rect(10, 20, 12, 2, Shade(m.gem, -0.3f));
    // A four-leaf clover on the pouch.
    Rgba leaf = Mix(m.gem, kWhite, 0.55f);
    c.Circle(14, 12, 1.6f, leaf), c.Circle(18, 12, 1.6f, leaf), c.Circle(14, 16, 1.6f, leaf),
        c.Circle(18, 16, 1.6f, leaf);
    c.Set(16, 14, Hex(kGold));
    for (int k = 0; k < 4; ++k) c.Line(13 + k * 2, 22, 12 + k * 2 + k / 2, 29, m.metal);  // tassel
}

void Badge(Canvas& c, const Mat& m, const std::string& look) {
    c.Polygon({10, 3, 15, 3, 17, 14, 13, 14}, m.gem),
        c.Polygon({17, 3, 22, 3, 19, 14, 15, 14}, Shade(m.gem, -0.25f));
    c.Circle(16, 20, 8, m.metal), c.Circle(16, 20, 6, Shade(m.metal, -0.15f));
    // The "gold" effect shows a coin; the others show a star in their own colour.
    if (look == "gold") {
        c.Circle(16, 20, 3.5f, Hex(0xf8dc70)), c.Rect(15, 17, 2, 6, Hex(0xb8802a));
    } else {
        Rgba s = m.gem;
        c.Polygon({16, 14, 18, 18, 22, 19, 19, 22, 20, 26, 16, 24, 12, 26, 13, 22, 10, 19, 14, 18}, s);
    }
    if (m.tier >= 3)  // a beaded rim
        for (int k = 0; k < 12; ++k) {
            // Twelve beads, 30 degrees apart, sit at radius 7, between the inner disc of 6 and the
            // outer edge of 8.
            float t = k * 0.5236f;
            c.Set(16 + static_cast<int>(std::lround(std::cos(t) * 7)),
                  20 + static_cast<int>(std::lround(std::sin(t) * 7)), m.light);
        }
}

void Crown(Canvas& c, const Mat& m) {
    const int points = m.tier >= 3 ? 5 : 3;
    for (int k = 0; k < points; ++k) {
        // The points share out a fixed width of 20: three stand at 6, 16 and 26, five at 6, 11,
        // 16, 21 and 26. The outer ones do not move, so the band painted over their feet fits both
        // crowns.
        float x = 6 + k * (20.0f / (points - 1));
        c.Triangle(x - 3, 18, x, 7, x + 3, 18, m.metal);
        c.Circle(x, 7, 1.3f, m.light);
    }
    c.Rect(5, 17, 22, 8, m.metal), c.Rect(5, 17, 22, 2, m.light), c.Rect(5, 23, 22, 2, m.dark);
    Stone(c, 16, 21, 2.0f, m);
    if (m.tier >= 3) Stone(c, 10, 21, 1.3f, m), Stone(c, 22, 21, 1.3f, m);
}

void Hourglass(Canvas& c, const Mat& m) {
    // The sand shows the effect's colour, so it has to be told apart by the glass and frame around
    // it. Tier 4 changes only the frame to gold; the stone on top waits for tier 5.
    Rgba frame = m.tier >= 4 ? Hex(kGold) : Hex(0x8a5a2a);
    c.Rect(7, 3, 18, 3, frame), c.Rect(7, 26, 18, 3, frame);
    c.Rect(8, 6, 2, 20, frame), c.Rect(22, 6, 2, 20, frame);
    c.Triangle(10, 6, 22, 6, 16, 16, Hex(0xd8f0ff)), c.Triangle(10, 26, 22, 26, 16, 16, Hex(0xd8f0ff));
    c.Triangle(12, 8, 20, 8, 16, 14, m.gem), c.Triangle(11, 26, 21, 26, 16, 20, m.gem);
    c.Line(16, 15, 16, 21, m.gem);
    if (m.tier >= 5) Stone(c, 16, 4, 1.5f, m), c.Set(16, 27, kWhite);
}

void Compass(Canvas& c, const Mat& m) {
    c.Circle(16, 4, 2, m.metal), c.Circle(16, 4, 1, Rgba{});
    c.Circle(16, 17, 11, m.metal), c.Circle(16, 17, 9, Hex(0xf4ecd8));
    // The marks go right, left, down and up, 7 pixels from the centre: k = 0 gives (23, 17) and k
    // = 3 gives (16, 10).
    for (int k = 0; k < 4; ++k)
        c.Set(16 + (k == 0 ? 7 : k == 1 ? -7 : 0), 17 + (k == 2 ? 7 : k == 3 ? -7 : 0), m.dark);
    c.Triangle(14, 17, 18, 17, 16, 9, Hex(0xd83a3a)), c.Triangle(14, 17, 18, 17, 16, 25, m.gem);
    c.Set(16, 17, kInk);
    if (m.tier >= 4)
        c.Circle(16, 17, 11, m.metal), c.Circle(16, 17, 9, Hex(0xf4ecd8)),
            c.Triangle(14, 17, 18, 17, 16, 9, Hex(0xd83a3a)), c.Triangle(14, 17, 18, 17, 16, 25, m.gem),
            Stone(c, 16, 4, 1.8f, m);
}

void Cloak(Canvas& c, const Mat& m) {
    // The effect's colour is the cloth here, and the metal is left for clasp and hem. At tier 5 a
    // stone of the same radius replaces the clasp by covering it.
    Rgba cl = m.gem;
    c.Polygon({16, 3, 23, 8, 28, 28, 16, 25, 4, 28, 9, 8}, cl);
    c.Ellipse(16, 9, 5, 5, Shade(cl, -0.5f));  // the hood's shadow
    c.Line(16, 14, 16, 25, Shade(cl, -0.25f));
    c.Circle(16, 15, 1.8f, m.metal);
    if (m.tier >= 3) c.Line(9, 9, 5, 27, m.metal), c.Line(23, 9, 27, 27, m.metal);
    if (m.tier >= 5) Stone(c, 16, 15, 1.8f, m);
}

// The tier is not consulted: a better bell differs by its metal and by the glow and sparkles from
// DrawItem.
void Bell(Canvas& c, const Mat& m) {
    c.Line(16, 2, 16, 6, m.light), c.Circle(16, 4, 2, m.gem);
    c.Ellipse(16, 15, 8, 9, m.metal), c.Rect(8, 15, 16, 8, m.metal), c.Rect(6, 22, 20, 3, m.light);
    c.Line(11, 11, 11, 20, m.light);
    c.Circle(16, 27, 2, m.dark);
}

void Boots(Canvas& c, const Mat& m) {
    Rgba b = Hex(0x8a5a3a), bd = Shade(b, -0.25f);
    // The far boot is drawn first and darker, so the near one overlaps it. The leather is a fixed
    // brown; the effect's colour appears on the wing, and a second wing follows from tier 3.
    c.Rect(17, 7, 7, 14, bd), c.Rect(17, 19, 10, 6, bd), c.Rect(17, 24, 11, 2, m.dark);
    c.Rect(8, 6, 7, 16, b), c.Rect(8, 20, 11, 6, b), c.Rect(8, 25, 12, 2, m.metal);
    c.Rect(8, 8, 7, 2, m.metal);
    c.Polygon({8, 8, 2, 4, 3, 9, 1, 12, 8, 13}, m.gem);  // the wing
    c.Line(3, 7, 7, 10, Mix(m.gem, kWhite, 0.5f));
    if (m.tier >= 3) c.Polygon({24, 9, 30, 5, 29, 10, 31, 13, 24, 14}, m.gem);
}

// Has to know each accessory kind listed in ItemKinds, as Weapon does for its own. `look` matters
// to Badge alone.
void Accessory(Canvas& c, const std::string& kind, const Mat& m, const std::string& look) {
    if (kind == "ring") Ring(c, m);
    if (kind == "amulet") Amulet(c, m);
    if (kind == "charm") Charm(c, m);
    if (kind == "badge") Badge(c, m, look);
    if (kind == "crown") Crown(c, m);
    if (kind == "hourglass") Hourglass(c, m);
    if (kind == "compass") Compass(c, m);
    if (kind == "cloak") Cloak(c, m);
    if (kind == "bell") Bell(c, m);
    if (kind == "boots") Boots(c, m);
}

Canvas DrawItem(const ItemArt& a) {
    Canvas c(32, 32);
    Mat m = MatFor(a);
    if (a.folder == ItemFolder::Buki) Weapon(c, a.kind, m);
    if (a.folder == ItemFolder::Bougu) Armour(c, a.kind, m, a.look);
    if (a.folder == ItemFolder::Akuse) Accessory(c, a.kind, m, a.look);
    // The ink goes on before the glow, so it follows the item's shape and not the edge of the
    // halo.
    c.Outline(kInk);
    if (m.tier >= 4) {
        // A soft glow behind the finest pieces, in the colour of their stone.
        Rgba glowTone = m.rainbow ? Hex(0xffd8f8) : m.gem;
        Canvas glow(32, 32);
        glow.Circle(16, 16, 15, WithAlpha(glowTone, m.tier >= 5 ? 70 : 40));
        glow.Circle(16, 16, 11, WithAlpha(Shade(glowTone, 0.3f), m.tier >= 5 ? 80 : 50));
        // The halo needs a canvas of its own because it belongs behind an item that is already
        // finished. The item is laid over it, and the result then takes the item's place.
        glow.Blit(c, 0, 0);
        c = glow;
    }
    if (m.tier >= 4) {
        // ... and sparkle, at places of their own.
        Rng rng(std::string(FolderName(a.folder)) + "/" + std::to_string(a.number));
        // Tier 4 gets two tries and tier 5 three. A try that hits the item is used up and not
        // repeated, so an icon can end up with fewer sparkles.
        for (int k = 0; k < m.tier - 2; ++k) {
            int x = rng.Int(3, 29), y = rng.Int(3, 29);
            // The solid parts of the item are above 200, while the halo stays well below, so this
            // tells the two apart. Only the centre is tested; an arm of the sparkle may still
            // touch the item.
            if (c.Get(x, y).a > 200) continue;
            Rgba s = Hex(0xfff0a0);
            c.Put(x, y, kWhite), c.Put(x - 1, y, s), c.Put(x + 1, y, s), c.Put(x, y - 1, s),
                c.Put(x, y + 1, s);
        }
    }
    return c;
}

std::string Upper(std::string s) {
    // The detour through unsigned char is needed because std::toupper is undefined for negative
    // values, which a plain char can hold.
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

// The way in for callers outside this file. `art` needs a look from its folder's list and a tier
// from 1 to 5, as neither is checked further down.
Canvas DrawItemPicture(const ItemArt& art) {
    return DrawItem(art);
}

// The name is part of the picture's path and also of the seed for its sparkles, so renaming a
// folder would move the sparkles too.
const char* FolderName(ItemFolder folder) {
    return folder == ItemFolder::Buki ? "Buki" : folder == ItemFolder::Bougu ? "Bougu" : "Akuse";
}

const std::vector<std::string>& ItemKinds(ItemFolder folder) {
    // The three lists stand in the order of ItemFolder, whose value is the index. The order inside
    // a list matters as well, because DefaultItemArt deals the kinds out by position.
    static const std::vector<std::string> kinds[3] = {
        {"sword", "broadsword", "katana", "dagger", "axe", "spear", "bow", "staff", "scythe"},
        {"mail", "chainmail", "scale", "helmet", "shield", "robe"},
        {"ring", "amulet", "charm", "badge", "crown", "hourglass", "compass", "cloak", "bell", "boots"},
    };
    return kinds[static_cast<int>(folder)];
}

const std::vector<std::string>& ItemLooks(ItemFolder folder) {
    // Built on the first call and kept for the whole run, so the returned references stay valid.
    // The language makes this first call safe when several threads arrive together. Weapons and
    // armour share one list.
    static const std::vector<std::string> materials = Names(kMaterials), effects = Names(kEffects);
    return folder == ItemFolder::Akuse ? effects : materials;
}

std::vector<ItemArt> ReadItemArt(const std::filesystem::path& file) {
    std::vector<ItemArt> out;
    std::map<std::pair<int, int>, bool> seen;
    for (const auto& row : ReadArtTable(file)) {
        ItemArt a;
        // The names must be in the order of ItemFolder, since the position found is cast straight
        // to it. The folder is read first because it decides which kinds and looks are accepted
        // further on.
        a.folder = static_cast<ItemFolder>(row.Choice(0, {"Buki", "Bougu", "Akuse"}));
        a.number = row.Int(1);
        // MakeItems uses the number as an index into tables of kItemRows entries, so anything
        // outside 0 to 99 has to stop here.
        if (a.number < 0 || a.number >= kItemRows)
            row.Fail("column 2: pictures are numbered 0 to " + std::to_string(kItemRows - 1));
        // Gives back the cell's text if the list holds it. Otherwise it builds a message with the
        // accepted names; nothing is returned after that, so the lambda depends on Fail not coming
        // back.
        auto oneOf = [&](size_t col, const std::vector<std::string>& names) {
            const std::string& s = row.Str(col);
            if (std::find(names.begin(), names.end(), s) != names.end()) return s;
            std::string all;
            for (const auto& n : names) all += (all.empty() ? "" : ", ") + n;
            row.Fail("column " + std::to_string(col + 1) + " '" + s + "' is not one of: " + all);
        };
        a.kind = oneOf(2, ItemKinds(a.folder));
        a.look = oneOf(3, ItemLooks(a.folder));
        a.tier = row.Int(4);
        if (a.tier < 1 || a.tier > 5) row.Fail("column 5: the tier is 1 to 5");
        // The key is folder and number together, so Buki/3 and Akuse/3 can both exist. `emplace`
        // reports false when the pair is already there.
        if (!seen.emplace(std::make_pair(static_cast<int>(a.folder), a.number), true).second)
            row.Fail(std::string(FolderName(a.folder)) + "/" + std::to_string(a.number) + " is listed twice");
        out.push_back(a);
    }
    return out;
}

// Expects a number from 0 up. For Buki 25 the kind is 25 % 9 = 7, "staff"; the look is (125 + 3) %
// 40 = 8, "mithril"; the tier is 1 + 25 / 20 = 2.
ItemArt DefaultItemArt(ItemFolder folder, int number) {
    ItemArt a;
    a.folder = folder;
    a.number = number;
    const auto& kinds = ItemKinds(folder);
    const auto& looks = ItemLooks(folder);
    a.kind = kinds[static_cast<size_t>(number) % kinds.size()];
    // Steps of 5 alone would visit only 8 of the 40 materials, since 5 divides 40. Adding number /
    // 8 moves on by one after each such round: 0 to 7 give looks 0, 5 up to 35, and 8 gives look
    // 1.
    a.look = looks[static_cast<size_t>(number * 5 + number / 8) % looks.size()];
    // Twenty numbers share a tier: 0 to 19 are plain and 80 to 99 have tier 5. The clamp holds
    // anything higher at 5.
    a.tier = std::clamp(1 + number / 20, 1, 5);
    return a;
}

// Makes a picture for each number of one folder, with or without a row in the table. `kind` is the
// folder's value in ItemFolder, and it also sets the range on the contact sheet: 0, 1000 or 2000
// plus the number.
void MakeItems(AssetStore& store, const std::filesystem::path& art, int kind) {
    const ItemFolder folder = static_cast<ItemFolder>(kind);
    std::vector<ItemArt> table(kItemRows);
    std::vector<bool> listed(kItemRows, false);
    // The whole file is read even though one folder is wanted, so a mistake in another folder's
    // rows stops this call too.
    for (const auto& a : ReadItemArt(art / "items.txt"))
        if (a.folder == folder)
            table[static_cast<size_t>(a.number)] = a, listed[static_cast<size_t>(a.number)] = true;
    std::set<std::string> used;
    // Two items with the same kind, look and tier would have the same drawing apart from the
    // sparkles. The folder is left out because `used` covers a single folder.
    auto key = [](const ItemArt& a) { return a.kind + " " + a.look + " " + std::to_string(a.tier); };
    // The listed items are all entered before any default is chosen. Otherwise number 0 could take
    // a combination that a row further down, say number 50, asks for.
    for (int r = 0; r < kItemRows; ++r)
        if (listed[static_cast<size_t>(r)]) used.insert(key(table[static_cast<size_t>(r)]));
    for (int r = 0; r < kItemRows; ++r) {
        ItemArt a =
            listed[static_cast<size_t>(r)] ? table[static_cast<size_t>(r)] : DefaultItemArt(folder, r);
        if (!listed[static_cast<size_t>(r)]) {
            // A spare picture never repeats one the lists use.
            const auto& looks = ItemLooks(folder);
            // On a clash the look moves to the next in the list, round to the start if need be,
            // while kind and tier stay. If "sword wood 1" is taken, number 0 becomes "sword
            // leather 1". `insert` also records the choice, so later defaults avoid it as well.
            size_t at = static_cast<size_t>(std::find(looks.begin(), looks.end(), a.look) - looks.begin());
            while (!used.insert(key(a)).second) a.look = looks[++at % looks.size()];
        }
        Canvas icon = DrawItem(a);
        store.Picture(std::string(FolderName(folder)) + "/" + std::to_string(r), icon);
        // The sheet shows the pictures the item lists use, named by kind and look.
        if (listed[static_cast<size_t>(r)])
            store.AddToSheet("items", kind * 1000 + r,
                             std::string(FolderName(folder)).substr(0, 2) + std::to_string(r) + " " +
                                 Upper(a.kind) + " " + Upper(a.look),
                             icon.Scaled(2));
    }
}

// The sheet numbers start at 3000, after the accessories, which use 2000 to 2099.
void MakeItemExtras(AssetStore& store) {
    Canvas q(32, 32);
    q.Rect(3, 3, 26, 26, Hex(0x3a3450));
    q.Frame(3, 3, 26, 26, Hex(0x5a5478));
    Rgba w = Hex(0xe8e0f8);
    // The question mark is put together from blocks. The stem ends at row 19 and the dot begins at
    // row 22, and the gap of two rows keeps them apart.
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
        // This area is exactly 32 x 32, the size of an icon, and starts at (4, 4), where the icon
        // goes.
        f.Rect(4, 4, 32, 32, WithAlpha(Shade(k, -0.6f), 110));
        for (int i = 0; i < s; ++i) {
            // The row of stars stays centred on x = 20: one star stands at 20, three at 14, 20 and
            // 26, five from 8 to 32. Each is 5 pixels wide and they are 6 apart, so one pixel
            // stays free between neighbours.
            int cx = 20 - (s - 1) * 3 + i * 6;
            Rgba st = Hex(0xfff080);
            f.Rect(cx - 1, 35, 3, 3, st), f.Set(cx, 34, st), f.Set(cx, 38, st), f.Set(cx - 2, 36, st),
                f.Set(cx + 2, 36, st);
            f.Set(cx, 36, Hex(0xffffff));
        }
        // The highest rate also gets bright corner plates, at pixels 1 to 4 and 35 to 38, which
        // leave the dark outer line uncovered.
        if (s == 5)
            for (int i = 0; i < 4; ++i) f.Rect(i % 2 ? 35 : 1, i / 2 ? 35 : 1, 4, 4, Hex(0xfff8d0));
        store.Picture("UI/star" + std::to_string(s), f);
        store.AddToSheet("items", 3000 + s, "STAR" + std::to_string(s), f.Scaled(2));
    }
}

}  // namespace assetgen

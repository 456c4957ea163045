/*
 * Paints one monster as pixel art by stacking flat shapes on a square canvas, with one recipe for
 * each family. Later shapes cover earlier ones, so a recipe runs from back to front and its order
 * is part of the picture. The tier switches on extra parts at thresholds, the boss flag adds a
 * crown or, for the serpent, more heads, and the seed nudges proportions. Shared helpers draw
 * spikes, crowns, horns and wings through a pen that turns fractions into pixels. Shading and
 * outline are applied once, after the recipe has finished.
 */
#include "tools/assetgen/Creatures.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Rng.h"

namespace assetgen {

namespace {

constexpr Rgba kInk{30, 18, 38, 255};

// Drawing in fractions of the side: (0.5, 0.5) is the centre.
struct Pen {
    // Held by reference, so a Pen must not outlive its canvas; this is also what lets the const
    // methods draw.
    Canvas& c;
    float s;
    void E(float x, float y, float rx, float ry, Rgba k) const { c.Ellipse(x * s, y * s, rx * s, ry * s, k); }
    void R(float x, float y, float w, float h, Rgba k) const {
        // The casts drop the fraction, so without the floor of 1 a thin bar would vanish: a height
        // of 0.02 at side 48 is 0.96, which becomes 0 and is raised to 1 pixel.
        c.Rect(static_cast<int>(x * s), static_cast<int>(y * s), std::max(1, static_cast<int>(w * s)),
               std::max(1, static_cast<int>(h * s)), k);
    }
    void T(float x0, float y0, float x1, float y1, float x2, float y2, Rgba k) const {
        c.Triangle(x0 * s, y0 * s, x1 * s, y1 * s, x2 * s, y2 * s, k);
    }
    void L(float x0, float y0, float x1, float y1, float w, Rgba k) const {
        c.Thick(static_cast<int>(x0 * s), static_cast<int>(y0 * s), static_cast<int>(x1 * s),
                static_cast<int>(y1 * s), std::max(1.0f, w * s), k);
    }
    // Stacks white, iris, pupil and glint, with iris and pupil a little below the centre. The
    // angry lid is a slanted ink triangle over the top of the eye, so it has to come last.
    void Eye(float x, float y, float r, Rgba iris, bool angry = false) const {
        E(x, y, r, r, Hex(0xffffff));
        E(x, y + r * 0.15f, r * 0.6f, r * 0.7f, iris);
        E(x, y + r * 0.2f, r * 0.28f, r * 0.38f, kInk);
        // The glint is a single pixel at every side, while the rest of the eye scales.
        c.Set(static_cast<int>((x - r * 0.3f) * s), static_cast<int>((y - r * 0.3f) * s), Hex(0xffffff));
        if (angry)
            T(x - r * 1.2f, y - r * 1.3f, x + r * 1.2f, y - r * 0.5f, x + r * 1.2f, y - r * 1.3f, kInk);
    }
};

// Fans n triangles over an arc around (cx, cy), with bases at radius r and tips at r + len. Angles
// are in radians and y grows downwards, so negative angles point up: the defaults run from -2.6 to
// -0.4, centred on -1.5, nearly straight up.
void Spikes(const Pen& p, float cx, float cy, float r, int n, float len, Rgba k, float start = -2.6f,
            float span = 2.2f) {
    for (int i = 0; i < n; ++i) {
        // Both ends of the arc get a spike, hence n - 1 steps. A single spike would divide by
        // zero, so it takes the middle of the arc instead.
        float a = start + span * (n == 1 ? 0.5f : static_cast<float>(i) / (n - 1));
        float bx = cx + std::cos(a) * r, by = cy + std::sin(a) * r;
        float tx = cx + std::cos(a) * (r + len), ty = cy + std::sin(a) * (r + len);
        // A step along the tangent to each side of the base point, which makes every base 0.06
        // wide whatever r and len are.
        float nx = -std::sin(a) * 0.03f, ny = std::cos(a) * 0.03f;
        p.T(bx - nx, by - ny, tx, ty, bx + nx, by + ny, k);
    }
}

// Here y is the top of the band, and the points rise a further 0.32 * w above it, so leave that
// room below the picture's edge.
void Crown(const Pen& p, float cx, float y, float w, Rgba gold, Rgba gem) {
    p.R(cx - w / 2, y, w, w * 0.28f, gold);
    for (int i = 0; i < 5; ++i) {
        // Five points at quarter steps put the outer two on the ends of the band: with cx 0.5 and
        // w 0.3 they stand at 0.35, 0.425, 0.5, 0.575 and 0.65. Their feet reach 0.01 into the
        // band so that no gap shows.
        float x = cx - w / 2 + w * i / 4.0f;
        p.T(x - w * 0.08f, y + 0.01f, x, y - w * 0.32f, x + w * 0.08f, y + 0.01f, gold);
    }
    p.E(cx, y + w * 0.13f, w * 0.08f, w * 0.08f, gem);
}

// The outer feet stand at cx ± spread, the inner feet 0.08 nearer the centre, and the tips lean
// outwards by half of len. At a spread of 0.08 the inner feet meet in the middle; a smaller one
// makes them cross.
void Horns(const Pen& p, float cx, float y, float spread, float len, Rgba k) {
    p.T(cx - spread, y, cx - spread - len * 0.5f, y - len, cx - spread + 0.08f, y + 0.02f, k);
    p.T(cx + spread, y, cx + spread + len * 0.5f, y - len, cx + spread - 0.08f, y + 0.02f, k);
}

// Mirrors one wing through side = -1 and 1. Roots start 0.08 from the centre, so callers draw the
// wings before a body wide enough to hide them.
void Wings(const Pen& p, float cx, float cy, float span, float h, Rgba k, Rgba membrane) {
    for (int side = -1; side <= 1; side += 2) {
        float x0 = cx + side * 0.08f;
        p.T(x0, cy - h * 0.3f, cx + side * span, cy - h, cx + side * span * 0.9f, cy + h * 0.5f, k);
        p.T(x0, cy, cx + side * span * 0.85f, cy - h * 0.7f, cx + side * span * 0.55f, cy + h * 0.6f,
            membrane);
    }
}

}  // namespace

Canvas DrawCreature(Family f, const CreatureStyle& st) {
    Canvas c(st.side, st.side);
    Pen p{c, static_cast<float>(st.side)};
    // Seeded afresh on each call, so the order and number of draws below decide the picture. A new
    // draw placed ahead of an existing one changes the creatures that use the later values.
    Rng rng(st.seed);
    const Rgba b = st.body, bl = st.belly, ac = st.accent, ey = st.eye;
    const Rgba dark = Shade(b, -0.35f);
    const int t = st.tier;
    const float j = rng.Range(-0.03f, 0.03f);  // small per-creature proportion change
    // Only recipes that pass this on to Pen::Eye show it; ghost, eye, golem, knight and spider do
    // not. A boss scowls at any tier.
    const bool angry = t >= 4 || st.boss;

    switch (f) {
        case Family::Slime: {
            // Drawn before the body, which buries the bases and leaves the tips showing. Tier 3
            // gives 4 spikes of length 0.11, tier 9 gives 7 of 0.17.
            if (t >= 3) Spikes(p, 0.5f, 0.62f, 0.3f, 3 + t / 2, 0.08f + 0.01f * t, ac);
            // Only the two body ellipses move with j; belly, face and ornaments stay where they
            // are.
            p.E(0.5f, 0.66f + j, 0.4f, 0.28f, b);
            p.E(0.5f, 0.52f + j, 0.3f, 0.26f, b);
            p.E(0.5f, 0.74f, 0.3f, 0.12f, bl);
            p.E(0.36f, 0.44f, 0.06f, 0.04f, Shade(b, 0.55f));
            if (t % 2) p.E(0.5f, 0.66f, 0.08f, 0.08f, ac);
            p.Eye(0.4f, 0.56f, 0.06f + 0.004f * t, ey, angry);
            p.Eye(0.6f, 0.56f, 0.06f + 0.004f * t, ey, angry);
            p.R(0.45f, 0.7f, 0.1f, 0.025f, kInk);
            if (t >= 6) Horns(p, 0.5f, 0.36f, 0.14f, 0.16f, ac);
            if (st.boss) Crown(p, 0.5f, 0.2f, 0.3f, Hex(0xf0c040), ac);
            break;
        }
        case Family::Bat: {
            Wings(p, 0.5f, 0.45f, 0.46f, 0.3f + 0.01f * t, dark, Shade(ac, -0.2f));
            // A span of 5.6 nearly closes the circle: the four spikes sit at about -2.8, -0.93,
            // 0.93 and 2.8, leaving the gap on the left.
            if (t >= 5) Spikes(p, 0.5f, 0.45f, 0.4f, 4, 0.06f, dark, -2.8f, 5.6f);
            p.E(0.5f, 0.52f, 0.16f, 0.2f, b);
            p.E(0.5f, 0.58f, 0.09f, 0.12f, bl);
            p.T(0.36f, 0.4f, 0.38f, 0.18f - j, 0.46f, 0.36f, b);
            p.T(0.54f, 0.36f, 0.62f, 0.18f - j, 0.64f, 0.4f, b);
            p.Eye(0.44f, 0.46f, 0.045f, ey, angry);
            p.Eye(0.56f, 0.46f, 0.045f, ey, angry);
            if (t >= 7) p.Eye(0.5f, 0.38f, 0.035f, ac);
            p.T(0.45f, 0.55f, 0.47f, 0.61f, 0.49f, 0.55f, Hex(0xffffff));
            p.T(0.51f, 0.55f, 0.53f, 0.61f, 0.55f, 0.55f, Hex(0xffffff));
            p.L(0.45f, 0.7f, 0.43f, 0.8f, 0.03f, dark);
            p.L(0.55f, 0.7f, 0.57f, 0.8f, 0.03f, dark);
            if (st.boss) Crown(p, 0.5f, 0.2f, 0.22f, Hex(0xf0c040), ac);
            break;
        }
        case Family::Beast: {
            p.L(0.2f, 0.55f, 0.06f, 0.35f - j, 0.06f, dark);  // tail
            p.E(0.46f, 0.58f, 0.28f, 0.16f, b);
            // The beast faces right, so the two legs left of 0.4 are the hind pair and take the
            // dark tone.
            for (float x : {0.26f, 0.36f, 0.56f, 0.66f})
                p.R(x - 0.03f, 0.64f, 0.07f, 0.2f, x < 0.4f ? dark : b);
            if (t >= 3) p.E(0.66f, 0.46f, 0.16f, 0.18f, ac);  // mane
            p.E(0.72f, 0.44f, 0.13f, 0.12f, b);
            p.E(0.84f, 0.5f, 0.07f, 0.05f, bl);  // snout
            p.E(0.9f, 0.48f, 0.02f, 0.02f, kInk);
            p.T(0.62f, 0.36f, 0.64f, 0.2f, 0.7f, 0.33f, b);
            p.T(0.74f, 0.33f, 0.8f, 0.2f, 0.82f, 0.36f, b);
            p.E(0.46f, 0.64f, 0.18f, 0.07f, bl);
            p.Eye(0.74f, 0.42f, 0.04f, ey, angry);
            p.T(0.8f, 0.54f, 0.82f, 0.6f, 0.84f, 0.54f, Hex(0xffffff));
            // Tiers 1, 4 and 7 get stripes, so the marking comes and goes with depth instead of
            // staying on.
            if (t % 3 == 1)
                for (int i = 0; i < 3; ++i) p.R(0.34f + i * 0.08f, 0.44f, 0.03f, 0.12f, dark);
            if (t >= 6) Horns(p, 0.72f, 0.34f, 0.07f, 0.16f, Hex(0xe8e0c8));
            if (st.boss) Crown(p, 0.72f, 0.2f, 0.18f, Hex(0xf0c040), ac);
            break;
        }
        case Family::Ghost: {
            p.E(0.5f, 0.42f, 0.26f, 0.26f, b);
            p.R(0.24f, 0.42f, 0.52f, 0.26f, b);
            // The hem's lobes alternate between 0.07 and 0.09 in depth, and adding t swaps which
            // ones are long from one tier to the next.
            for (int i = 0; i < 4; ++i)
                p.E(0.3f + i * 0.135f, 0.68f, 0.07f, 0.07f + 0.02f * ((i + t) % 2), b);
            p.E(0.5f, 0.5f, 0.16f, 0.14f, bl);
            p.E(0.41f, 0.4f, 0.055f, 0.075f, kInk), p.E(0.59f, 0.4f, 0.055f, 0.075f, kInk);
            p.E(0.41f, 0.41f, 0.022f, 0.03f, ey), p.E(0.59f, 0.41f, 0.022f, 0.03f, ey);
            p.E(0.5f, 0.54f, 0.05f, 0.04f + 0.003f * t, kInk);
            p.L(0.25f, 0.5f, 0.12f, 0.58f + j, 0.06f, b);
            p.L(0.75f, 0.5f, 0.88f, 0.58f - j, 0.06f, b);
            // The lantern hangs from a fixed point while the hand moves with j by at most 0.03,
            // half the arm's width, so the two still meet.
            if (t >= 4) {  // a lantern
                p.L(0.88f, 0.58f, 0.88f, 0.66f, 0.015f, kInk);
                p.E(0.88f, 0.72f, 0.05f, 0.06f, ac);
                p.E(0.88f, 0.72f, 0.02f, 0.03f, Hex(0xfff0b0));
            }
            if (t >= 7) Horns(p, 0.5f, 0.24f, 0.12f, 0.14f, dark);
            if (st.boss) Crown(p, 0.5f, 0.1f, 0.24f, Hex(0xf0c040), ac);
            break;
        }
        case Family::Eye: {
            int n = 3 + t / 2;
            for (int i = 0; i < n; ++i) {
                // Spreads the tentacles evenly from 0.3 to 0.7; tier 0 has three, at 0.3, 0.5 and
                // 0.7. They start at 0.6, inside the ball drawn next, which hides their upper
                // ends.
                float x = 0.3f + 0.4f * i / std::max(1, n - 1);
                p.L(x, 0.6f, x + rng.Range(-0.1f, 0.1f), 0.9f, 0.05f, dark);
            }
            p.E(0.5f, 0.46f, 0.3f, 0.3f, b);
            p.E(0.5f, 0.48f, 0.22f, 0.18f, Hex(0xf8f0f0));
            p.E(0.5f, 0.48f, 0.13f, 0.13f, ey);
            p.E(0.5f, 0.48f, 0.04f, 0.1f, kInk);
            p.E(0.45f, 0.43f, 0.03f, 0.03f, Hex(0xffffff));
            p.R(0.28f, 0.3f, 0.44f, 0.05f, dark);  // lid
            // Uses the ball's own centre and radius, so the spikes stand exactly on its rim.
            if (t >= 3) Spikes(p, 0.5f, 0.46f, 0.3f, 5, 0.08f, ac);
            if (t >= 6) p.Eye(0.3f, 0.22f, 0.05f, ac), p.Eye(0.7f, 0.22f, 0.05f, ac);
            if (st.boss) Crown(p, 0.5f, 0.06f, 0.24f, Hex(0xf0c040), ac);
            break;
        }
        case Family::Shroom: {
            p.R(0.38f, 0.48f, 0.24f, 0.36f, bl);
            p.E(0.5f, 0.84f, 0.16f, 0.05f, bl);
            if (t >= 4) {  // roots and vines
                p.L(0.38f, 0.78f, 0.2f, 0.9f, 0.04f, Shade(ac, -0.3f));
                p.L(0.62f, 0.78f, 0.8f, 0.9f, 0.04f, Shade(ac, -0.3f));
            }
            p.E(0.5f, 0.42f, 0.36f + j, 0.2f, b);
            p.R(0.14f, 0.42f, 0.72f, 0.05f, dark);
            // The ranges keep each spot's centre on the cap even when j makes it narrowest, at
            // 0.33: the corner (0.28, 0.3) gives about 0.44 + 0.36 = 0.8, below the 1 that marks
            // the edge.
            for (int i = 0; i < 3 + t / 3; ++i)
                p.E(rng.Range(0.28f, 0.72f), rng.Range(0.3f, 0.42f), 0.04f, 0.03f, ac);
            p.Eye(0.44f, 0.6f, 0.04f, ey, angry);
            p.Eye(0.56f, 0.6f, 0.04f, ey, angry);
            if (t >= 2)
                for (int i = 0; i < 3; ++i)
                    p.T(0.43f + i * 0.05f, 0.69f, 0.455f + i * 0.05f, 0.73f, 0.48f + i * 0.05f, 0.69f,
                        Hex(0xffffff));
            if (t >= 6) p.E(0.5f, 0.26f, 0.1f, 0.06f, ac);
            if (st.boss) Crown(p, 0.5f, 0.12f, 0.22f, Hex(0xf0c040), ac);
            break;
        }
        case Family::Bird: {
            p.T(0.18f, 0.62f, 0.04f, 0.5f + j, 0.12f, 0.74f, dark);  // tail
            p.E(0.46f, 0.56f, 0.24f, 0.2f, b);
            p.E(0.5f, 0.62f, 0.14f, 0.12f, bl);
            p.T(0.28f, 0.5f, 0.52f, 0.46f, 0.42f, 0.72f, dark);  // wing
            if (t >= 5) p.T(0.3f, 0.48f, 0.1f, 0.16f, 0.5f, 0.44f, dark);
            p.E(0.66f, 0.36f, 0.13f, 0.12f, b);
            p.T(0.76f, 0.32f, 0.94f, 0.38f, 0.76f, 0.42f, ac);  // beak
            p.Eye(0.68f, 0.33f, 0.04f, ey, angry);
            // This arc is centred on -1.8, left of straight up, so the crest leans back from a
            // head that faces right.
            if (t >= 2) Spikes(p, 0.64f, 0.3f, 0.1f, 3, 0.08f + 0.01f * t, ac, -2.4f, 1.2f);
            p.L(0.42f, 0.74f, 0.4f, 0.88f, 0.02f, Hex(0xe8a03a));
            p.L(0.52f, 0.74f, 0.54f, 0.88f, 0.02f, Hex(0xe8a03a));
            if (st.boss) Crown(p, 0.66f, 0.14f, 0.18f, Hex(0xf0c040), ac);
            break;
        }
        case Family::Serpent: {
            // The serpent is the one family without a crown; its boss form shows by three heads.
            int heads = st.boss ? 3 : 1;
            // Nine overlapping ellipses make the coil, shrinking from a half-width of 0.12 to 0.07
            // as u goes from 0 to 1. j * 10 shifts the wave by up to 0.3 radians, so the seed
            // changes the bend.
            for (int i = 0; i < 9; ++i) {
                float u = i / 8.0f;
                p.E(0.2f + 0.5f * u, 0.8f - 0.18f * std::sin(u * 5.5f + j * 10), 0.12f - 0.05f * u,
                    0.1f - 0.04f * u, i % 2 ? b : Shade(b, -0.1f));
            }
            for (int h = 0; h < heads; ++h) {
                // Three heads stand at x 0.3, 0.56 and 0.82 with the middle one 0.08 lower, and
                // their necks share one root at 0.5.
                float hx = heads == 1 ? 0.64f : 0.3f + 0.26f * h,
                      hy = heads == 1 ? 0.34f : 0.28f + 0.08f * (h % 2);
                p.L(heads == 1 ? 0.68f : 0.5f, 0.68f, hx, hy + 0.1f, 0.11f, b);
                if (t >= 3) p.E(hx, hy + 0.06f, 0.16f, 0.12f, ac);  // hood
                p.E(hx, hy, 0.1f, 0.08f, b);
                p.E(hx, hy + 0.04f, 0.06f, 0.03f, bl);
                p.Eye(hx - 0.04f, hy - 0.02f, 0.03f, ey, angry);
                p.Eye(hx + 0.04f, hy - 0.02f, 0.03f, ey, angry);
                p.L(hx, hy + 0.08f, hx, hy + 0.15f, 0.015f, Hex(0xe83a4a));
            }
            if (t >= 6)
                for (int i = 0; i < 4; ++i)
                    p.T(0.3f + i * 0.1f, 0.74f, 0.33f + i * 0.1f, 0.62f, 0.36f + i * 0.1f, 0.74f, ac);
            break;
        }
        case Family::Golem: {
            p.R(0.26f, 0.34f, 0.48f, 0.4f, b);
            p.R(0.3f, 0.74f, 0.14f, 0.16f, dark), p.R(0.56f, 0.74f, 0.14f, 0.16f, dark);
            // j lengthens one arm by as much as it shortens the other.
            p.R(0.1f, 0.36f, 0.14f, 0.34f + j, dark), p.R(0.76f, 0.36f, 0.14f, 0.34f - j, dark);
            p.R(0.36f, 0.14f, 0.28f, 0.22f, b);
            p.R(0.4f, 0.22f, 0.2f, 0.05f, kInk);
            p.R(0.42f, 0.23f, 0.05f, 0.03f, ey), p.R(0.53f, 0.23f, 0.05f, 0.03f, ey);
            p.R(0.3f, 0.4f, 0.4f, 0.04f, Shade(b, 0.2f));
            p.E(0.5f, 0.54f, 0.07f, 0.07f, ac);  // core rune
            // The comma makes both triangles one statement, so both depend on the if; a semicolon
            // between them would give every golem the right one.
            if (t >= 3)
                p.T(0.26f, 0.36f, 0.2f, 0.2f, 0.34f, 0.34f, ac),
                    p.T(0.74f, 0.36f, 0.8f, 0.2f, 0.66f, 0.34f, ac);
            if (t >= 6)
                for (int i = 0; i < 3; ++i)
                    p.T(0.32f + i * 0.14f, 0.34f, 0.36f + i * 0.14f, 0.26f, 0.4f + i * 0.14f, 0.34f,
                        Shade(ac, 0.3f));
            if (st.boss) Crown(p, 0.5f, 0.06f, 0.22f, Hex(0xf0c040), ac);
            break;
        }
        case Family::Knight: {
            // The cape goes first so that body and legs cover it; j swings its lower point
            // sideways.
            if (t >= 5) p.T(0.3f, 0.34f, 0.7f, 0.34f, 0.5f + j, 0.9f, Shade(ac, -0.4f));  // cape
            p.R(0.36f, 0.36f, 0.28f, 0.3f, b);
            p.R(0.38f, 0.66f, 0.09f, 0.22f, dark), p.R(0.53f, 0.66f, 0.09f, 0.22f, dark);
            p.E(0.5f, 0.24f, 0.12f, 0.12f, bl);  // skull or helm
            p.E(0.45f, 0.24f, 0.03f, 0.035f, kInk), p.E(0.55f, 0.24f, 0.03f, 0.035f, kInk);
            p.E(0.45f, 0.245f, 0.012f, 0.015f, ey), p.E(0.55f, 0.245f, 0.012f, 0.015f, ey);
            if (t >= 2) p.R(0.38f, 0.13f, 0.24f, 0.05f, b);        // helm brim
            if (t >= 4) p.L(0.5f, 0.12f, 0.5f, 0.02f, 0.04f, ac);  // plume
            for (int i = 0; i < 3; ++i) p.R(0.4f, 0.42f + i * 0.07f, 0.2f, 0.02f, Shade(b, -0.3f));
            p.L(0.74f, 0.64f, 0.86f, 0.12f, 0.04f, Hex(0xd8d8e8));  // sword
            p.R(0.68f, 0.6f, 0.14f, 0.03f, ac);
            p.E(0.28f, 0.52f, 0.11f, 0.14f, Shade(ac, -0.2f));  // shield
            p.E(0.28f, 0.52f, 0.05f, 0.06f, ac);
            if (st.boss) Crown(p, 0.5f, 0.04f, 0.2f, Hex(0xf0c040), Hex(0xe83a4a));
            break;
        }
        case Family::Spider: {
            for (int i = 0; i < 4; ++i) {
                float y = 0.46f + i * 0.06f;
                // Each leg is two lines meeting at a knee, whose height changes with i: the first
                // pair has hips at 0.46 and knees at 0.34, arching up, while the last has hips at
                // 0.64 and knees at 0.76.
                p.L(0.4f, y, 0.12f, y - 0.12f + i * 0.08f, 0.025f, dark),
                    p.L(0.12f, y - 0.12f + i * 0.08f, 0.06f, y + 0.18f, 0.025f, dark);
                p.L(0.6f, y, 0.88f, y - 0.12f + i * 0.08f, 0.025f, dark),
                    p.L(0.88f, y - 0.12f + i * 0.08f, 0.94f, y + 0.18f, 0.025f, dark);
            }
            p.E(0.5f, 0.66f + j, 0.2f, 0.18f, b);
            p.E(0.5f, 0.46f, 0.12f, 0.1f, b);
            if (t % 2 == 0)
                p.E(0.5f, 0.66f, 0.07f, 0.09f, ac);
            else
                for (int i = 0; i < 3; ++i) p.R(0.36f, 0.6f + i * 0.05f, 0.28f, 0.02f, ac);
            int eyes = 2 + (t >= 3 ? 2 : 0) + (t >= 7 ? 2 : 0);
            // Eyes fill up in pairs: i % 2 picks the column and i / 2 the row, each row 0.04
            // higher. The count stays even, so no row is left with one eye.
            for (int i = 0; i < eyes; ++i)
                p.E(0.44f + 0.12f * (i % 2), 0.44f - 0.04f * (i / 2), 0.022f, 0.022f, ey);
            if (t >= 5)
                p.T(0.44f, 0.52f, 0.42f, 0.6f, 0.48f, 0.54f, bl),
                    p.T(0.56f, 0.52f, 0.58f, 0.6f, 0.52f, 0.54f, bl);
            if (st.boss) Crown(p, 0.5f, 0.28f, 0.16f, Hex(0xf0c040), ac);
            break;
        }
        case Family::Drake: {
            p.L(0.3f, 0.7f, 0.08f, 0.82f + j, 0.07f, b);  // tail
            p.T(0.06f, 0.86f, 0.06f, 0.74f, 0.14f, 0.8f, ac);
            // Tier 0 wings reach 0.34 from the centre and tier 9 wings 0.43, which still leaves
            // 0.07 to the edge for the outline.
            Wings(p, 0.5f, 0.42f, 0.34f + 0.01f * t, 0.26f, dark, Shade(ac, -0.1f));
            p.E(0.5f, 0.6f, 0.18f, 0.2f, b);
            p.E(0.5f, 0.64f, 0.1f, 0.14f, bl);
            p.R(0.36f, 0.76f, 0.08f, 0.1f, dark), p.R(0.56f, 0.76f, 0.08f, 0.1f, dark);
            p.E(0.5f, 0.34f, 0.13f, 0.11f, b);
            p.E(0.5f, 0.4f, 0.08f, 0.05f, bl);
            Horns(p, 0.5f, 0.26f, 0.08f, 0.1f + 0.01f * t, Hex(0xe8e0c8));
            p.Eye(0.45f, 0.32f, 0.035f, ey, angry);
            p.Eye(0.55f, 0.32f, 0.035f, ey, angry);
            if (t >= 4) {  // breath of fire
                p.E(0.5f, 0.47f, 0.05f, 0.03f, Hex(0xff8a2a));
                p.E(0.5f, 0.47f, 0.025f, 0.015f, Hex(0xffe080));
            }
            if (st.boss) Crown(p, 0.5f, 0.14f, 0.18f, Hex(0xf0c040), ac);
            break;
        }
        // Not a creature: it draws nothing and is listed so that the switch names every
        // enumerator.
        case Family::Count:
            break;
    }
    // Both passes need the finished picture: a part drawn after them would have neither shading
    // nor outline. Shading first keeps the ink line itself unshaded.
    c.AutoShade(0.2f);
    c.Outline(kInk);
    return c;
}

}  // namespace assetgen

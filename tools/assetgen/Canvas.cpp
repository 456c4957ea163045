/*
 * Colour arithmetic and software drawing on a row-major array of RGBA pixels. The colour helpers
 * calculate in floats and round back to bytes through Clamp8; Shade builds on Mix, and MakeRamp on
 * HueShift and Shade. Shapes break down into single-pixel writes that clip at the edges, with
 * Triangle going through Polygon and wide strokes through Ellipse. AutoShade and Outline read the
 * picture as it stands, so their result depends on what was drawn before the call.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
std::uint8_t Clamp8(float v) {
    // Adding 0.5 before the truncating cast rounds to nearest; clamping first keeps the sum at
    // 255.5 at most, which still casts to 255.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}
}  // namespace

Rgba Hex(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), 255};
}

Rgba Mix(Rgba a, Rgba b, float t) {
    return {Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t), Clamp8(a.b + (b.b - a.b) * t),
            Clamp8(a.a + (b.a - a.a) * t)};
}

// Both targets carry the alpha of c, so only the colour moves: red 200 at -0.5 becomes 200 + (24 -
// 200) * 0.5 = 112.
Rgba Shade(Rgba c, float amount) {
    // Darker tones drift towards a deep violet, lighter ones towards a warm cream,
    // which reads better in pixel art than plain black and white.
    if (amount < 0) return Mix(c, Rgba{24, 14, 40, c.a}, -amount);
    return Mix(c, Rgba{255, 248, 224, c.a}, amount);
}

Rgba Hsv(float h, float s, float v) {
    // fmod keeps the sign of its input, so a second pass after adding 360 brings negative hues
    // into range: -12 becomes 348.
    h = std::fmod(std::fmod(h, 360.0f) + 360.0f, 360.0f);
    float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    if (h < 60)
        r = c, g = x;
    else if (h < 120)
        r = x, g = c;
    else if (h < 180)
        g = c, b = x;
    else if (h < 240)
        g = x, b = c;
    else if (h < 300)
        r = x, b = c;
    else
        r = c, b = x;
    return {Clamp8((r + m) * 255), Clamp8((g + m) * 255), Clamp8((b + m) * 255), 255};
}

Rgba HueShift(Rgba c, float degrees) {
    float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
    float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    float h = 0;
    // A grey has no hue: h and s stay 0, so the shift leaves it grey and the division by d is
    // skipped.
    if (d > 0) {
        if (mx == r)
            h = 60 * std::fmod((g - b) / d, 6.0f);
        else if (mx == g)
            h = 60 * ((b - r) / d + 2);
        else
            h = 60 * ((r - g) / d + 4);
    }
    float s = mx > 0 ? d / mx : 0;
    // h can be negative here when blue exceeds green under a red maximum; Hsv wraps it. Hsv
    // returns an opaque colour, hence the alpha restored afterwards.
    Rgba o = Hsv(h + degrees, s, mx);
    o.a = c.a;
    return o;
}

Rgba WithAlpha(Rgba c, std::uint8_t a) {
    return {c.r, c.g, c.b, a};
}

Ramp MakeRamp(Rgba base) {
    return {Shade(HueShift(base, -12), -0.62f), Shade(HueShift(base, -6), -0.28f), base,
            Shade(HueShift(base, 8), 0.32f)};
}

Canvas::Canvas(int w, int h, Rgba fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}

void Canvas::Fill(Rgba c) {
    std::fill(px_.begin(), px_.end(), c);
}

void Canvas::Rect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Plot(i, j, c);
}

void Canvas::Frame(int x, int y, int w, int h, Rgba c) {
    for (int i = x; i < x + w; ++i) Plot(i, y, c), Plot(i, y + h - 1, c);
    for (int j = y; j < y + h; ++j) Plot(x, j, c), Plot(x + w - 1, j, c);
}

void Canvas::Ellipse(float cx, float cy, float rx, float ry, Rgba c) {
    if (rx <= 0 || ry <= 0) return;
    int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Tests pixel centres, so a whole-number cx lies on the border between two columns:
            // with cx 16 and rx 8, columns 8 and 23 are equally far from it.
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) Plot(x, y, c);
        }
}

void Canvas::Line(int x0, int y0, int x1, int y1, Rgba c) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        Plot(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        // Both tests use the same e2, so one pass may step diagonally: (0, 0) to (2, 1) plots (0,
        // 0), (1, 1), (2, 1).
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void Canvas::Thick(int x0, int y0, int x1, int y1, float width, Rgba c) {
    float r = width / 2;
    int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
        float t = steps ? static_cast<float>(i) / steps : 0;
        float x = x0 + (x1 - x0) * t + 0.5f, y = y0 + (y1 - y0) * t + 0.5f;
        if (r <= 0.5f)
            Set(static_cast<int>(x), static_cast<int>(y), c);
        else
            Ellipse(x, y, r, r, c);
    }
}

void Canvas::Polygon(const std::vector<float>& xy, Rgba c) {
    size_t n = xy.size() / 2;
    if (n < 3) return;
    float ymin = xy[1], ymax = xy[1];
    for (size_t i = 0; i < n; ++i) ymin = std::min(ymin, xy[2 * i + 1]), ymax = std::max(ymax, xy[2 * i + 1]);
    for (int y = static_cast<int>(std::floor(ymin)); y <= static_cast<int>(std::ceil(ymax)); ++y) {
        float sy = y + 0.5f;
        std::vector<float> xs;
        for (size_t i = 0; i < n; ++i) {
            float ax = xy[2 * i], ay = xy[2 * i + 1];
            float bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
            // The half-open test counts a corner once where the outline passes through it, and
            // skips horizontal edges, so by - ay is not zero in the division. Crossings therefore
            // come in pairs.
            if ((ay <= sy && by > sy) || (by <= sy && ay > sy))
                xs.push_back(ax + (sy - ay) / (by - ay) * (bx - ax));
        }
        std::sort(xs.begin(), xs.end());
        // Pixels whose centres lie between a pair are filled: crossings 2.0 and 5.0 give columns 2
        // to 4.
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            for (int x = static_cast<int>(std::ceil(xs[k] - 0.5f));
                 x <= static_cast<int>(std::floor(xs[k + 1] - 0.5f)); ++x)
                Plot(x, y, c);
    }
}

void Canvas::Triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgba c) {
    Polygon({x0, y0, x1, y1, x2, y2}, c);
}

void Canvas::AutoShade(float amount) {
    // Neighbours are compared in px_ while results go to out; shading in place would make already
    // shaded pixels look like a different colour.
    std::vector<Rgba> out = px_;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            Rgba c = px_[y * w_ + x];
            if (!c.a) continue;
            auto same = [&](int i, int j) { return In(i, j) && px_[j * w_ + i] == c; };
            bool edgeBR = !same(x + 1, y) || !same(x, y + 1);
            bool edgeTL = !same(x - 1, y) || !same(x, y - 1);
            // Only one-pixel rims change. In a lone 3 x 3 square the top-right and bottom-left
            // corners are on both rims and keep their colour, as does the centre, which is on
            // neither.
            if (edgeBR && !edgeTL)
                out[y * w_ + x] = Shade(c, -amount);
            else if (edgeTL && !edgeBR)
                out[y * w_ + x] = Shade(c, amount * 0.8f);
        }
    px_ = std::move(out);
}

void Canvas::Outline(Rgba c) {
    // Written to a copy so that fresh outline pixels do not count as shape and spread the outline
    // across the picture.
    std::vector<Rgba> out = px_;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            if (px_[y * w_ + x].a) continue;
            auto op = [&](int i, int j) { return In(i, j) && px_[j * w_ + i].a != 0; };
            if (op(x - 1, y) || op(x + 1, y) || op(x, y - 1) || op(x, y + 1)) out[y * w_ + x] = c;
        }
    px_ = std::move(out);
}

void Canvas::Recolor(Rgba from, Rgba to) {
    for (auto& p : px_)
        if (p == from) p = to;
}

void Canvas::Blit(const Canvas& src, int dx, int dy, int scale, bool mirror) {
    for (int y = 0; y < src.H(); ++y)
        for (int x = 0; x < src.W(); ++x) {
            Rgba c = src.Get(mirror ? src.W() - 1 - x : x, y);
            if (!c.a) continue;
            for (int j = 0; j < scale; ++j)
                for (int i = 0; i < scale; ++i) Set(dx + x * scale + i, dy + y * scale + j, c);
        }
}

void Canvas::Composite(const Canvas& src, int dx, int dy) {
    for (int y = 0; y < src.H(); ++y)
        for (int x = 0; x < src.W(); ++x) {
            Rgba s = src.Get(x, y);
            if (!s.a || !In(dx + x, dy + y)) continue;
            Rgba& d = px_[(dy + y) * w_ + dx + x];
            // Source-over on unmultiplied colour. s.a is above 0 here, so out is too and ch can
            // divide by it; on an empty target keep is 0 and the source colour comes through
            // unchanged.
            float a = s.a / 255.0f, keep = d.a / 255.0f * (1 - a), out = a + keep;
            auto ch = [&](std::uint8_t sc, std::uint8_t dc) { return Clamp8((sc * a + dc * keep) / out); };
            d = {ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), Clamp8(out * 255)};
        }
}

Canvas Canvas::Scaled(int scale) const {
    Canvas o(w_ * scale, h_ * scale);
    o.Blit(*this, 0, 0, scale);
    return o;
}

Canvas Canvas::Mirrored() const {
    Canvas o(w_, h_);
    o.Blit(*this, 0, 0, 1, true);
    return o;
}

Canvas Canvas::Cropped(int x, int y, int w, int h) const {
    Canvas o(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) o.Put(i, j, Get(x + i, y + j));
    return o;
}

}  // namespace assetgen

// An RGBA picture with the few drawing operations the pixel-art generators need.
// Coordinates are whole pixels, (0, 0) top left. Nothing here blends: a pixel is
// either written or left alone, which keeps the art crisp and the bytes stable.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

Rgba Hex(std::uint32_t rgb);        // 0xRRGGBB, opaque
Rgba Mix(Rgba a, Rgba b, float t);  // t = 0 gives a
Rgba Shade(Rgba c, float amount);   // > 0 lighter, < 0 darker (-1 .. 1)
Rgba Hsv(float hueDegrees, float sat, float val);
Rgba HueShift(Rgba c, float degrees);
Rgba WithAlpha(Rgba c, std::uint8_t a);

// A ramp of four tones of one colour: dark outline-side, shadow, base, light.
struct Ramp {
    Rgba dark, shadow, base, light;
};
Ramp MakeRamp(Rgba base);

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h, Rgba fill = {});

    int W() const { return w_; }
    int H() const { return h_; }
    bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    Rgba Get(int x, int y) const { return In(x, y) ? px_[y * w_ + x] : Rgba{}; }
    void Set(int x, int y, Rgba c) {
        if (In(x, y) && c.a) px_[y * w_ + x] = c;
    }
    void Put(int x, int y, Rgba c) {  // writes even a transparent colour
        if (In(x, y)) px_[y * w_ + x] = c;
    }
    // The shape operations below plot with this: a fully transparent colour cuts a
    // hole, any other colour is written.
    void Plot(int x, int y, Rgba c) {
        if (In(x, y)) px_[y * w_ + x] = c;
    }
    const std::vector<Rgba>& Pixels() const { return px_; }

    void Fill(Rgba c);
    void Rect(int x, int y, int w, int h, Rgba c);
    void Frame(int x, int y, int w, int h, Rgba c);  // 1-px border
    void Ellipse(float cx, float cy, float rx, float ry, Rgba c);
    void Circle(float cx, float cy, float r, Rgba c) { Ellipse(cx, cy, r, r, c); }
    void Line(int x0, int y0, int x1, int y1, Rgba c);
    void Thick(int x0, int y0, int x1, int y1, float width, Rgba c);
    void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgba c);
    void Polygon(const std::vector<float>& xy, Rgba c);  // x0,y0,x1,y1,...

    // Darkens the lower-right half of every opaque region and lightens its upper-left
    // rim: a cheap, consistent "light from the top left" on flat shapes.
    void AutoShade(float amount = 0.22f);
    // Puts a 1-px outline of colour c around every opaque shape (4-neighbours).
    void Outline(Rgba c);
    // Replaces colour from with to.
    void Recolor(Rgba from, Rgba to);

    void Blit(const Canvas& src, int dx, int dy, int scale = 1, bool mirror = false);
    // Lays src over this picture, blending partly transparent pixels (for previews).
    void Composite(const Canvas& src, int dx, int dy);
    Canvas Scaled(int scale) const;
    Canvas Mirrored() const;
    Canvas Cropped(int x, int y, int w, int h) const;

private:
    int w_ = 0, h_ = 0;
    std::vector<Rgba> px_;
};

}  // namespace assetgen

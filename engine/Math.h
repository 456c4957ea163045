#pragma once

#include <cmath>
#include <cstdint>

// Small value types shared by the whole engine. World positions are in world units (one
// map tile = one unit, y grows upward); canvas positions are in canvas pixels of the
// 540 x 960 logical screen (y grows downward).

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    Vec2 Normalized() const {
        const float l = Length();
        return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
    }
};

// An RGBA colour, 0..255 per channel.
struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color White() { return {255, 255, 255, 255}; }
    static constexpr Color Black() { return {0, 0, 0, 255}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// An axis-aligned rectangle: x, y its top-left corner (canvas) or its lower-left corner
// (world), w, h its size.
struct Rect {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    constexpr bool operator==(const Rect&) const = default;
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

constexpr float kCanvasWidth = 540.0f;
constexpr float kCanvasHeight = 960.0f;

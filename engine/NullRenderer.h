#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Renderer.h"

// A printable code point of the basic plane: not a control, surrogate, private-use or
// special (U+FFF0..U+FFFF) one. What the pixel font is sure to draw.
bool BasicPlaneGlyph(char32_t codePoint);

// A renderer that draws nothing but measures text (so layouts and the widget dump are
// what a player would see) and knows picture sizes from their PNG headers. Counts what it
// was asked to draw, for tests.
class NullRenderer : public Renderer {
public:
    TextureId LoadTexture(const std::string& file) override;
    Vec2 TextureSize(TextureId id) const override;
    void BeginFrame(Color) override { drawCalls = 0; }
    void DrawTexture(TextureId, Rect, Rect, Color, bool) override { ++drawCalls; }
    void FillRect(Rect, Color) override { ++drawCalls; }
    float MeasureText(std::string_view utf8, int fontSize, FontKind font) override;
    // Without fonts: the basic plane, as the pixel font covers it (no surrogates, private
    // use or specials), and nothing beyond it.
    bool CanDrawCodePoint(char32_t codePoint) override { return BasicPlaneGlyph(codePoint); }
    void DrawText(std::string_view, int, FontKind, Vec2, Color) override { ++drawCalls; }
    void SetClip(Rect) override {}
    void ClearClip() override {}
    void EndFrame() override { ++frames; }
    bool CaptureFrame(const std::string&) override { return false; }
    TextureId CreateTarget(int w, int h, bool) override {
        m_sizes.push_back({static_cast<float>(w), static_cast<float>(h)});
        return static_cast<TextureId>(m_sizes.size());
    }
    void SetTarget(TextureId) override {}

    int drawCalls = 0;
    int frames = 0;

private:
    std::vector<Vec2> m_sizes;
};

// Width of a text by code points: half the size for ASCII, the full size otherwise.
float ApproximateTextWidth(std::string_view utf8, int fontSize);

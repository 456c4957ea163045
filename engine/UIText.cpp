/*
 * Lays out marked-up text and draws it run by run. SetText only stores the string; Lines() parses
 * and breaks it when next asked, and keeps the result until its key changes. DrawWidget and
 * DrawnArea both take their lines from there and repeat the same placement sums, so a change to
 * alignment or centring must be made in both.
 */
#include "engine/UIText.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Renderer.h"

UIText::UIText(std::string name, Rect r, std::string text, int size)
    : Widget(std::move(name), r), fontSize(size), m_text(std::move(text)) {}

void UIText::SetText(std::string text) {
    m_text = std::move(text);
}

std::string UIText::PlainText() const {
    return RichText::Plain(m_text);
}

namespace {
// Carries what MeasureText needs through the void pointer of the layout callback, which is a plain
// function and can't capture anything.
struct MeasureCtx {
    Renderer* r;
    int size;
    FontKind font;
};
float MeasureCb(void* ctx, std::string_view s) {
    auto* c = static_cast<MeasureCtx*>(ctx);
    return c->r->MeasureText(s, c->size, c->font);
}
}  // namespace

const std::vector<RichLine>& UIText::Lines(Renderer& r) {
    // The key joins all the inputs of the layout; a new field that alters line breaks or run
    // colours must be added here, or old lines stay in use. The text colour counts because parsing
    // receives it. The separator keeps digits at the end of the text apart from the font size.
    std::string key = m_text;
    key += '\x1f';
    key += std::to_string(fontSize) + "/" + std::to_string(static_cast<int>(rect.w)) + "/" +
           std::to_string(textColor.r) + "," + std::to_string(textColor.g) + "," +
           std::to_string(textColor.b) + "," + std::to_string(textColor.a) + "/" +
           std::to_string(static_cast<int>(font)) + "/" + std::to_string(static_cast<int>(overflow));
    if (key != m_layoutKey) {
        MeasureCtx ctx{&r, fontSize, font};
        const std::vector<RichLine> parsed = RichText::Parse(m_text, textColor);
        if (overflow == TextOverflow::Ellipsis)
            m_lines = {RichText::Ellipsize(parsed, rect.w, &MeasureCb, &ctx)};
        else
            m_lines = RichText::Wrap(parsed, rect.w, &MeasureCb, &ctx);
        m_layoutKey = std::move(key);
    }
    return m_lines;
}

void UIText::DrawWidget(Renderer& r) {
    // The background comes before the test for empty text, so an empty widget still shows its
    // fill.
    Widget::DrawWidget(r);
    if (m_text.empty()) return;
    const auto& lines = Lines(r);
    const Rect sr = ScreenRect();
    const float lh = LineHeight(fontSize);
    float y = sr.y;
    // The block of lines is centred as a whole. With more lines than fit, the offset turns
    // negative: three lines of 20 in a rect 40 high start 10 above it.
    if (centerVertically) y += (sr.h - lh * static_cast<float>(lines.size())) * 0.5f;
    for (const RichLine& line : lines) {
        float x = sr.x;
        if (align == TextAlign::Center) x += (sr.w - line.width) * 0.5f;
        if (align == TextAlign::Right) x += sr.w - line.width;
        for (const RichRun& run : line.runs) {
            // Half of the line height left over by the font size goes above the glyphs.
            r.DrawText(run.text, fontSize, font, {x, y + (lh - static_cast<float>(fontSize)) * 0.5f},
                       run.color);
            x += r.MeasureText(run.text, fontSize, font);
        }
        y += lh;
    }
}

Rect UIText::DrawnArea(Renderer& r) {
    const Rect sr = ScreenRect();
    if (m_text.empty()) return color.a > 0 ? sr : Rect{};
    const auto& lines = Lines(r);
    const float lh = LineHeight(fontSize);
    float y = sr.y;
    if (centerVertically) y += (sr.h - lh * static_cast<float>(lines.size())) * 0.5f;
    float x0 = sr.x, x1 = sr.x + sr.w;
    for (const RichLine& line : lines) {
        float x = sr.x;
        if (align == TextAlign::Center) x += (sr.w - line.width) * 0.5f;
        if (align == TextAlign::Right) x += sr.w - line.width;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x + line.width);
    }
    const float y0 = std::min(sr.y, y), y1 = std::max(sr.y + sr.h, y + lh * static_cast<float>(lines.size()));
    // Runs are placed to the nearest pixel.
    return {x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2};
}

std::string UIText::Describe() const {
    std::string plain = PlainText();
    for (char& c : plain) {
        // Keeps the description on one line.
        if (c == '\n') c = '|';
    }
    return "\"" + plain + "\"";
}

// The cached lines and their key are not copied, so the copy does its own layout when first drawn.
std::unique_ptr<GameObject> UIText::Instantiate() const {
    auto copy = std::make_unique<UIText>(Name(), rect, m_text, fontSize);
    CopyWidgetInto(*copy);
    copy->textColor = textColor;
    copy->align = align;
    copy->centerVertically = centerVertically;
    copy->font = font;
    copy->overflow = overflow;
    return copy;
}

#pragma once

#include <string>
#include <vector>

#include "engine/RichText.h"
#include "engine/Widget.h"

enum class TextAlign { Left, Center, Right };
// What a line wider than the widget does: wrap onto more lines, or stay one line shortened
// with "…" (rows that show another player's name).
enum class TextOverflow { Wrap, Ellipsis };

// Text with colour markup ("<color=orange>…</color>", names or #RRGGBB) and line breaks
// ("\n"), in the CJK font. Long lines wrap at the widget's width. The layout is redone
// only when the text, size or width change.
class UIText : public Widget {
public:
    explicit UIText(std::string name = "Text", Rect rect = {}, std::string text = {}, int fontSize = 24);

    void SetText(std::string text);
    const std::string& GetText() const { return m_text; }
    // The text as a player reads it (markup removed).
    std::string PlainText() const;

    int fontSize = 24;
    Color textColor = Color::White();
    TextAlign align = TextAlign::Left;
    bool centerVertically = true;
    TextOverflow overflow = TextOverflow::Wrap;
    FontKind font = FontKind::Smooth;

    void DrawWidget(Renderer& r) override;
    // The rect and the laid-out lines, which may run past it.
    Rect DrawnArea(Renderer& r) override;
    std::string Describe() const override;
    std::unique_ptr<GameObject> Instantiate() const override;

    // The laid-out lines of the last draw (tests, the dump).
    const std::vector<RichLine>& Lines(Renderer& r);

private:
    std::string m_text;
    std::vector<RichLine> m_lines;
    std::string m_layoutKey;
};

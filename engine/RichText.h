#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Renderer.h"

// A run of text in one colour, and a line made of runs.
struct RichRun {
    std::string text;
    Color color;
};
struct RichLine {
    std::vector<RichRun> runs;
    float width = 0.0f;
};

namespace RichText {

// Parses colour markup: "<color=NAME>" or "<color=#RRGGBB>" (also #RRGGBBAA) starts a
// colour, "</color>" returns to the previous one; "\n" (a real line break, or the two
// characters backslash n) breaks the line. Unknown tags are kept as text. A backslash
// before "<" or before another backslash makes that character plain text.
std::vector<RichLine> Parse(std::string_view text, Color base);

// Text from outside (another player's name or line) made safe to show as it is: markup
// and line breaks in it are not interpreted, control characters become spaces.
std::string Escape(std::string_view text);

// Breaks lines wider than `maxWidth` (`measure` gives the width of a string). Chinese breaks
// between any two characters, except that no line starts with closing punctuation or a space,
// none ends with opening punctuation, and a run of ASCII letters, digits and signs (a word, a
// number, an address) stays whole unless it alone is wider than the box. A paragraph's last
// line of one or two characters takes characters from the line before it. Only the breaks
// move: joined again the lines give the text.
std::vector<RichLine> Wrap(const std::vector<RichLine>& lines, float maxWidth,
                           float (*measure)(void* ctx, std::string_view), void* ctx);

// The first line shortened to `maxWidth` with "…" at its end when it does not fit (or when
// more lines follow): for one-line rows such as another player's name.
RichLine Ellipsize(const std::vector<RichLine>& lines, float maxWidth,
                   float (*measure)(void* ctx, std::string_view), void* ctx);

// The text without markup (line breaks kept as '\n').
std::string Plain(std::string_view text);

// A colour name ("red", "orange", "yellow", …) or "#RRGGBB"; false when unknown.
bool ParseColor(std::string_view colorText, Color* out);

}  // namespace RichText

/*
 * Turns marked-up text into lines of coloured runs and fits them to a width. Parse resolves tags,
 * escapes and line breaks; Wrap and Ellipsize then split its runs into single measured code
 * points, decide where to cut, and join neighbours of equal colour into runs again. Widths come
 * from the caller's `measure` callback, which receives `ctx` unchanged. Escape prepares raw text
 * so that Parse shows it literally, and Plain runs Parse and keeps only the characters.
 */
#include "engine/RichText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace RichText {

// Accepts a lower-case colour name, #RRGGBB or #RRGGBBAA, optionally in double quotes. On failure
// *out is left untouched.
bool ParseColor(std::string_view colorText, Color* out) {
    static const std::map<std::string_view, Color> kNames = {
        {"white", {255, 255, 255, 255}},     {"black", {0, 0, 0, 255}},       {"red", {255, 0, 0, 255}},
        {"green", {0, 128, 0, 255}},         {"lime", {0, 255, 0, 255}},      {"blue", {0, 0, 255, 255}},
        {"yellow", {255, 255, 0, 255}},      {"orange", {255, 165, 0, 255}},  {"cyan", {0, 255, 255, 255}},
        {"aqua", {0, 255, 255, 255}},        {"magenta", {255, 0, 255, 255}}, {"purple", {128, 0, 128, 255}},
        {"grey", {128, 128, 128, 255}},      {"gray", {128, 128, 128, 255}},  {"brown", {165, 42, 42, 255}},
        {"silver", {192, 192, 192, 255}},    {"maroon", {128, 0, 0, 255}},    {"navy", {0, 0, 128, 255}},
        {"olive", {128, 128, 0, 255}},       {"teal", {0, 128, 128, 255}},    {"darkblue", {0, 0, 160, 255}},
        {"lightblue", {173, 216, 230, 255}}, {"pink", {255, 192, 203, 255}},
    };
    if (!colorText.empty() && colorText.front() == '"' && colorText.back() == '"' && colorText.size() >= 2)
        colorText = colorText.substr(1, colorText.size() - 2);
    if (auto it = kNames.find(colorText); it != kNames.end()) {
        *out = it->second;
        return true;
    }
    // "#ff8000" gives 255, 128, 0 with full alpha; the nine-character form takes alpha from its
    // last two digits.
    if (colorText.size() == 7 || colorText.size() == 9) {
        if (colorText[0] != '#') return false;
        // All digits are checked first because strtoul would accept a sign or stop quietly at a
        // bad character.
        for (std::size_t i = 1; i < colorText.size(); ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(colorText[i]))) return false;
        }
        auto hex = [&](std::size_t at) {
            return static_cast<std::uint8_t>(
                std::strtoul(std::string(colorText.substr(at, 2)).c_str(), nullptr, 16));
        };
        *out = {hex(1), hex(3), hex(5), colorText.size() == 9 ? hex(7) : std::uint8_t{255}};
        return true;
    }
    return false;
}

std::vector<RichLine> Parse(std::string_view text, Color base) {
    // Starting with one line keeps lines.back() valid and makes an empty text one empty line.
    std::vector<RichLine> lines(1);
    // The base colour stays at the bottom and is never popped, so stack.back() is always valid.
    std::vector<Color> stack{base};
    std::string current;
    // Closes the pending run in the colour now on top of the stack, so it must run before a push
    // or pop changes that colour.
    auto flush = [&]() {
        if (!current.empty()) {
            lines.back().runs.push_back({current, stack.back()});
            current.clear();
        }
    };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        // Escapes are handled before line breaks: two backslashes followed by "n" give one
        // backslash and the letter, not a new line.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '<' || text[i + 1] == '\\')) {
            current += text[i + 1];
            i += 2;
            continue;
        }
        if (c == '\n' || (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n')) {
            // Only the run ends here; the colour stack carries over, so a colour tag can span
            // several lines.
            flush();
            lines.emplace_back();
            i += (c == '\n') ? 1 : 2;
            continue;
        }
        // A "<" without a closing ">", or with a tag that is not recognised, falls through and is
        // kept as ordinary text.
        if (c == '<') {
            const auto close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                Color col;
                if (tag.substr(0, 6) == "color=" && ParseColor(tag.substr(6), &col)) {
                    flush();
                    stack.push_back(col);
                    i = close + 1;
                    continue;
                }
                if (tag == "/color") {
                    flush();
                    // A surplus closing tag is swallowed without effect.
                    if (stack.size() > 1) stack.pop_back();
                    i = close + 1;
                    continue;
                }
                // Bold and italic tags are dropped without a flush, so the text around them stays
                // in one run.
                if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
                    i = close + 1;
                    continue;
                }
            }
        }
        current += c;
        ++i;
    }
    flush();
    return lines;
}

namespace {
// The byte count of a UTF-8 character, read from the high bits of its first byte. A stray
// continuation byte or invalid lead counts as one, so a scan always advances.
std::size_t CodePointLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

// Punctuation that never starts a line (it stays with the character before it).
bool NoLineStart(std::string_view cp) {
    static const std::string_view kClosing[] = {"、", "。", "，", "．", "！", "？", "：", "；", "）", "」",
                                                "』", "】", "》", "〉", "〕", "］", "｝", "”",  "’",  "…",
                                                "‥",  "ー", "～", "％", "·",  "・", ",",  ".",  "!",  "?",
                                                ")",  "]",  "}",  ":",  ";",  "%",  " "};
    for (std::string_view p : kClosing) {
        if (cp == p) return true;
    }
    return false;
}

// Punctuation that never ends a line (it goes down with the character after it).
bool NoLineEnd(std::string_view cp) {
    static const std::string_view kOpening[] = {"（", "「", "『", "【", "《", "〈", "〔",
                                                "［", "｛", "“",  "‘",  "(",  "[",  "{"};
    for (std::string_view p : kOpening) {
        if (cp == p) return true;
    }
    return false;
}

// A character of a word, number or address: runs of them are never split ("http://127.0.0.1",
// "1,000", "ATK+10"), unless one alone is wider than the box.
bool WordChar(std::string_view cp) {
    return cp.size() == 1 && cp[0] > 0x20 && cp[0] < 0x7F;
}

// The space is in the closing list, so it counts as punctuation here and is not a letter for
// CountLetters.
bool Punctuation(std::string_view cp) {
    return NoLineStart(cp) || NoLineEnd(cp);
}

struct Glyph {
    std::string text;
    Color color;
    float width = 0.0f;
};

// The characters of one line, each measured on its own.
std::vector<Glyph> Glyphs(const RichLine& line, float (*measure)(void*, std::string_view), void* ctx) {
    std::vector<Glyph> out;
    for (const RichRun& run : line.runs) {
        for (std::size_t i = 0; i < run.text.size();) {
            // The length is cut to what the run still holds, so a character truncated at its end
            // does not read past it.
            const std::size_t n =
                std::min(CodePointLength(static_cast<unsigned char>(run.text[i])), run.text.size() - i);
            Glyph g{run.text.substr(i, n), run.color, 0.0f};
            g.width = measure(ctx, g.text);
            out.push_back(std::move(g));
            i += n;
        }
    }
    return out;
}

// The glyphs [begin, end) as a line of runs.
RichLine MakeLine(const std::vector<Glyph>& glyphs, std::size_t begin, std::size_t end) {
    RichLine line;
    for (std::size_t i = begin; i < end; ++i) {
        const Glyph& g = glyphs[i];
        // Neighbours of equal colour are merged, which undoes the split into glyphs. The line's
        // width is the sum of its glyph widths, trailing spaces included.
        if (line.runs.empty() || line.runs.back().color != g.color)
            line.runs.push_back({g.text, g.color});
        else
            line.runs.back().text += g.text;
        line.width += g.width;
    }
    return line;
}

// Where a line may break: before each returned index (ascending, first is 0). A word stays
// whole, closing punctuation and spaces join the unit before them, opening punctuation the
// unit after it.
std::vector<std::size_t> BreakPoints(const std::vector<Glyph>& g) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < g.size(); ++i) {
        // In "Hi, you" the "i", the comma and the space all join what precedes them, and "y"
        // follows a space, so the starts are 0 and 4.
        const bool joinsPrevious = i > 0 && (NoLineStart(g[i].text) || NoLineEnd(g[i - 1].text) ||
                                             (WordChar(g[i].text) && WordChar(g[i - 1].text)));
        if (!joinsPrevious) starts.push_back(i);
    }
    return starts;
}

// The width of glyphs [begin, end) without the spaces at its end (they may hang over the box).
float FitWidth(const std::vector<Glyph>& g, std::size_t begin, std::size_t end) {
    while (end > begin && g[end - 1].text == " ") --end;
    float w = 0;
    for (std::size_t i = begin; i < end; ++i) w += g[i].width;
    return w;
}

int CountLetters(const std::vector<Glyph>& g, std::size_t begin, std::size_t end) {
    int n = 0;
    for (std::size_t i = begin; i < end; ++i) n += Punctuation(g[i].text) ? 0 : 1;
    return n;
}

// A last line with fewer letters than this takes units from the line before it.
constexpr int kMinLastLine = 4;

// The start of each line of one paragraph that fills the box greedily, then moves whole
// units down so that the last line is not one or two characters alone.
std::vector<std::size_t> LineStarts(const std::vector<Glyph>& g, float maxWidth) {
    const std::vector<std::size_t> units = BreakPoints(g);
    // The first line always starts at 0, even without glyphs, so an empty paragraph still yields
    // one empty line.
    std::vector<std::size_t> lines{0};
    for (std::size_t u = 0; u < units.size(); ++u) {
        const std::size_t begin = units[u];
        const std::size_t end = u + 1 < units.size() ? units[u + 1] : g.size();
        // The unit is tested whole against the current line. A unit that already begins the line
        // is not pushed again, which would make an empty line.
        if (begin != lines.back() && FitWidth(g, lines.back(), end) > maxWidth) lines.push_back(begin);
        // A unit wider than the box alone breaks between its characters.
        for (std::size_t i = lines.back(); i < end; ++i) {
            // Requiring i to be past the line's start leaves at least one glyph on each line,
            // however narrow the box. Closing punctuation is not moved to a new line here, so it
            // may hang over the edge.
            if (i > lines.back() && !NoLineStart(g[i].text) && FitWidth(g, lines.back(), i + 1) > maxWidth)
                lines.push_back(i);
        }
    }
    if (lines.size() < 2) return lines;
    // Balance the last line: a unit moves down while the last line is short, the line before
    // keeps at least as many letters as the last, and the last still fits.
    const std::size_t prev = lines[lines.size() - 2];
    std::size_t& last = lines.back();
    // Twelve one-glyph letters of width 10 in a box of 100 first split 10 and 2. The start moves
    // from 10 to 9 and then to 8, giving 8 and 4, where the loop ends.
    while (CountLetters(g, last, g.size()) < kMinLastLine) {
        std::size_t unitStart = prev;
        // Finds the nearest unit start before `last` that is still after `prev`. When there is
        // none the loop stops, so the line before never becomes empty.
        for (std::size_t s : units) {
            if (s > prev && s < last) unitStart = s;
        }
        if (unitStart <= prev) break;
        if (CountLetters(g, prev, unitStart) < CountLetters(g, unitStart, g.size())) break;
        if (FitWidth(g, unitStart, g.size()) > maxWidth) break;
        last = unitStart;
    }
    return lines;
}
}  // namespace

std::vector<RichLine> Wrap(const std::vector<RichLine>& lines, float maxWidth,
                           float (*measure)(void* ctx, std::string_view), void* ctx) {
    std::vector<RichLine> out;
    for (const RichLine& line : lines) {
        // Without a positive width nothing is wrapped or measured; the line is passed on as it
        // came, with its width field unchanged.
        if (maxWidth <= 0) {
            out.push_back(line);
            continue;
        }
        // Each input line is wrapped by itself, so explicit line breaks are kept and balancing
        // never takes letters from another paragraph.
        const std::vector<Glyph> glyphs = Glyphs(line, measure, ctx);
        const std::vector<std::size_t> starts = LineStarts(glyphs, maxWidth);
        for (std::size_t i = 0; i < starts.size(); ++i)
            out.push_back(MakeLine(glyphs, starts[i], i + 1 < starts.size() ? starts[i + 1] : glyphs.size()));
    }
    return out;
}

// Reduces the text to its first line, cut to leave room for an ellipsis when something is left
// out.
RichLine Ellipsize(const std::vector<RichLine>& lines, float maxWidth,
                   float (*measure)(void* ctx, std::string_view), void* ctx) {
    if (lines.empty()) return {};
    std::vector<Glyph> glyphs = Glyphs(lines.front(), measure, ctx);
    float total = 0;
    for (const Glyph& g : glyphs) total += g.width;
    // Further lines count as text left out, so with more than one line the ellipsis is added even
    // if the first would fit.
    if (lines.size() == 1 && total <= maxWidth) return MakeLine(glyphs, 0, glyphs.size());
    static constexpr std::string_view kEllipsis = "…";
    const float ellipsisWidth = measure(ctx, kEllipsis);
    std::size_t keep = 0;
    float width = 0;
    // Room for the ellipsis is reserved at each step: with glyphs and ellipsis 10 wide and a box
    // of 45, three glyphs stay, for a total of 40.
    while (keep < glyphs.size() && width + glyphs[keep].width + ellipsisWidth <= maxWidth)
        width += glyphs[keep++].width;
    while (keep > 0 && glyphs[keep - 1].text == " ") --keep;
    // The ellipsis takes the colour of the last glyph kept, or of the first glyph when none fits.
    // It is added even if it is wider than the box.
    const Color color = keep > 0                     ? glyphs[keep - 1].color
                        : !glyphs.empty()            ? glyphs.front().color
                        : lines.front().runs.empty() ? Color::White()
                                                     : lines.front().runs.front().color;
    glyphs.resize(keep);
    glyphs.push_back({std::string(kEllipsis), color, ellipsisWidth});
    return MakeLine(glyphs, 0, glyphs.size());
}

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Control characters, line breaks and tabs among them, become spaces, so the escaped text
        // stays on one line.
        if (u < 0x20 || u == 0x7F) {
            out += ' ';
            continue;
        }
        // The backslash is escaped as well as "<"; otherwise a typed backslash followed by "n"
        // would be parsed as a line break.
        if (c == '<' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

std::string Plain(std::string_view text) {
    std::string out;
    for (const RichLine& line : Parse(text, Color::White())) {
        for (const RichRun& r : line.runs) out += r.text;
        out += '\n';
    }
    // Only the separator added after the last line is removed, so a line break that ended the text
    // is kept.
    if (!out.empty()) out.pop_back();
    return out;
}

}  // namespace RichText

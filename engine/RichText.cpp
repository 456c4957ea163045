/*
 * Turns marked-up text into lines of coloured runs and breaks those lines to a width. Parse scans
 * the text once and asks ParseColor about colour tags; its result is the input of Wrap, which
 * fills in the line widths that Parse leaves at zero. Escape works in the other direction, adding
 * the backslashes that Parse removes, and Plain runs Parse and drops the colours. The functions
 * share no changing state, so they can be called in any order.
 */
#include "engine/RichText.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace RichText {

// Names must match exactly, in lower case, after one pair of surrounding double quotes is removed.
// `out` is written only on success.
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
    if (colorText.size() == 7 || colorText.size() == 9) {
        if (colorText[0] != '#') return false;
        // Checked before converting, because strtoul stops quietly at the first non-hex character
        // and would return a partial value.
        for (std::size_t i = 1; i < colorText.size(); ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(colorText[i]))) return false;
        }
        // For "#FF8000" the pairs at 1, 3 and 5 give 255, 128 and 0, and alpha becomes 255.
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
    std::vector<RichLine> lines(1);
    // The bottom entry is the base colour and is never popped, so stack.back() stays valid however
    // many "</color>" tags follow.
    std::vector<Color> stack{base};
    std::string current;
    // Must run before the colour stack changes or a line is added, since it gives the collected
    // text the current top colour and puts it in the last line.
    auto flush = [&]() {
        if (!current.empty()) {
            lines.back().runs.push_back({current, stack.back()});
            current.clear();
        }
    };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        // Tested before the line break, so two backslashes followed by n give a backslash and an n
        // instead of a break.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '<' || text[i + 1] == '\\')) {
            current += text[i + 1];
            i += 2;
            continue;
        }
        if (c == '\n' || (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n')) {
            flush();
            lines.emplace_back();
            i += (c == '\n') ? 1 : 2;
            continue;
        }
        // A "<" with no closing ">", or with an unknown tag or colour, falls through and is added
        // as an ordinary character.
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
                    if (stack.size() > 1) stack.pop_back();
                    i = close + 1;
                    continue;
                }
                // Bold and italic tags are removed but change nothing in the runs.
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
// Reads the sequence length from a UTF-8 lead byte: 0xE4 gives 3. A continuation or invalid byte
// counts as 1, so Wrap still moves forward.
std::size_t CodePointLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}
}  // namespace

// Widths are summed code point by code point. A `maxWidth` of zero or less turns breaking off, and
// an empty input line stays an empty line.
std::vector<RichLine> Wrap(const std::vector<RichLine>& lines, float maxWidth,
                           float (*measure)(void* ctx, std::string_view), void* ctx) {
    std::vector<RichLine> out;
    for (const RichLine& line : lines) {
        RichLine cur;
        for (const RichRun& run : line.runs) {
            RichRun piece{{}, run.color};
            float pieceWidth = 0;
            for (std::size_t i = 0; i < run.text.size();) {
                // The limit keeps a sequence that is cut off at the end of the run inside the
                // string.
                const std::size_t n =
                    std::min(CodePointLength(static_cast<unsigned char>(run.text[i])), run.text.size() - i);
                const std::string cp = run.text.substr(i, n);
                const float w = measure(ctx, cp);
                // Closing punctuation never starts a line: it stays at the end of this one.
                static const std::string_view kNoLineStart[] = {"、", "。", "，", "．", "！", "？", "：",
                                                                "；", "）", "」", "』", "】", "》", "〉",
                                                                "…",  "ー", ",",  ".",  "!",  "?",  ")"};
                bool noStart = false;
                for (std::string_view p : kNoLineStart) noStart = noStart || cp == p;
                // With `maxWidth` 100 and code points 40 wide, the third would reach 120, so it
                // opens a new line. The test for a width above zero lets a code point wider than
                // the limit stand on a line without an empty line before it.
                if (maxWidth > 0 && cur.width + pieceWidth + w > maxWidth && (cur.width + pieceWidth) > 0 &&
                    !noStart) {
                    // What was collected closes the old line; the rest of the run goes on in the
                    // emptied piece, which keeps its colour.
                    if (!piece.text.empty()) cur.runs.push_back(piece);
                    cur.width += pieceWidth;
                    out.push_back(cur);
                    cur = RichLine{};
                    piece.text.clear();
                    pieceWidth = 0;
                }
                piece.text += cp;
                pieceWidth += w;
                i += n;
            }
            if (!piece.text.empty()) cur.runs.push_back(piece);
            cur.width += pieceWidth;
        }
        out.push_back(cur);
    }
    return out;
}

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, so UTF-8 characters stay whole.
        if (u < 0x20 || u == 0x7F) {
            out += ' ';
            continue;
        }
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
    // Parse returns at least one line, so the loop leaves one '\n' too many at the end.
    if (!out.empty()) out.pop_back();
    return out;
}

}  // namespace RichText

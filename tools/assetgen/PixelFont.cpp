/*
 * Turns characters into solid rectangles on a Canvas, from glyphs kept as strings in which '#' is
 * ink and '.' leaves the canvas as it was. A lookup maps a character to one flat string, its rows
 * joined without separators, or to null when the font has no such glyph. The drawing functions
 * walk that string cell by cell with fixed loop bounds, so every small glyph must be exactly 15
 * characters long and every big one 35. The small font has a text routine with a moving cursor,
 * while a big glyph is placed singly by its caller.
 */
#include "tools/assetgen/PixelFont.h"

#include <cctype>

namespace assetgen {

namespace {

// Returns a string literal, so the pointer stays valid for the whole run and must not be freed.
// Cell (column i, row j) sits at index j * 3 + i: in '0', index 4 is row 1, column 1, the first
// cell of the hole. A row that is one character short shifts all the rows below it and makes the
// drawing loop read past the end.
const char* SmallGlyph(char ch) {
    // Folding to upper case lets 'a' and 'A' share one glyph. The cast comes first because toupper
    // is undefined for negative values, which a plain char can hold for bytes above 127.
    switch (std::toupper(static_cast<unsigned char>(ch))) {
        case '0':
            return "###"
                   "#.#"
                   "#.#"
                   "#.#"
                   "###";
        case '1':
            return ".#."
                   "##."
                   ".#."
                   ".#."
                   "###";
        case '2':
            return "##."
                   "..#"
                   ".#."
                   "#.."
                   "###";
        case '3':
            return "##."
                   "..#"
                   ".#."
                   "..#"
                   "##.";
        case '4':
            return "#.#"
                   "#.#"
                   "###"
                   "..#"
                   "..#";
        case '5':
            return "###"
                   "#.."
                   "##."
                   "..#"
                   "##.";
        case '6':
            return ".##"
                   "#.."
                   "###"
                   "#.#"
                   "###";
        case '7':
            return "###"
                   "..#"
                   ".#."
                   ".#."
                   ".#.";
        case '8':
            return "###"
                   "#.#"
                   "###"
                   "#.#"
                   "###";
        case '9':
            return "###"
                   "#.#"
                   "###"
                   "..#"
                   "##.";
        case 'A':
            return ".#."
                   "#.#"
                   "###"
                   "#.#"
                   "#.#";
        case 'B':
            return "##."
                   "#.#"
                   "##."
                   "#.#"
                   "##.";
        case 'C':
            return ".##"
                   "#.."
                   "#.."
                   "#.."
                   ".##";
        case 'D':
            return "##."
                   "#.#"
                   "#.#"
                   "#.#"
                   "##.";
        case 'E':
            return "###"
                   "#.."
                   "##."
                   "#.."
                   "###";
        case 'F':
            return "###"
                   "#.."
                   "##."
                   "#.."
                   "#..";
        // Differs from 'C' only in the right-hand cells of rows 2 and 3 (indices 8 and 11), so an
        // edit to either can easily make the two look alike.
        case 'G':
            return ".##"
                   "#.."
                   "#.#"
                   "#.#"
                   ".##";
        case 'H':
            return "#.#"
                   "#.#"
                   "###"
                   "#.#"
                   "#.#";
        case 'I':
            return "###"
                   ".#."
                   ".#."
                   ".#."
                   "###";
        case 'J':
            return "..#"
                   "..#"
                   "..#"
                   "#.#"
                   ".#.";
        case 'K':
            return "#.#"
                   "#.#"
                   "##."
                   "#.#"
                   "#.#";
        case 'L':
            return "#.."
                   "#.."
                   "#.."
                   "#.."
                   "###";
        case 'M':
            return "#.#"
                   "###"
                   "###"
                   "#.#"
                   "#.#";
        // Shares its first four rows with 'D'; only the open bottom row tells them apart.
        case 'N':
            return "##."
                   "#.#"
                   "#.#"
                   "#.#"
                   "#.#";
        // The four empty corners are the whole difference from the digit '0', which is a full box.
        case 'O':
            return ".#."
                   "#.#"
                   "#.#"
                   "#.#"
                   ".#.";
        case 'P':
            return "##."
                   "#.#"
                   "##."
                   "#.."
                   "#..";
        case 'Q':
            return ".#."
                   "#.#"
                   "#.#"
                   "##."
                   ".##";
        case 'R':
            return "##."
                   "#.#"
                   "##."
                   "#.#"
                   "#.#";
        case 'S':
            return ".##"
                   "#.."
                   ".#."
                   "..#"
                   "##.";
        case 'T':
            return "###"
                   ".#."
                   ".#."
                   ".#."
                   ".#.";
        case 'U':
            return "#.#"
                   "#.#"
                   "#.#"
                   "#.#"
                   "###";
        // Matches 'U' except for the bottom row, where only the middle cell is inked.
        case 'V':
            return "#.#"
                   "#.#"
                   "#.#"
                   "#.#"
                   ".#.";
        case 'W':
            return "#.#"
                   "#.#"
                   "###"
                   "###"
                   "#.#";
        case 'X':
            return "#.#"
                   "#.#"
                   ".#."
                   "#.#"
                   "#.#";
        case 'Y':
            return "#.#"
                   "#.#"
                   ".#."
                   ".#."
                   ".#.";
        case 'Z':
            return "###"
                   "..#"
                   ".#."
                   "#.."
                   "###";
        case '/':
            return "..#"
                   "..#"
                   ".#."
                   "#.."
                   "#..";
        case '-':
            return "..."
                   "..."
                   "###"
                   "..."
                   "...";
        case '_':
            return "..."
                   "..."
                   "..."
                   "..."
                   "###";
        case '.':
            return "..."
                   "..."
                   "..."
                   "..."
                   ".#.";
        case ':':
            return "..."
                   ".#."
                   "..."
                   ".#."
                   "...";
        case '+':
            return "..."
                   ".#."
                   "###"
                   ".#."
                   "...";
        case '!':
            return ".#."
                   ".#."
                   ".#."
                   "..."
                   ".#.";
        case '?':
            return "##."
                   "..#"
                   ".#."
                   "..."
                   ".#.";
        // A space ends up here too. Null means "no ink", and DrawSmallText still moves on by one
        // cell width, which is how gaps between words come about.
        default:
            return nullptr;
    }
}

// Same layout as the small font but 5 wide and 7 high, so a cell's index is j * 5 + i. There is no
// case folding here: the character has to match a label exactly.
const char* BigGlyph(char ch) {
    switch (ch) {
        case '0':
            return ".###."
                   "##.##"
                   "##.##"
                   "##.##"
                   "##.##"
                   "##.##"
                   ".###.";
        case '1':
            return "..##."
                   ".###."
                   "..##."
                   "..##."
                   "..##."
                   "..##."
                   ".####";
        case '2':
            return ".###."
                   "##.##"
                   "...##"
                   "..##."
                   ".##.."
                   "##..."
                   "#####";
        case '3':
            return "####."
                   "...##"
                   "...##"
                   ".###."
                   "...##"
                   "...##"
                   "####.";
        case '4':
            return "...##"
                   "..###"
                   ".#.##"
                   "##.##"
                   "#####"
                   "...##"
                   "...##";
        case '5':
            return "#####"
                   "##..."
                   "####."
                   "...##"
                   "...##"
                   "##.##"
                   ".###.";
        case '6':
            return ".###."
                   "##..."
                   "####."
                   "##.##"
                   "##.##"
                   "##.##"
                   ".###.";
        case '7':
            return "#####"
                   "...##"
                   "..##."
                   "..##."
                   ".##.."
                   ".##.."
                   ".##..";
        case '8':
            return ".###."
                   "##.##"
                   "##.##"
                   ".###."
                   "##.##"
                   "##.##"
                   ".###.";
        case '9':
            return ".###."
                   "##.##"
                   "##.##"
                   ".####"
                   "...##"
                   "..##."
                   ".##..";
        case '!':
            return "..##."
                   "..##."
                   "..##."
                   "..##."
                   "..##."
                   "....."
                   "..##.";
        case '+':
            return "....."
                   "..#.."
                   "..#.."
                   "#####"
                   "..#.."
                   "..#.."
                   ".....";
        // Only the lower-case letter is known; 'X' falls through to null.
        case 'x':
            return "....."
                   "##.##"
                   ".###."
                   "..#.."
                   ".###."
                   "##.##"
                   ".....";
        default:
            return nullptr;
    }
}

}  // namespace

// The cursor cx starts at x and moves right on a single line; a newline is treated like any other
// character without a glyph. The result is the advance, which includes the empty column after the
// last glyph: "12" at scale 2 returns 16, although its ink spans no more than 14 pixels.
int DrawSmallText(Canvas& c, int x, int y, std::string_view text, Rgba colour, int scale) {
    int cx = x;
    for (char ch : text) {
        // An unknown character skips the drawing but not the advance below. Moving the advance
        // inside this test would make the result disagree with SmallTextWidth.
        if (const char* g = SmallGlyph(ch))
            for (int j = 0; j < 5; ++j)
                for (int i = 0; i < 3; ++i)
                    if (g[j * 3 + i] == '#') c.Rect(cx + i * scale, y + j * scale, scale, scale, colour);
        // Three columns of glyph plus one of spacing, all multiplied by the scale.
        cx += 4 * scale;
    }
    return cx - x;
}

// Gives the same number as DrawSmallText without drawing, so a caller can centre or right-align
// first. The 4 must stay equal to the advance used there. It counts bytes, so a two-byte UTF-8
// character takes two cells, just as it does when drawn.
int SmallTextWidth(std::string_view text, int scale) {
    return static_cast<int>(text.size()) * 4 * scale;
}

// Draws one glyph with its top left corner at (x, y) and reports only whether it exists, not how
// far to move on; a caller setting several digits in a row does its own spacing. On false the
// canvas is untouched.
bool DrawBigGlyph(Canvas& c, int x, int y, char ch, Rgba colour, int scale) {
    const char* g = BigGlyph(ch);
    if (!g) return false;
    // j counts rows and i columns. The top row of '1' is "..##.", so at scale 2 it paints two 2 x
    // 2 squares, at x + 4 and x + 6.
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 5; ++i)
            if (g[j * 5 + i] == '#') c.Rect(x + i * scale, y + j * scale, scale, scale, colour);
    return true;
}

}  // namespace assetgen

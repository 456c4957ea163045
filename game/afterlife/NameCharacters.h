#pragma once

#include <span>

// The characters a registered hero's name and line may hold: what other players' games can
// draw. One rule for the registration panel, and the list the browser build keeps in its
// fonts (every glyph of these ranges that the game's fonts have).
struct CodePointRange {
    char32_t first;
    char32_t last;  // inclusive
};

// Printable ASCII, Latin-1 letters and signs, basic Greek letters, general punctuation,
// Roman numerals, arrows, shapes, stars, card suits and notes, CJK punctuation, kana, the
// unified CJK ideographs (not the rare extensions: the browser's fonts stay smaller) and
// the full- and half-width forms. Never controls, format or invisible characters,
// combining marks, private use or anything beyond the basic plane (emoji).
std::span<const CodePointRange> NameCharacterRanges();

// True when `codePoint` lies in NameCharacterRanges() and the text fonts can draw it.
bool IsNameCharacter(char32_t codePoint);

#include "game/afterlife/NameCharacters.h"

#include "engine/Engine.h"
#include "engine/NullRenderer.h"

namespace {

constexpr CodePointRange kRanges[] = {
    {0x0020, 0x007E},  // ASCII
    {0x00A1, 0x00AC},  // Latin-1 signs (not the no-break space or the soft hyphen)
    {0x00AE, 0x00FF},  // Latin-1 signs and letters
    {0x0391, 0x03A1},  // Greek capitals
    {0x03A3, 0x03A9},  // Greek capitals after the gap
    {0x03B1, 0x03C9},  // Greek small letters
    {0x2010, 0x2027},  // dashes, quotation marks, bullets, ellipsis
    {0x2030, 0x203E},  // per mille, primes, angle quotes, reference mark
    {0x2160, 0x217F},  // Roman numerals
    {0x2190, 0x2199},  // arrows
    {0x25A0, 0x25FF},  // geometric shapes
    {0x2605, 0x2606},  // stars
    {0x2640, 0x2640},  // female sign
    {0x2642, 0x2642},  // male sign
    {0x2660, 0x266F},  // card suits, notes
    {0x3000, 0x3029},  // CJK punctuation (the tone marks after it combine)
    {0x3030, 0x303F},  // CJK punctuation after the tone marks
    {0x3041, 0x3096},  // hiragana
    {0x309B, 0x309F},  // kana voicing marks, iteration marks
    {0x30A0, 0x30FF},  // katakana
    {0x4E00, 0x9FFF},  // CJK unified ideographs
    {0xFF01, 0xFF5E},  // full-width forms
    {0xFF61, 0xFF9F},  // half-width punctuation and katakana
    {0xFFE0, 0xFFE6},  // full-width signs
};

}  // namespace

std::span<const CodePointRange> NameCharacterRanges() {
    return kRanges;
}

bool IsNameCharacter(char32_t codePoint) {
    for (const CodePointRange& r : kRanges) {
        if (codePoint < r.first) return false;  // the ranges are in order
        if (codePoint > r.last) continue;
        // Without a running engine (a tool, a test of the rule alone): the null renderer's rule.
        return Engine::Running() ? Engine::Get().GetRenderer().CanDrawCodePoint(codePoint)
                                 : BasicPlaneGlyph(codePoint);
    }
    return false;
}

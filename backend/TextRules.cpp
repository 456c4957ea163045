/*
 * Decodes UTF-8 one code point at a time and classifies code points by fixed ranges. NextCodePoint
 * reads the byte at the index before any bound check, so a caller must stop once the index reaches
 * the size.
 */
#include "backend/TextRules.h"

namespace backend {

// On failure `i` stays where it was, but `cp` may already hold a partial value.
bool NextCodePoint(std::string_view s, std::size_t& i, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    if (lead < 0x80) {
        cp = lead;
        n = 1;
    } else if ((lead >> 5) == 0x6) {
        cp = lead & 0x1F;
        n = 2;
    } else if ((lead >> 4) == 0xE) {
        cp = lead & 0x0F;
        n = 3;
    } else if ((lead >> 3) == 0x1E) {
        cp = lead & 0x07;
        n = 4;
    } else {
        return false;
    }
    if (i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest value allowed for each sequence length, indexed by `n`. The bytes C0 AF decode to
    // 0x2F, which is below 0x80 for two bytes, so they are refused as overlong.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
    return true;
}

bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

bool IsFormat(char32_t cp) {
    static constexpr char32_t kFormat[][2] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
        {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x115F, 0x1160},   {0x17B4, 0x17B5},
        {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},
        {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    for (const auto& r : kFormat)
        if (cp >= r[0] && cp <= r[1]) return true;
    return false;
}

}  // namespace backend

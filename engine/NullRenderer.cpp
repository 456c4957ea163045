/*
 * Answers size questions without drawing: texture sizes come from the PNG header, text widths from
 * an estimate. LoadTexture appends to m_sizes and TextureSize reads the entry back by id.
 */
#include "engine/NullRenderer.h"

#include <fstream>

TextureId NullRenderer::LoadTexture(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // A PNG's first 24 bytes end with its width at 16 and height at 20, both big-endian.
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return 0;
    if (head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return 0;
    auto be32 = [&](int at) {
        return static_cast<float>((head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) |
                                  head[at + 3]);
    };
    m_sizes.push_back({be32(16), be32(20)});
    // The id is the index plus one, which leaves 0 to mean failure.
    return static_cast<TextureId>(m_sizes.size());
}

Vec2 NullRenderer::TextureSize(TextureId id) const {
    if (id <= 0 || static_cast<std::size_t>(id) > m_sizes.size()) return {};
    return m_sizes[static_cast<std::size_t>(id) - 1];
}

// Refuses control characters, surrogates, the private use area and code points beyond 16 bits.
bool BasicPlaneGlyph(char32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp > 0xFFFF) return false;
    return !(cp >= 0xD800 && cp <= 0xF8FF) && cp < 0xFFF0;
}

float ApproximateTextWidth(std::string_view utf8, int fontSize) {
    float w = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            w += fontSize * 0.5f;
        } else if ((c & 0xC0) != 0x80) {
            w += static_cast<float>(fontSize);
        }
    }
    return w;
}

float NullRenderer::MeasureText(std::string_view utf8, int fontSize, FontKind) {
    return ApproximateTextWidth(utf8, fontSize);
}

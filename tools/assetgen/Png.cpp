/*
 * Builds a complete PNG in memory: the pixels are filtered row by row, deflated by zlib as one
 * block and wrapped in chunks behind the fixed signature. The order of the Chunk calls matters,
 * since IHDR has to come first and IEND last.
 */
#include "tools/assetgen/Png.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace assetgen {

namespace {

void Be32(std::string& s, std::uint32_t v) {
    s.push_back(static_cast<char>(v >> 24));
    s.push_back(static_cast<char>(v >> 16));
    s.push_back(static_cast<char>(v >> 8));
    s.push_back(static_cast<char>(v));
}

// The checksum covers type and data but not the length, hence the joined body.
void Chunk(std::string& out, const char* type, const std::string& data) {
    Be32(out, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    Be32(out, static_cast<std::uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

std::string EncodePng(const Canvas& c) {
    const int w = c.W(), h = c.H();
    // Each row: filter byte then RGBA. The "sub" filter turns runs of one colour into
    // zeros, which deflate packs tightly for flat pixel art.
    std::vector<unsigned char> raw(static_cast<size_t>(h) * (1 + 4 * w));
    const auto& px = c.Pixels();
    size_t o = 0;
    for (int y = 0; y < h; ++y) {
        raw[o++] = 1;
        for (int x = 0; x < w; ++x) {
            const Rgba& p = px[y * w + x];
            const Rgba q = x ? px[y * w + x - 1] : Rgba{};
            // Differences wrap modulo 256 and the decoder wraps them back: 10 - 250 is stored as
            // 16.
            raw[o++] = static_cast<unsigned char>(p.r - q.r);
            raw[o++] = static_cast<unsigned char>(p.g - q.g);
            raw[o++] = static_cast<unsigned char>(p.b - q.b);
            raw[o++] = static_cast<unsigned char>(p.a - q.a);
        }
    }
    uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
    std::string z(zlen, '\0');
    if (compress2(reinterpret_cast<Bytef*>(z.data()), &zlen, raw.data(), static_cast<uLong>(raw.size()), 6) !=
        Z_OK)
        throw std::runtime_error("deflate failed");
    // The buffer had the worst-case size; zlen now holds the real one.
    z.resize(zlen);

    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    Be32(ihdr, static_cast<std::uint32_t>(w));
    Be32(ihdr, static_cast<std::uint32_t>(h));
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bit, RGBA, deflate, filters, no interlace
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", "");
    return out;
}

}  // namespace assetgen

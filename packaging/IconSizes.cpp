// vorlane-iconsizes: makes the desktop icon theme's sizes of the generated app icon.
//   vorlane-iconsizes IN.png OUTDIR NAME SIZE...
// writes OUTDIR/<SIZE>x<SIZE>/apps/NAME.png for each size. Whole multiples of the source
// are enlarged pixel for pixel (the icon is pixel art and stays crisp); other sizes are
// averaged over the area each new pixel covers, with the colours weighted by their alpha.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Png.h"

namespace {

using assetgen::Canvas;
using assetgen::Rgba;

// PNG stores its numbers with the high byte first: 00 00 01 00 gives 256. The cast to uint8_t
// comes before widening, since a plain char of 0x80 or more may be negative and would fill the
// upper bits.
std::uint32_t Be32(const std::string& s, size_t at) {
    if (at + 4 > s.size()) throw std::runtime_error("truncated PNG");
    return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}

// Picks the neighbour nearest to a + b - c, where ties go to a, then b, as the PNG format
// requires. For a = 10, b = 20, c = 15 the estimate is 15, the distances are 5, 5 and 0, and c is
// returned.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Reads an 8-bit RGBA, non-interlaced PNG: the form the asset generator writes.
Canvas DecodePng(const std::string& png) {
    if (png.size() < 8 || png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0)
        throw std::runtime_error("not a PNG file");
    std::uint32_t w = 0, h = 0;
    std::string idat;
    for (size_t at = 8; at < png.size();) {
        const std::uint32_t len = Be32(png, at);
        // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, hence 12 + len;
        // checking it here keeps the substr calls below within the file.
        if (at + 12 + len > png.size()) throw std::runtime_error("truncated PNG chunk");
        const std::string type = png.substr(at + 4, 4);
        const std::string data = png.substr(at + 8, len);
        if (type == "IHDR") {
            // The length is checked before bytes 8 (bit depth), 9 (colour type) and 12
            // (interlacing) are read.
            if (len != 13) throw std::runtime_error("bad PNG header");
            w = Be32(data, 0);
            h = Be32(data, 4);
            if (data[8] != 8 || data[9] != 6 || data[12] != 0)
                throw std::runtime_error("only 8-bit RGBA PNGs without interlacing are read");
            if (w == 0 || h == 0 || w > 4096 || h > 4096) throw std::runtime_error("bad PNG size");
        } else if (type == "IDAT") {
            // The IDAT chunks together hold one zlib stream, so they are joined before inflating.
            idat += data;
        } else if (type == "IEND") {
            break;
        }
        at += 12 + len;
    }
    if (!w) throw std::runtime_error("PNG without a header");
    const size_t stride = 4 * size_t(w);
    // Each row carries one filter byte before its pixels: a row 2 pixels wide takes 1 + 8 bytes.
    std::vector<unsigned char> raw(size_t(h) * (1 + stride));
    uLongf rawLen = static_cast<uLongf>(raw.size());
    // A stream that is too short can still return Z_OK, so the inflated length is compared as
    // well.
    if (uncompress(raw.data(), &rawLen, reinterpret_cast<const Bytef*>(idat.data()),
                   static_cast<uLong>(idat.size())) != Z_OK ||
        rawLen != raw.size())
        throw std::runtime_error("PNG pixel data does not inflate to its size");

    Canvas c(static_cast<int>(w), static_cast<int>(h));
    // The row above the first one counts as zeros.
    std::vector<unsigned char> prev(stride, 0), row(stride);
    for (std::uint32_t y = 0; y < h; ++y) {
        const unsigned char* in = &raw[y * (1 + stride)];
        const int filter = in[0];
        for (size_t i = 0; i < stride; ++i) {
            // The same channel in the pixel to the left, above, and above left. The left value
            // comes from row, so it is already rebuilt; the filters need that.
            const int a = i >= 4 ? row[i - 4] : 0, b = prev[i], cc = i >= 4 ? prev[i - 4] : 0;
            int predicted = 0;
            switch (filter) {
                case 0:
                    predicted = 0;
                    break;
                case 1:
                    predicted = a;
                    break;
                case 2:
                    predicted = b;
                    break;
                case 3:
                    predicted = (a + b) / 2;
                    break;
                case 4:
                    predicted = Paeth(a, b, cc);
                    break;
                default:
                    throw std::runtime_error("bad PNG row filter");
            }
            // The sum wraps modulo 256 as the format wants: 200 + 100 gives 44.
            row[i] = static_cast<unsigned char>(in[1 + i] + predicted);
        }
        for (std::uint32_t x = 0; x < w; ++x)
            c.Put(int(x), int(y), Rgba{row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]});
        std::swap(prev, row);
    }
    return c;
}

Canvas Resized(const Canvas& src, int size) {
    if (size % src.W() == 0 && size % src.H() == 0 && size / src.W() == size / src.H())
        return src.Scaled(size / src.W());
    Canvas out(size, size);
    // Each output pixel covers sx by sy source pixels. From 64 to 48, sx is 1.333 and x = 1 covers
    // 1.333 to 2.667, so columns 1 and 2 each count with 0.667.
    const double sx = double(src.W()) / size, sy = double(src.H()) / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
            double r = 0, g = 0, b = 0, a = 0, area = 0;
            for (int v = int(y0); v < int(std::ceil(y1)) && v < src.H(); ++v) {
                const double hy = std::min(y1, v + 1.0) - std::max(y0, double(v));
                for (int u = int(x0); u < int(std::ceil(x1)) && u < src.W(); ++u) {
                    const double wgt = hy * (std::min(x1, u + 1.0) - std::max(x0, double(u)));
                    const Rgba p = src.Get(u, v);
                    // Colours count by coverage times alpha, so see-through pixels do not tint the
                    // edge. Half opaque red and half transparent gives r / a = 255 and an alpha of
                    // 127.5, rounded to 128.
                    const double pa = p.a / 255.0 * wgt;
                    r += p.r * pa, g += p.g * pa, b += p.b * pa, a += pa;
                    area += wgt;
                }
            }
            // Nothing visible here: the pixel stays as the canvas was created, and the division by
            // a is avoided.
            if (a <= 0) continue;
            auto channel = [](double v) {
                return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            };
            out.Put(x, y, Rgba{channel(r / a), channel(g / a), channel(b / a), channel(255.0 * a / area)});
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: vorlane-iconsizes IN.png OUTDIR NAME SIZE...\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const Canvas icon = DecodePng(bytes);
        for (int i = 4; i < argc; ++i) {
            const int size = std::stoi(argv[i]);
            if (size < 1 || size > 1024) throw std::runtime_error(std::string("bad size ") + argv[i]);
            const std::string dim = std::to_string(size) + "x" + std::to_string(size);
            const std::filesystem::path dir = std::filesystem::path(argv[2]) / dim / "apps";
            std::filesystem::create_directories(dir);
            const std::filesystem::path file = dir / (std::string(argv[3]) + ".png");
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << assetgen::EncodePng(Resized(icon, size));
            // Flushing first brings out a write error that the buffer would hide until the
            // destructor.
            if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorlane-iconsizes: %s\n", e.what());
        return 1;
    }
    return 0;
}

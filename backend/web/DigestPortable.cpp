// SHA-256 (FIPS 180-4) and HMAC (RFC 2104) for the browser build, where the embedded
// default keeps its installation's secret hash; random bytes from the browser's
// cryptographic source through getentropy.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "backend/Digest.h"

namespace backend {
namespace {

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `n` must lie between 1 and 31, as a shift by 32 is undefined; the calls here use 2 to 25.
std::uint32_t Rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Hashes a message handed over in pieces of any size. Update collects bytes in a block and
// compresses it when full; Final pads the message through Update as well, so an object serves one
// message and takes no more data afterwards.
class Sha256State {
public:
    void Update(const unsigned char* p, std::size_t n) {
        m_length += n;
        while (n > 0) {
            // With 60 bytes waiting and 10 arriving, 4 complete the block and the other 6 start
            // the next one.
            const std::size_t take = std::min(n, sizeof m_block - m_used);
            std::memcpy(m_block + m_used, p, take);
            m_used += take;
            p += take;
            n -= take;
            // A full block is emptied at once, so m_used is at most 63 between calls and `take`
            // above is never zero.
            if (m_used == sizeof m_block) {
                Compress();
                m_used = 0;
            }
        }
    }

    Digest256 Final() {
        // Must be read before padding, because Update adds the padding bytes to m_length too.
        const std::uint64_t bits = m_length * 8;
        const unsigned char pad = 0x80;
        Update(&pad, 1);
        // Zeros run up to byte 56, leaving 8 for the length. A 3-byte message gets 52 of them; a
        // 56-byte one is at 57 after the pad byte, so 7 finish that block and 56 go into another.
        const unsigned char zero = 0;
        while (m_used != 56) Update(&zero, 1);
        unsigned char len[8];
        for (int i = 0; i < 8; ++i) len[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
        // These 8 bytes fill the block exactly, so Update runs the last Compress before m_h is
        // read.
        Update(len, 8);
        Digest256 out{};
        for (int i = 0; i < 8; ++i)
            for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<unsigned char>(m_h[i] >> (24 - 8 * b));
        return out;
    }

private:
    void Compress() {
        std::uint32_t w[64];
        // Words are read high byte first whatever the machine's byte order. The casts come before
        // the shifts because a plain byte would be promoted to a signed int.
        for (int i = 0; i < 16; ++i)
            w[i] = std::uint32_t(m_block[4 * i]) << 24 | std::uint32_t(m_block[4 * i + 1]) << 16 |
                   std::uint32_t(m_block[4 * i + 2]) << 8 | std::uint32_t(m_block[4 * i + 3]);
        // Stretches the 16 message words to 64, each built from four earlier ones; the sums wrap
        // modulo 2^32 by design.
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = m_h[0], b = m_h[1], c = m_h[2], d = m_h[3], e = m_h[4], f = m_h[5], g = m_h[6],
                      h = m_h[7];
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t t1 =
                h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
            const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The order matters: each variable takes its neighbour's old value before that
            // neighbour is overwritten.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // The result is added to the previous state rather than replacing it, which chains each
        // block to those before it.
        m_h[0] += a;
        m_h[1] += b;
        m_h[2] += c;
        m_h[3] += d;
        m_h[4] += e;
        m_h[5] += f;
        m_h[6] += g;
        m_h[7] += h;
    }

    std::uint32_t m_h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    unsigned char m_block[64] = {};
    std::size_t m_used = 0;
    std::uint64_t m_length = 0;
};

// A view of the same bytes, not a copy, so it is valid only as long as the string's data.
const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

Digest256 Sha256(std::string_view data) {
    Sha256State s;
    s.Update(Bytes(data), data.size());
    return s.Final();
}

Digest256 HmacSha256(std::string_view key, std::string_view text) {
    unsigned char block[64] = {};
    // A key of exactly 64 bytes is used as it is; a longer one is replaced by its 32-byte digest.
    // The rest of the block stays zero.
    if (key.size() > sizeof block) {
        const Digest256 k = Sha256(key);
        std::memcpy(block, k.data(), k.size());
    } else {
        std::memcpy(block, key.data(), key.size());
    }
    unsigned char inner[64], outer[64];
    for (int i = 0; i < 64; ++i) {
        inner[i] = block[i] ^ 0x36;
        outer[i] = block[i] ^ 0x5c;
    }
    // The inner hash covers the masked key and the text; the outer one covers the other masked key
    // and the inner digest.
    Sha256State in;
    in.Update(inner, sizeof inner);
    in.Update(Bytes(text), text.size());
    const Digest256 innerDigest = in.Final();
    Sha256State out;
    out.Update(outer, sizeof outer);
    out.Update(innerDigest.data(), innerDigest.size());
    return out.Final();
}

// Asks in pieces, so 600 bytes take calls of 256, 256 and 88. On false, the start of `out` may
// already be filled.
bool RandomBytes(unsigned char* out, std::size_t n) {
    while (n > 0) {
        const std::size_t take = std::min<std::size_t>(n, 256);  // getentropy's limit
        if (getentropy(out, take) != 0) return false;
        out += take;
        n -= take;
    }
    return true;
}

bool EqualConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Differences are gathered over the whole length instead of stopping at the first, so the time
    // does not show where the strings part; volatile keeps the compiler from shortening the loop.
    // Unequal lengths do return early.
    volatile unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff = diff | (Bytes(a)[i] ^ Bytes(b)[i]);
    return diff == 0;
}

}  // namespace backend

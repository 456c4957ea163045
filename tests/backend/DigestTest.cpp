/*
 * Checks the digest functions against fixed expected results, and the random source and secret
 * comparison by their behaviour. Digests are compared as lower-case hex, so a failure prints
 * readable text.
 */
#include <gtest/gtest.h>

#include <string>

#include "backend/Digest.h"

// Runs against OpenSSL (test_backend) and against the browser build's own implementation
// (test_digest_portable): both must give the published results.
namespace {
// Writes the high half of a byte first and keeps leading zeros, so 0x0b becomes "0b" and the
// result always has two characters a byte.
std::string Hex(const backend::Digest256& d) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s;
    for (unsigned char c : d) {
        s += kDigits[c >> 4];
        s += kDigits[c & 15];
    }
    return s;
}
}  // namespace

TEST(Digest, Sha256Vectors) {
    // FIPS 180-2 examples, plus lengths around the 55/56/64-byte padding edges.
    EXPECT_EQ(Hex(backend::Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Hex(backend::Sha256("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes leave no room in the block for the padding byte and the 8-byte length (56 + 1
    // + 8 = 65), so a second block is needed.
    EXPECT_EQ(Hex(backend::Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(Hex(backend::Sha256(std::string(1000000, 'a'))),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // A message that fills its block exactly, so the padding forms a block of its own.
    EXPECT_EQ(Hex(backend::Sha256(std::string(64, 'a'))),
              "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

TEST(Digest, HmacSha256Vectors) {
    // RFC 4231 cases 1, 2 and 6 (a key longer than the block).
    EXPECT_EQ(Hex(backend::HmacSha256(std::string(20, '\x0b'), "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(Hex(backend::HmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // HMAC first hashes a key longer than the 64-byte block, a path the shorter keys above do not
    // reach.
    EXPECT_EQ(Hex(backend::HmacSha256(std::string(131, '\xaa'),
                                      "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(Digest, RandomBytesAndComparison) {
    unsigned char a[300] = {}, b[300] = {};
    ASSERT_TRUE(backend::RandomBytes(a, sizeof a));
    ASSERT_TRUE(backend::RandomBytes(b, sizeof b));
    // Two equal fills of 300 bytes are practically impossible, while a source that wrote nothing
    // would leave both buffers zero and fail here. The iterator form keeps zero bytes in the
    // strings.
    EXPECT_NE(std::string(a, a + sizeof a), std::string(b, b + sizeof b));
    EXPECT_TRUE(backend::EqualConstantTime("secret", "secret"));
    EXPECT_FALSE(backend::EqualConstantTime("secret", "secreT"));
    // One text is a prefix of the other, so a comparison that stopped at the shorter length would
    // wrongly succeed.
    EXPECT_FALSE(backend::EqualConstantTime("secret", "secrets"));
}

/*
 * Hashes installation secrets, and makes and checks signed session tokens. A token carries its
 * installation and expiry as plain text, and the HMAC over that text ties them to the key, so
 * checking needs only the key and the current time. MakeSessionToken and CheckSessionToken must
 * agree on the exact text that is signed.
 */
#include "backend/Credentials.h"

#include <charconv>
#include <chrono>
#include <stdexcept>
#include <string>

#include "backend/Digest.h"

namespace backend {
namespace {

std::string Hex(const unsigned char* p, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s(n * 2, '0');
    for (std::size_t i = 0; i < n; ++i) {
        s[2 * i] = kDigits[p[i] >> 4];
        s[2 * i + 1] = kDigits[p[i] & 15];
    }
    return s;
}

bool ParseInt(std::string_view s, std::int64_t* out) {
    // Eighteen digits stay below the 64-bit limit of about 9.2e18, so the conversion cannot
    // overflow.
    if (s.empty() || s.size() > 18) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return std::from_chars(s.data(), s.data() + s.size(), *out).ec == std::errc();
}

}  // namespace

std::string HashSecret(std::string_view secret) {
    const Digest256 digest = Sha256(secret);
    return Hex(digest.data(), digest.size());
}

bool SameSecret(std::string_view storedHash, std::string_view secret) {
    return EqualConstantTime(storedHash, HashSecret(secret));
}

std::string HmacSha256Hex(std::string_view key, std::string_view text) {
    const Digest256 mac = HmacSha256(key, text);
    return Hex(mac.data(), mac.size());
}

std::string MakeSessionToken(std::string_view key, std::int64_t installation, std::int64_t expiresAtSec) {
    std::string body = "v1." + std::to_string(installation) + "." + std::to_string(expiresAtSec);
    return body + "." + HmacSha256Hex(key, body);
}

TokenCheck CheckSessionToken(std::string_view key, std::string_view token, std::int64_t nowSec,
                             std::int64_t* installation) {
    if (token.size() > 200 || token.substr(0, 3) != "v1.") return TokenCheck::Malformed;
    // Positions of the three dots: for "v1.7.1000.ab" a is 2, b is 4 and c is 9, so the id is "7",
    // the expiry "1000" and the signed text "v1.7.1000".
    std::size_t a = 2;
    std::size_t b = token.find('.', a + 1);
    if (b == std::string_view::npos) return TokenCheck::Malformed;
    std::size_t c = token.find('.', b + 1);
    if (c == std::string_view::npos) return TokenCheck::Malformed;
    std::int64_t id = 0, expires = 0;
    if (!ParseInt(token.substr(a + 1, b - a - 1), &id) ||
        !ParseInt(token.substr(b + 1, c - b - 1), &expires)) {
        return TokenCheck::Malformed;
    }
    if (!EqualConstantTime(token.substr(c + 1), HmacSha256Hex(key, token.substr(0, c))))
        return TokenCheck::BadSignature;
    // Checked after the signature, so Expired is reported only when the signature matched. A token
    // that expires at 1000 is already refused at 1000.
    if (expires <= nowSec) return TokenCheck::Expired;
    *installation = id;
    return TokenCheck::Valid;
}

std::int64_t NowSec() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace backend

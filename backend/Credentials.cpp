#include "backend/Credentials.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <charconv>
#include <chrono>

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

std::string Sign(std::string_view key, std::string_view text) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &len);
    return Hex(mac, len);
}

bool EqualConstantTime(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool ParseInt(std::string_view s, std::int64_t* out) {
    if (s.empty() || s.size() > 18) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return std::from_chars(s.data(), s.data() + s.size(), *out).ec == std::errc();
}

}  // namespace

std::string HashSecret(std::string_view secret) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), digest);
    return Hex(digest, sizeof digest);
}

bool SameSecret(std::string_view storedHash, std::string_view secret) {
    return EqualConstantTime(storedHash, HashSecret(secret));
}

std::string MakeSessionToken(std::string_view key, std::int64_t installation, std::int64_t expiresAtSec) {
    std::string body = "v1." + std::to_string(installation) + "." + std::to_string(expiresAtSec);
    return body + "." + Sign(key, body);
}

TokenCheck CheckSessionToken(std::string_view key, std::string_view token, std::int64_t nowSec,
                             std::int64_t* installation) {
    if (token.size() > 200 || token.substr(0, 3) != "v1.") return TokenCheck::Malformed;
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
    if (!EqualConstantTime(token.substr(c + 1), Sign(key, token.substr(0, c))))
        return TokenCheck::BadSignature;
    if (expires <= nowSec) return TokenCheck::Expired;
    *installation = id;
    return TokenCheck::Valid;
}

std::int64_t NowSec() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace backend

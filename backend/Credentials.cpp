/*
 * Hashes installation secrets, and makes and checks signed session tokens. MakeSessionToken signs
 * the version, installation id and expiry; CheckSessionToken splits the token again, recomputes
 * the signature over the same text and then looks at the expiry. Both reach the MAC through
 * HmacSha256Hex, which keeps one KeyedMac per thread, so the shared context needs no lock. A
 * failure inside the MAC is thrown as an exception rather than reported as a bad signature.
 */
#include "backend/Credentials.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/sha.h>

#include <charconv>
#include <chrono>
#include <stdexcept>
#include <string>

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

// HMAC-SHA-256 under one key. A session token is checked on every request, so each thread
// keys a MAC context once and only re-initialises it (keeping the key) for each text,
// instead of fetching the algorithm and setting the key every time.
class KeyedMac {
public:
    KeyedMac() : mac_(EVP_MAC_fetch(nullptr, "HMAC", nullptr)), ctx_(mac_ ? EVP_MAC_CTX_new(mac_) : nullptr) {
        if (!ctx_) throw std::runtime_error("HMAC is not available");
    }
    ~KeyedMac() {
        EVP_MAC_CTX_free(ctx_);
        EVP_MAC_free(mac_);
        OPENSSL_cleanse(key_.data(), key_.size());
    }
    KeyedMac(const KeyedMac&) = delete;
    KeyedMac& operator=(const KeyedMac&) = delete;

    std::string Sign(std::string_view key, std::string_view text) {
        // keyed_ tells "no key set yet" from "the empty key was set", since key_ is empty in both
        // cases.
        const bool sameKey =
            keyed_ && key.size() == key_.size() && CRYPTO_memcmp(key.data(), key_.data(), key.size()) == 0;
        char digest[] = "SHA256";
        OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
        // An empty key must still be set: a null key means "keep the previous one".
        static constexpr unsigned char kEmpty[1] = {0};
        const auto* keyBytes = key.empty() ? kEmpty : reinterpret_cast<const unsigned char*>(key.data());
        unsigned char mac[EVP_MAX_MD_SIZE];
        std::size_t len = 0;
        if (!(sameKey ? EVP_MAC_init(ctx_, nullptr, 0, nullptr)
                      : EVP_MAC_init(ctx_, keyBytes, key.size(), params)) ||
            !EVP_MAC_update(ctx_, reinterpret_cast<const unsigned char*>(text.data()), text.size()) ||
            !EVP_MAC_final(ctx_, mac, &len, sizeof mac)) {
            // The context may be half set up now, so the next call has to set its key afresh.
            keyed_ = false;
            throw std::runtime_error("HMAC-SHA-256 failed");
        }
        if (!sameKey) {
            // Wiped before assign, which may free this buffer when the new key is longer.
            OPENSSL_cleanse(key_.data(), key_.size());
            key_.assign(key);
            keyed_ = true;
        }
        return Hex(mac, len);
    }

private:
    // mac_ must stay declared before ctx_: members are initialised in this order and ctx_ is made
    // from mac_.
    EVP_MAC* mac_;
    EVP_MAC_CTX* ctx_;
    std::string key_;
    bool keyed_ = false;
};

bool EqualConstantTime(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads the same number of bytes from both sides, so the sizes must agree first.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool ParseInt(std::string_view s, std::int64_t* out) {
    // Any 18 digits fit a 64-bit integer, so the conversion below cannot overflow. Signs and
    // blanks are refused.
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

std::string HmacSha256Hex(std::string_view key, std::string_view text) {
    thread_local KeyedMac mac;
    return mac.Sign(key, text);
}

std::string MakeSessionToken(std::string_view key, std::int64_t installation, std::int64_t expiresAtSec) {
    std::string body = "v1." + std::to_string(installation) + "." + std::to_string(expiresAtSec);
    return body + "." + HmacSha256Hex(key, body);
}

TokenCheck CheckSessionToken(std::string_view key, std::string_view token, std::int64_t nowSec,
                             std::int64_t* installation) {
    if (token.size() > 200 || token.substr(0, 3) != "v1.") return TokenCheck::Malformed;
    // a, b and c are the positions of the three dots: in "v1.7.1700000000.ab12" they are 2, 4 and
    // 15, and the signed part is the first 15 characters.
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
    // The signature covers the text as received, not the parsed numbers, so "07" in place of "7"
    // fails. It is checked before the expiry, so Expired is reported only for a token signed with
    // this key.
    if (!EqualConstantTime(token.substr(c + 1), HmacSha256Hex(key, token.substr(0, c))))
        return TokenCheck::BadSignature;
    // A token counts as expired from the very second it names.
    if (expires <= nowSec) return TokenCheck::Expired;
    *installation = id;
    return TokenCheck::Valid;
}

std::int64_t NowSec() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace backend

#include "backend/Credentials.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <charconv>
#include <chrono>
#include <cstring>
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

// HMAC-SHA256 (RFC 2104). A session token is checked on every request, so each thread
// keeps the key's inner and outer states (the padded key already hashed) and copies them
// for each text, instead of setting up the digest and the key every time.
class KeyedMac {
public:
    KeyedMac() : inner_(EVP_MD_CTX_new()), outer_(EVP_MD_CTX_new()), work_(EVP_MD_CTX_new()) {}
    ~KeyedMac() {
        EVP_MD_CTX_free(inner_);
        EVP_MD_CTX_free(outer_);
        EVP_MD_CTX_free(work_);
        OPENSSL_cleanse(key_.data(), key_.size());
    }
    KeyedMac(const KeyedMac&) = delete;
    KeyedMac& operator=(const KeyedMac&) = delete;

    std::string Sign(std::string_view key, std::string_view text) {
        if (!keyed_ || key.size() != key_.size() || CRYPTO_memcmp(key.data(), key_.data(), key.size()) != 0)
            Rekey(key);
        unsigned char inner[EVP_MAX_MD_SIZE];
        unsigned char mac[EVP_MAX_MD_SIZE];
        unsigned int innerLen = 0, len = 0;
        if (!EVP_MD_CTX_copy_ex(work_, inner_) || !EVP_DigestUpdate(work_, text.data(), text.size()) ||
            !EVP_DigestFinal_ex(work_, inner, &innerLen) || !EVP_MD_CTX_copy_ex(work_, outer_) ||
            !EVP_DigestUpdate(work_, inner, innerLen) || !EVP_DigestFinal_ex(work_, mac, &len)) {
            throw std::runtime_error("HMAC-SHA256 failed");
        }
        return Hex(mac, len);
    }

private:
    static constexpr std::size_t kBlock = 64;  // SHA-256's block size

    void Rekey(std::string_view key) {
        unsigned char block[kBlock] = {};
        if (key.size() > kBlock) {
            SHA256(reinterpret_cast<const unsigned char*>(key.data()), key.size(), block);
        } else {
            std::memcpy(block, key.data(), key.size());
        }
        unsigned char pad[kBlock];
        for (std::size_t i = 0; i < kBlock; ++i) pad[i] = block[i] ^ 0x36;
        bool ok = EVP_DigestInit_ex(inner_, EVP_sha256(), nullptr) && EVP_DigestUpdate(inner_, pad, kBlock);
        for (std::size_t i = 0; i < kBlock; ++i) pad[i] = block[i] ^ 0x5c;
        ok = ok && EVP_DigestInit_ex(outer_, EVP_sha256(), nullptr) && EVP_DigestUpdate(outer_, pad, kBlock);
        OPENSSL_cleanse(block, sizeof block);
        OPENSSL_cleanse(pad, sizeof pad);
        if (!ok) throw std::runtime_error("HMAC-SHA256 key set-up failed");
        OPENSSL_cleanse(key_.data(), key_.size());
        key_.assign(key);
        keyed_ = true;
    }

    EVP_MD_CTX* inner_;
    EVP_MD_CTX* outer_;
    EVP_MD_CTX* work_;
    std::string key_;
    bool keyed_ = false;
};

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
    if (expires <= nowSec) return TokenCheck::Expired;
    *installation = id;
    return TokenCheck::Valid;
}

std::int64_t NowSec() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace backend

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <string>

#include "backend/Digest.h"

namespace backend {
namespace {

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

    Digest256 Sign(std::string_view key, std::string_view text) {
        const bool sameKey =
            keyed_ && key.size() == key_.size() && CRYPTO_memcmp(key.data(), key_.data(), key.size()) == 0;
        char digest[] = "SHA256";
        OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
        // An empty key must still be set: a null key means "keep the previous one".
        static constexpr unsigned char kEmpty[1] = {0};
        const auto* keyBytes = key.empty() ? kEmpty : reinterpret_cast<const unsigned char*>(key.data());
        Digest256 mac{};
        std::size_t len = 0;
        if (!(sameKey ? EVP_MAC_init(ctx_, nullptr, 0, nullptr)
                      : EVP_MAC_init(ctx_, keyBytes, key.size(), params)) ||
            !EVP_MAC_update(ctx_, reinterpret_cast<const unsigned char*>(text.data()), text.size()) ||
            !EVP_MAC_final(ctx_, mac.data(), &len, mac.size()) || len != mac.size()) {
            keyed_ = false;
            throw std::runtime_error("HMAC-SHA-256 failed");
        }
        if (!sameKey) {
            OPENSSL_cleanse(key_.data(), key_.size());
            key_.assign(key);
            keyed_ = true;
        }
        return mac;
    }

private:
    EVP_MAC* mac_;
    EVP_MAC_CTX* ctx_;
    std::string key_;
    bool keyed_ = false;
};

}  // namespace

Digest256 Sha256(std::string_view data) {
    Digest256 d{};
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), d.data());
    return d;
}

Digest256 HmacSha256(std::string_view key, std::string_view text) {
    thread_local KeyedMac mac;
    return mac.Sign(key, text);
}

bool RandomBytes(unsigned char* out, std::size_t n) {
    return RAND_bytes(out, static_cast<int>(n)) == 1;
}

bool EqualConstantTime(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace backend

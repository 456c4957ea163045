#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Installation credentials. An installation registers once and receives an id and a
// secret; the database keeps only a hash of the secret. With id and secret it obtains a
// session token that expires; every other request carries the token. Tokens are signed
// with the database's session key, so any server process on the same database checks
// them without a lookup.
namespace backend {

// 64 hex digits of SHA-256.
std::string HashSecret(std::string_view secret);

// Compares in constant time, so that a guess learns nothing from the answer's timing.
bool SameSecret(std::string_view storedHash, std::string_view secret);

// 64 hex digits of HMAC-SHA-256 of `text` under `key`.
std::string HmacSha256Hex(std::string_view key, std::string_view text);

// "v1.<installation>.<expires unix seconds>.<HMAC-SHA-256 hex>".
std::string MakeSessionToken(std::string_view key, std::int64_t installation, std::int64_t expiresAtSec);

enum class TokenCheck { Valid, Malformed, BadSignature, Expired };

// Checks a token's form, signature and expiry at `nowSec`; on Valid, *installation is set.
TokenCheck CheckSessionToken(std::string_view key, std::string_view token, std::int64_t nowSec,
                             std::int64_t* installation);

std::int64_t NowSec();

}  // namespace backend

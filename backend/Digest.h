#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The digests, keyed digests and random bytes the service's credentials are made of. The
// desktop and the server use OpenSSL; the browser build, which runs only the embedded
// default, has its own implementation with the same results (backend/web/).
namespace backend {

using Digest256 = std::array<unsigned char, 32>;

Digest256 Sha256(std::string_view data);
Digest256 HmacSha256(std::string_view key, std::string_view text);

// Fills `out` from the system's cryptographic source; false when it gives nothing.
bool RandomBytes(unsigned char* out, std::size_t n);

// Compares in constant time, so that a guess learns nothing from the answer's timing.
bool EqualConstantTime(std::string_view a, std::string_view b);

}  // namespace backend

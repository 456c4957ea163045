#pragma once

#include <optional>
#include <string>
#include <string_view>

// Standard Base64 (RFC 4648, with padding), for pictures handed to the host as text.
namespace Base64 {
std::string Encode(std::string_view bytes);
// nullopt when `text` is not valid padded Base64.
std::optional<std::string> Decode(std::string_view text);
}  // namespace Base64

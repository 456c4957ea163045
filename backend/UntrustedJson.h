#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// JSON that comes from outside the service (request bodies, query conditions). The game's
// records are flat: a body, and a list inside it, so anything much deeper is refused before
// a value is built.
namespace backend {

inline constexpr int kMaxJsonDepth = 4;

// Parses `text` into *out; false when it is not JSON, is not valid UTF-8 or nests arrays and
// objects deeper than `maxDepth` levels (the top value is level 1). *error then says why,
// naming the top-level field where the text breaks when there is one
// ("HeroName: not valid UTF-8"), else prefixed with `whole` ("the body: not valid JSON").
bool ParseUntrusted(std::string_view text, std::string_view whole, nlohmann::json* out, std::string* error,
                    int maxDepth = kMaxJsonDepth);

}  // namespace backend

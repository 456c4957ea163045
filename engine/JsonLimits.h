#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// The one limit on every JSON text the game reads or writes: its saves and settings, the
// host's files, the bridge messages and the online service's answers. A text that is
// larger, or whose arrays and objects nest deeper, is refused before anything is built
// from it, so nothing recursive (a parser, a dump, the destructor of a tree) ever runs on
// a depth that came from outside.
namespace JsonLimits {

inline constexpr std::size_t kMaxBytes = 8u * 1024u * 1024u;
inline constexpr int kMaxDepth = 64;

// Empty when `text` keeps to both limits, otherwise the reason ("nested deeper than 64
// levels"). One pass over the text that keeps a counter, whatever the text holds. A
// reader whose texts are flatter may ask for a smaller `maxDepth` (the top value is
// level 1).
std::string Check(std::string_view text, int maxDepth = kMaxDepth);
// The size half of Check, for a file that need not be read to be refused.
std::string CheckSize(std::size_t bytes);

}  // namespace JsonLimits

// Parses `text` as JSON within the limits. A discarded value (is_discarded()) when the
// text is not JSON or breaks a limit; *error then says which.
nlohmann::json ParseJsonLimited(std::string_view text, std::string* error = nullptr);

// The JSON value stored under `key` in the current settings store. A discarded value when
// the key is missing, or when its text is not JSON or breaks a limit: such a text is moved
// aside (SettingsStore::KeepAside) with an error that names the key, so the caller starts
// from its defaults and the text is not lost.
nlohmann::json ReadStoredJson(std::string_view key);

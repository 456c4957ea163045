/*
 * Screens JSON text before a parser sees it, and reads stored values through the same screen.
 * ReadStoredJson takes the text from the current store and hands it to ParseJsonLimited, which
 * parses only what Check lets through. A failure comes back as a discarded value, with the reason
 * in the error string.
 */
#include "engine/JsonLimits.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/SettingsStore.h"

namespace JsonLimits {

std::string CheckSize(std::size_t bytes) {
    if (bytes <= kMaxBytes) return {};
    return fmt::format("larger than {} bytes ({} bytes)", kMaxBytes, bytes);
}

std::string Check(std::string_view text, int maxDepth) {
    if (std::string reason = CheckSize(text.size()); !reason.empty()) return reason;
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Brackets inside a string are text and must not count as nesting.
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Only open levels count: with maxDepth 2, "[[],[]]" passes and "[[[" is refused at
            // its third bracket.
            if (++depth > maxDepth) return fmt::format("nested deeper than {} levels", maxDepth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The test for depth > 0 keeps stray closing brackets from driving the counter
            // negative, which would let later ones nest past the limit.
            --depth;
        }
    }
    return {};
}

}  // namespace JsonLimits

nlohmann::json ParseJsonLimited(std::string_view text, std::string* error) {
    if (std::string reason = JsonLimits::Check(text); !reason.empty()) {
        if (error) *error = std::move(reason);
        return nlohmann::json::value_t::discarded;
    }
    // The false turns exceptions off, so malformed text yields a discarded value instead of a
    // throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() && error) *error = "not JSON";
    return doc;
}

nlohmann::json ReadStoredJson(std::string_view key) {
    SettingsStore& store = SettingsStore::Current();
    // A key that was never stored is no error, so nothing is logged or moved aside.
    if (!store.Has(key)) return nlohmann::json::value_t::discarded;
    std::string error;
    nlohmann::json doc = ParseJsonLimited(store.GetString(key), &error);
    if (doc.is_discarded()) {
        const std::string kept = store.KeepAside(key);
        store.Flush();
        Log::Error(
            "settings store: the stored {} is {}; it was kept under the key \"{}\" and the defaults are used",
            key, error, kept);
    }
    return doc;
}

/*
 * Parses JSON in two passes over the same text. Checker first receives the parser's events, counts
 * nesting and stops at the first problem, keeping what it needs for the message. Only a text that
 * passes is parsed again into a value, so a refusal in the first pass leaves *out untouched.
 */
#include "backend/UntrustedJson.h"

#include <nlohmann/json.hpp>

namespace backend {
namespace {

using nlohmann::json;

// A first pass that builds nothing: it stops at the first value nested too deeply and
// remembers the top-level field it was in, so that a refusal can name it.
class Checker : public nlohmann::json_sax<json> {
public:
    explicit Checker(int maxDepth) : maxDepth_(maxDepth) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool key(string_t& k) override {
        // Only keys of the top object are kept. In {"A":{"B":[1}} the name stays "A" while B is
        // read, so the error starts with "A".
        if (depth_ == 1) field_ = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        // The library's message text is what tells an encoding error from a syntax error here, so
        // its wording matters to this check.
        const std::string what = e.what();
        const bool encoding =
            what.find("UTF-8") != std::string::npos || what.find("surrogate") != std::string::npos;
        problem_ = encoding ? "not valid UTF-8" : "not valid JSON";
        return false;
    }

    std::string Error(std::string_view whole) const {
        const std::string where = (field_.empty() ? std::string(whole) : field_) + ": ";
        if (tooDeep_) return where + "nested deeper than " + std::to_string(maxDepth_) + " levels";
        return where + problem_;
    }

private:
    bool Enter() {
        // Returning false makes sax_parse stop at once. With a limit of 4, the fifth opening
        // bracket in "[[[[[" ends the parse.
        if (++depth_ > maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }
    bool Leave() {
        --depth_;
        return true;
    }
    int maxDepth_;
    int depth_ = 0;
    bool tooDeep_ = false;
    std::string field_;
    std::string problem_ = "not valid JSON";
};

}  // namespace

bool ParseUntrusted(std::string_view text, std::string_view whole, json* out, std::string* error,
                    int maxDepth) {
    Checker checker(maxDepth);
    if (!json::sax_parse(text.begin(), text.end(), &checker)) {
        *error = checker.Error(whole);
        return false;
    }
    *out = json::parse(text.begin(), text.end(), nullptr, false);
    // With exceptions turned off in the call above, a failed parse gives a discarded value instead
    // of throwing.
    if (out->is_discarded()) {
        *error = std::string(whole) + ": not valid JSON";
        return false;
    }
    return true;
}

}  // namespace backend

/*
 * Parses decimal floating-point text, either through std::from_chars or through a scanner followed
 * by strtod. The scanner first cuts off the accepted prefix, so strtod does not see forms it would
 * take but from_chars refuses, such as a leading blank or hexadecimal. A preprocessor check picks
 * the path of FloatFromChars, while the Portable functions take the scanner path on every library.
 */
#include "engine/FloatChars.h"

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// The longest prefix that std::from_chars's general format accepts:
// [-] (digits [. digits] | . digits) [e [+|-] digits] | [-] inf[inity] | [-] nan[(chars)].
const char* ScanGeneral(const char* p, const char* last) {
    const char* start = p;
    if (p != last && *p == '-') ++p;
    // Setting bit 0x20 turns an ASCII capital into its small letter, so "INF" matches too. `word`
    // must be in small letters.
    auto lowerIs = [&](const char* at, const char* word) {
        for (; *word; ++word, ++at)
            if (at == last || (*at | 0x20) != *word) return false;
        return true;
    };
    // The longer word is tried first: "inf" also matches the start of "infinity" and would leave
    // "inity" unread.
    if (lowerIs(p, "infinity")) return p + 8;
    if (lowerIs(p, "inf")) return p + 3;
    if (lowerIs(p, "nan")) {
        const char* q = p + 3;
        if (q != last && *q == '(') {
            const char* r = q + 1;
            while (r != last && (std::isalnum(static_cast<unsigned char>(*r)) || *r == '_')) ++r;
            // Without the closing bracket the match ends before the opening one: "nan(x" yields
            // just "nan".
            if (r != last && *r == ')') return r + 1;
        }
        return q;
    }
    const char* digits = p;
    while (p != last && *p >= '0' && *p <= '9') ++p;
    bool any = p != digits;
    if (p != last && *p == '.') {
        const char* frac = ++p;
        while (p != last && *p >= '0' && *p <= '9') ++p;
        any = any || p != frac;
    }
    // A lone "-" or "." has moved p but holds no digit; returning `start` tells the caller there
    // is no number.
    if (!any) return start;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* exp = q;
        while (q != last && *q >= '0' && *q <= '9') ++q;
        // An exponent needs a digit to count: "2e+" is read as 2 and stops at the 'e'.
        if (q != exp) p = q;
    }
    return p;
}

template <typename T>
std::from_chars_result Portable(const char* first, const char* last, T& value) {
    const char* end = ScanGeneral(first, last);
    if (end == first) return {first, std::errc::invalid_argument};
    // strtod reads the decimal point of the "C" locale, which the game never changes.
    const std::string text(first, end);
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // look like a new one.
    errno = 0;
    char* used = nullptr;
    const double d = std::strtod(text.c_str(), &used);
    // The second test matters for float: 1e39 fits a double but exceeds the float maximum of about
    // 3.4e38. A written "inf" is not finite, so it passes as a value. On a range error `value`
    // stays untouched.
    const bool range = errno == ERANGE || (std::isfinite(d) &&
                                           std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()));
    if (range) return {end, std::errc::result_out_of_range};
    value = static_cast<T>(d);
    return {first + (used - text.c_str()), std::errc()};
}

// libstdc++ has the floating-point overloads; LLVM's library of the browser build does not.
#if defined(_LIBCPP_VERSION)
template <typename T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
    return Portable(first, last, value);
}
#else
template <typename T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
    return std::from_chars(first, last, value);
}
#endif

}  // namespace

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return Parse(first, last, value);
}

std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return Parse(first, last, value);
}

std::from_chars_result FloatFromCharsPortable(const char* first, const char* last, double& value) {
    return Portable(first, last, value);
}

std::from_chars_result FloatFromCharsPortable(const char* first, const char* last, float& value) {
    return Portable(first, last, value);
}

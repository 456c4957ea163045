/*
 * Runs one table of texts through std::from_chars and FloatFromCharsPortable, first into a double
 * and then into a float. The library's answer is the expected one, so the table holds no results
 * of its own and a new case is just a new string.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/FloatChars.h"

// The portable parser (the browser build's) agrees with the standard library's from_chars
// on what it accepts, where it stops, the value and the errors.
TEST(FloatChars, PortableAgreesWithTheLibrary) {
    const char* inputs[] = {"0",
                            "-0",
                            "1.5",
                            ".5",
                            "5.",
                            "-2.25e3",
                            "1e",
                            "1e+",
                            "1e-2x",
                            "+1",
                            " 1",
                            "",
                            "-",
                            ".",
                            "abc",
                            "0x1p3",
                            "inf",
                            "-Infinity",
                            "nan",
                            "nan(1)",
                            "1e400",
                            "-1e400",
                            "1e-400",
                            "3.4e38",
                            "3.5e38",
                            "12,5",
                            "007",
                            "1.0.0",
                            "9999999999999999999999"};
    for (const char* text : inputs) {
        const std::string s = text;
        const char* first = s.data();
        const char* last = s.data() + s.size();
        // No input spells -7, so a parser that reports success without storing a number fails the
        // comparison of values.
        double want = -7, got = -7;
        const auto a = std::from_chars(first, last, want);
        const auto b = FloatFromCharsPortable(first, last, got);
        EXPECT_EQ(a.ec, b.ec) << '"' << s << '"';
        // Without a number there is no value to compare, as for "+1" and " 1": from_chars takes
        // neither a leading plus nor blanks. Out-of-range texts such as "1e400" go on to have
        // their stopping point compared.
        if (a.ec == std::errc::invalid_argument) continue;
        EXPECT_EQ(a.ptr - first, b.ptr - first) << '"' << s << '"';
        if (a.ec == std::errc() && !std::isnan(want)) {
            EXPECT_EQ(want, got) << '"' << s << '"';
        }
        // Float has its own range: 3.4e38 still fits and 3.5e38 does not, though both are ordinary
        // doubles.
        float wantF = -7, gotF = -7;
        const auto c = std::from_chars(first, last, wantF);
        const auto d = FloatFromCharsPortable(first, last, gotF);
        EXPECT_EQ(c.ec, d.ec) << "float \"" << s << '"';
        if (c.ec == std::errc() && !std::isnan(wantF)) {
            EXPECT_EQ(wantF, gotF) << "float \"" << s << '"';
        }
    }
}

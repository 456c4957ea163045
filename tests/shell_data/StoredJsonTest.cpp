/*
 * Pins down the exact text StoredJsonWriter produces and the input StoredJsonReader takes or
 * refuses. The writer is checked on single numbers and strings, then on a nested document. The
 * reader is used as a forward cursor: NextElement moves to the next array value and returns false
 * at the closing bracket, a successful read consumes the value, and AtEnd confirms that no further
 * content follows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/StoredJson.h"

namespace {

TEST(StoredJson, NumbersKeepTheStoredForm) {
    struct Case {
        double value;
        const char* text;
    };
    // Up to 15 significant digits are kept, whole values get ".0", and exponents have a sign and
    // at least two digits. The float 3.2f widens to 3.2000000476837..., so its text is
    // 3.20000004768372 and not 3.2.
    const Case cases[] = {
        {100.0, "100.0"},
        {static_cast<double>(37.5f), "37.5"},
        {static_cast<double>(3.2f), "3.20000004768372"},
        {0.0, "0.0"},
        {-2.0, "-2.0"},
        {static_cast<double>(0.1f), "0.100000001490116"},
        {1e20, "1E+20"},
        {1.5e-5, "1.5E-05"},
        {123456789012345678.0, "1.23456789012346E+17"},
    };
    for (const Case& c : cases) EXPECT_EQ(StoredJsonWriter::FormatDouble(c.value), c.text) << c.value;
}

TEST(StoredJson, StringsEscapeEverythingOutsidePrintableAscii) {
    struct Case {
        const char* utf8;
        const char* quoted;
    };
    const Case cases[] = {
        {"Town1", "\"Town1\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
        {"勇者", "\"\\u52c7\\u8005\""},
        {"é~ ", "\"\\u00e9~ \""},
        {"\xF0\x9F\x98\x80", "\"\\ud83d\\ude00\""},  // above U+FFFF: a surrogate pair
        {"a\xFF"
         "b",
         "\"a\\ufffdb\""},                   // a broken byte never makes broken JSON
        {"\xE5\x8B", "\"\\ufffd\\ufffd\""},  // a character cut short
    };
    for (const Case& c : cases) EXPECT_EQ(StoredJsonWriter::QuoteString(c.utf8), c.quoted) << c.utf8;
}

TEST(StoredJson, WriterIsCompactAndPlacesCommas) {
    // The calls never ask for a comma; the writer has to place them from the nesting, including
    // after the inner object closes.
    StoredJsonWriter w;
    w.BeginObject();
    w.Key("a");
    w.Int(-5);
    w.Key("list");
    w.BeginArray();
    w.Null();
    w.BeginObject();
    w.Key("x");
    w.Float(1.0f);
    w.EndObject();
    // The largest 64-bit integer must come out digit for digit, which a detour through double
    // would not manage.
    w.Int(9223372036854775807LL);
    w.EndArray();
    w.Key("s");
    w.String("");
    w.EndObject();
    EXPECT_EQ(w.Text(), R"({"a":-5,"list":[null,{"x":1.0},9223372036854775807],"s":""})");
}

bool IsJson(std::string_view text) {
    StoredJsonReader r(text);
    // SkipValue stops after one value, so AtEnd is what rejects the trailing x in {"a":1} x.
    return r.SkipValue() && r.AtEnd();
}

TEST(StoredJson, ReaderAcceptsJsonAndRejectsTheRest) {
    const char* good[] = {
        R"({"a":[1,-2,3.5e+2,0,-0.0],"b":{"c":null,"d":true,"e":false},"s":"x\"\\\/\b\f\n\r\t\u00e9"})",
        " { \"a\" : [ ] , \"b\" : { } }\n",
        "[]",
        "12",
    };
    for (const char* text : good) EXPECT_TRUE(IsJson(text)) << text;
    // The line break case is an ordinary literal, so the reader gets a real newline, which JSON
    // allows in a string only when escaped.
    const char* bad[] = {
        "",
        "{",
        R"({"a":1,})",
        R"({"a":01})",
        R"({"a":[1,]})",
        R"({"a":"x\u12"})",
        R"({"a":1} x)",
        R"({"a" 1})",
        R"({"a":tru})",
        R"({a:1})",
        "{\"a\":\"line\nbreak\"}",
        R"({"a":.5})",
        R"({"a":1.})",
        R"({"a":"\q"})",
        R"(["a")",
    };
    for (const char* text : bad) EXPECT_FALSE(IsJson(text)) << text;
}

TEST(StoredJson, ReaderDecodesEscapesToUtf8) {
    // The raw literal leaves the escapes for the reader to decode. A high surrogate with no low
    // one after it becomes U+FFFD, and the "!" behind it is kept.
    StoredJsonReader r(R"(["\u52c7\u8005","\ud83d\ude00","\ud83d!","A\u0000B"])");
    std::vector<std::string> texts;
    ASSERT_TRUE(r.BeginArray());
    while (r.NextElement()) {
        std::string s;
        ASSERT_TRUE(r.ReadString(s));
        texts.push_back(s);
    }
    EXPECT_TRUE(r.AtEnd());
    // The explicit length 3 keeps the zero byte; built from the bare literal, the string would end
    // after "A".
    EXPECT_EQ(texts, (std::vector<std::string>{"勇者", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD!",
                                               std::string("A\0B", 3)}));
}

TEST(StoredJson, ReaderNumbersByKind) {
    StoredJsonReader r("[9223372036854775807,-9223372036854775808,9223372036854775808,1.5,1e2]");
    std::int64_t i = 0;
    double d = 0;
    ASSERT_TRUE(r.BeginArray());
    ASSERT_TRUE(r.NextElement() && r.ReadInt64(i));
    EXPECT_EQ(i, INT64_MAX);
    ASSERT_TRUE(r.NextElement() && r.ReadInt64(i));
    EXPECT_EQ(i, INT64_MIN);
    ASSERT_TRUE(r.NextElement());
    EXPECT_FALSE(r.ReadInt64(i));  // too big: left for the caller, the reader goes on
    ASSERT_TRUE(r.ReadDouble(d));
    // This value is 2 to the power 63, which a double holds exactly, so comparing for equality is
    // sound.
    EXPECT_EQ(d, 9223372036854775808.0);
    ASSERT_TRUE(r.NextElement());
    EXPECT_FALSE(r.ReadInt64(i));
    ASSERT_TRUE(r.ReadDouble(d));
    EXPECT_EQ(d, 1.5);
    ASSERT_TRUE(r.NextElement());
    // 1e2 is a whole number, yet its exponent form is refused as an integer and must be read as a
    // double.
    EXPECT_FALSE(r.ReadInt64(i));
    ASSERT_TRUE(r.ReadDouble(d));
    EXPECT_EQ(d, 100.0);
    EXPECT_FALSE(r.NextElement());
    EXPECT_TRUE(r.AtEnd());
}

}  // namespace

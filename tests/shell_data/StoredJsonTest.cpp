/*
 * Pins down the text format of stored JSON from both sides: the exact bytes StoredJsonWriter
 * produces, and what StoredJsonReader accepts, decodes or refuses. The reader is a cursor, so its
 * tests call BeginArray, then NextElement before each read, and AtEnd last. The limits tests cover
 * depth and size for ParseJsonLimited and follow an over-deep value through the SettingsStore. The
 * last test covers the repair of malformed UTF-8 in place.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/StoredJson.h"

namespace {

// Numbers carry at most 15 significant digits, so a float widened to double shows its rounding:
// 3.2f becomes 3.20000004768372. Whole values keep a ".0" unless they take the exponent form,
// whose exponent has a sign and at least two digits.
TEST(StoredJson, NumbersKeepTheStoredForm) {
    struct Case {
        double value;
        const char* text;
    };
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
    // The pair for U+1F600 comes from 0x1F600 - 0x10000 = 0xF600: the upper ten bits, 0x3D, give
    // d83d and the lower ten, 0x200, give de00. The literal with \xFF is split because a hex
    // escape would also swallow the b that follows it.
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

// The caller never writes a comma: the writer places them between members and elements, also after
// a nested object closes.
TEST(StoredJson, WriterIsCompactAndPlacesCommas) {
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
    w.Int(9223372036854775807LL);
    w.EndArray();
    w.Key("s");
    w.String("");
    w.EndObject();
    EXPECT_EQ(w.Text(), R"({"a":-5,"list":[null,{"x":1.0},9223372036854775807],"s":""})");
}

bool IsJson(std::string_view text) {
    StoredJsonReader r(text);
    // Both halves are needed: SkipValue accepts one value, and AtEnd refuses text left behind it,
    // as in {"a":1} x. White space at the end is allowed.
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
    // The reader is strict: trailing commas, leading zeros, bare keys, raw line breaks in strings
    // and a point without digits on both sides all fail.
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
    // The raw literal hands the escapes to the reader undecoded. The third string has a high
    // surrogate with no partner, which becomes U+FFFD while the "!" after it survives.
    StoredJsonReader r(R"(["\u52c7\u8005","\ud83d\ude00","\ud83d!","A\u0000B"])");
    std::vector<std::string> texts;
    ASSERT_TRUE(r.BeginArray());
    while (r.NextElement()) {
        std::string s;
        ASSERT_TRUE(r.ReadString(s));
        texts.push_back(s);
    }
    EXPECT_TRUE(r.AtEnd());
    // The explicit length 3 keeps the zero byte; built from a plain literal, the expected string
    // would end after the A.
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
    // 2^63 is one more than INT64_MAX but exactly representable as a double, so an exact
    // comparison holds.
    EXPECT_EQ(d, 9223372036854775808.0);
    ASSERT_TRUE(r.NextElement());
    EXPECT_FALSE(r.ReadInt64(i));
    ASSERT_TRUE(r.ReadDouble(d));
    EXPECT_EQ(d, 1.5);
    ASSERT_TRUE(r.NextElement());
    // 1e2 is a whole number, yet its exponent form is refused as an integer. The refusal leaves
    // the cursor in place, so ReadDouble reads the same number.
    EXPECT_FALSE(r.ReadInt64(i));
    ASSERT_TRUE(r.ReadDouble(d));
    EXPECT_EQ(d, 100.0);
    EXPECT_FALSE(r.NextElement());
    EXPECT_TRUE(r.AtEnd());
}

}  // namespace

TEST(JsonLimits, DepthAndSizeAreCheckedBeforeAnythingIsBuilt) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    struct Case {
        std::string text;
        const char* reason;  // "" within the limits
    };
    // The object around 64 arrays is itself a level, which makes 65. The two long strings count
    // their quotes: kMaxBytes - 2 letters fill the limit exactly, and one more letter passes it.
    const Case cases[] = {
        {nested(JsonLimits::kMaxDepth), ""},
        {nested(JsonLimits::kMaxDepth + 1), "nested deeper than 64 levels"},
        {"{\"a\":" + nested(JsonLimits::kMaxDepth) + "}", "nested deeper than 64 levels"},
        // Brackets inside strings, also after an escaped quote, are text.
        {"[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]", ""},
        {"\"" + std::string(JsonLimits::kMaxBytes - 2, 'a') + "\"", ""},
        {"\"" + std::string(JsonLimits::kMaxBytes - 1, 'a') + "\"", "larger than"},
    };
    for (const Case& c : cases) {
        // The trace is cut to 80 characters because some cases are as long as the size limit.
        SCOPED_TRACE(c.text.substr(0, 80));
        const std::string reason = JsonLimits::Check(c.text);
        if (*c.reason == 0) {
            EXPECT_EQ(reason, "");
            EXPECT_FALSE(ParseJsonLimited(c.text).is_discarded());
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
            std::string error;
            EXPECT_TRUE(ParseJsonLimited(c.text, &error).is_discarded());
            // The parser passes on the text of JsonLimits::Check unchanged, so both report the
            // same reason.
            EXPECT_EQ(error, reason);
        }
    }
    // The stored-record reader stops at the same depth instead of recursing on.
    StoredJsonReader reader(nested(100000));
    EXPECT_FALSE(reader.SkipValue());
    EXPECT_NE(reader.error().find("nested deeper"), std::string::npos);
}

TEST(JsonLimits, AStoredKeyBeyondTheLimitsIsKeptAside) {
    SettingsStore::SetCurrent(nullptr);
    // The checks in this test are EXPECTs, which carry on after a failure, so the call that turns
    // logging back on is still reached.
    Log::SetQuiet(true);
    SettingsStore& store = SettingsStore::Current();
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    store.SetString("someList", deep);
    // Reading has a side effect: the refused value moves to "someList.unreadable.1" and its own
    // key is removed. The key can then take a new value, which reads normally.
    EXPECT_TRUE(ReadStoredJson("someList").is_discarded());
    EXPECT_FALSE(store.Has("someList"));
    EXPECT_EQ(store.GetString("someList.unreadable.1"), deep);
    store.SetString("someList", "[1,2]");
    EXPECT_EQ(ReadStoredJson("someList").size(), 2u);
    // A missing key also gives a discarded value, so the result alone does not tell it from a
    // refused one.
    EXPECT_TRUE(ReadStoredJson("missing").is_discarded());
    Log::SetQuiet(false);
    SettingsStore::SetCurrent(nullptr);
}

TEST(StoredJson, RepairUtf8ReplacesOnlyMalformedSequences) {
    // Each byte of a malformed sequence gets its own U+FFFD: the two bytes c0 af become two, and
    // the three of the encoded surrogate become three.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"勇者\xef\xbf\xbd", "勇者\xef\xbf\xbd"},  // a real U+FFFD stays
        {"a\xff"
         "b",
         "a\xef\xbf\xbd"
         "b"},                                                     // a stray byte
        {"\xe5\x8b", "\xef\xbf\xbd\xef\xbf\xbd"},                  // a cut sequence, at the end
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                  // overlong
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
    };
    for (const auto& [in, out] : cases) {
        std::string text = in;
        // The return value says whether the text was changed, so it is false for valid input,
        // including a U+FFFD that was already there.
        EXPECT_EQ(RepairUtf8(text), in != out);
        EXPECT_EQ(text, out);
    }
}

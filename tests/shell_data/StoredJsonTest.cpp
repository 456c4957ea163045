#include <gtest/gtest.h>

#include "engine/StoredJson.h"

namespace {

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
    const Case cases[] = {
        {"Town1", "\"Town1\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
        {"勇者", "\"\\u52c7\\u8005\""},
        {"é~ ", "\"\\u00e9~ \""},
        {"\xF0\x9F\x98\x80", "\"\\ud83d\\ude00\""},  // above U+FFFF: a surrogate pair
        {"a\xFF" "b", "\"a\\ufffdb\""},                // a broken byte never makes broken JSON
        {"\xE5\x8B", "\"\\ufffd\\ufffd\""},            // a character cut short
    };
    for (const Case& c : cases) EXPECT_EQ(StoredJsonWriter::QuoteString(c.utf8), c.quoted) << c.utf8;
}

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

}  // namespace

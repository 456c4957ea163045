#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Writes JSON in the exact form that stored records use: compact (no blanks), keys in
// the order written, floats widened to double and printed with at most 15 significant
// digits (".0" appended when the text has neither "." nor "E"), and strings with `\u`
// escapes for every character outside printable ASCII (surrogate pairs above U+FFFF).
// Commas are placed automatically.
class StoredJsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);  // inside an object, before each value

    void Int(std::int64_t value);
    void Float(float value);
    void Double(double value);
    void String(std::string_view utf8);
    void Null();

    const std::string& Text() const { return m_out; }
    std::string Take() { return std::move(m_out); }

    // The stored forms of single values, for tests and other writers.
    static std::string FormatDouble(double value);
    static std::string QuoteString(std::string_view utf8);

private:
    void BeforeValue();

    std::string m_out;
    bool m_needComma = false;
};

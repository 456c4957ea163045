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
    // Appends a value that is already in the stored form (the caller vouches for it).
    void RawValue(std::string_view json);

    const std::string& Text() const { return m_out; }
    std::string Take() { return std::move(m_out); }

    // The stored forms of single values, for tests and other writers.
    static std::string FormatDouble(double value);
    static std::string QuoteString(std::string_view utf8);

private:
    void BeforeValue();
    void Open(char bracket);
    void AppendQuoted(std::string_view utf8);

    std::string m_out;
    bool m_needComma = false;
};

// Replaces each malformed UTF-8 sequence of `text` (a stray byte, a cut or overlong
// sequence, a surrogate) with U+FFFD; true when there was one.
bool RepairUtf8(std::string& text);

// Reads a JSON text value by value, without building a tree: the caller walks objects
// and arrays and asks for each value in the type it expects. Any syntax error stops the
// reader (failed() turns true and every call returns false from then on).
class StoredJsonReader {
public:
    enum class Type { Null, Bool, Number, String, Array, Object, Invalid };

    explicit StoredJsonReader(std::string_view text) : m_text(text) {}

    // The type of the next value (Invalid at the end or at a syntax error).
    Type Peek() {
        if (m_failed) return Type::Invalid;
        SkipBlanks();
        if (m_pos >= m_text.size()) return Type::Invalid;
        return TypeOf(m_text[m_pos]);
    }

    // Objects: BeginObject(), then while (NextKey(key)) { read or skip the value }.
    // NextKey returns false after the closing brace.
    bool BeginObject();
    bool NextKey(std::string& key);
    // Arrays: BeginArray(), then while (NextElement()) { read or skip the element }.
    bool BeginArray();
    bool NextElement();

    // An integer literal (no fraction or exponent) that fits 64 bits. On a value of
    // another kind nothing is consumed and false is returned without failing the reader.
    bool ReadInt64(std::int64_t& out);
    bool ReadDouble(double& out);  // any number
    bool ReadString(std::string& out);
    bool ReadNull();
    bool SkipValue();

    // Consumes `literal` when the text continues with exactly it (no blanks skipped).
    bool TryLiteral(std::string_view literal) {
        if (m_failed || m_text.substr(m_pos, literal.size()) != literal) return false;
        m_pos += literal.size();
        return true;
    }
    // A place in the text to come back to, for a fast path that did not fit. Only valid
    // while no object or array was opened or closed in between.
    std::size_t Position() const { return m_pos; }
    void Rewind(std::size_t position) {
        if (!m_failed) m_pos = position;
    }

    // True when only blanks are left after the value read.
    bool AtEnd();

    bool failed() const { return m_failed; }
    // The reader stopped at an array or object nested deeper than JsonLimits::kMaxDepth.
    bool tooDeep() const { return m_tooDeep; }
    const std::string& error() const { return m_error; }

    static const char* TypeName(Type type);

private:
    void SkipBlanks() {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++m_pos;
        }
    }
    static Type TypeOf(char c);
    bool Fail(const char* what);
    bool Expect(char c);
    bool ScanNumber(std::string_view& literal, bool& integer);
    bool ParseString(std::string* out);

    std::string_view m_text;
    std::size_t m_pos = 0;
    bool m_failed = false;
    bool m_tooDeep = false;
    std::string m_error;
    // Per open container: whether a value has been read in it yet (for commas).
    std::string m_firstStack;
};

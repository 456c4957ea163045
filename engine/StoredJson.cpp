/*
 * Writes and reads JSON text piece by piece, without building a tree. StoredJsonWriter appends to
 * one string and tracks in m_needComma whether the next item needs a comma, so callers only have
 * to pair Begin and End calls and put a Key before each object member. StoredJsonReader walks a
 * text with m_pos: callers loop on NextKey or NextElement and consume exactly one value each time.
 * Its first error sticks in m_failed, so a loop that ends may have ended by failure. Output is
 * pure ASCII, except for what RawValue passes through.
 */
#include "engine/StoredJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/FloatChars.h"
#include "engine/JsonLimits.h"

namespace {

const char kHex[] = "0123456789abcdef";

void AppendU16(std::string& out, unsigned unit) {
    out += "\\u";
    out += kHex[(unit >> 12) & 0xf];
    out += kHex[(unit >> 8) & 0xf];
    out += kHex[(unit >> 4) & 0xf];
    out += kHex[unit & 0xf];
}

// Decodes one UTF-8 sequence at text[i]; a malformed one yields U+FFFD and one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xe0) == 0xc0) {
        length = 2;
        cp = b0 & 0x1f;
    } else if ((b0 & 0xf0) == 0xe0) {
        length = 3;
        cp = b0 & 0x0f;
    } else if ((b0 & 0xf8) == 0xf0) {
        length = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xfffd;
    }
    // A sequence cut off by the end of the text gives up only its first byte; the bytes after it
    // are then judged on their own.
    if (i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        return 0xfffd;
    }
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((b & 0xc0) != 0x80) {
            ++i;
            return 0xfffd;
        }
        cp = (cp << 6) | (b & 0x3f);
    }
    // Indexed by length: the smallest code point that needs so many bytes. Anything lower is an
    // overlong form, such as C0 80, which decodes to 0 but takes two bytes. Surrogates and values
    // above U+10FFFF are refused as well.
    static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[length] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
        ++i;
        return 0xfffd;
    }
    i += static_cast<std::size_t>(length);
    return cp;
}

}  // namespace

std::string StoredJsonWriter::FormatDouble(double value) {
    // A stored number must stay valid JSON; a value that is not finite cannot be written as
    // one, and a record that does not read back would be lost whole.
    if (!std::isfinite(value)) return "0.0";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    std::string text(buffer);
    // The suffix keeps a whole number recognisable as floating point: 3 is written as 3.0, which
    // ReadInt64 declines and ReadDouble accepts. 1E+20 already shows it by its exponent.
    if (text.find('.') == std::string::npos && text.find('E') == std::string::npos) text += ".0";
    return text;
}

std::string StoredJsonWriter::QuoteString(std::string_view utf8) {
    StoredJsonWriter w;
    w.AppendQuoted(utf8);
    return w.Take();
}

namespace {

// True when `text` can stand between quotes unchanged. Bytes of 0x80 and above fail whether char
// is signed or not: they are either negative and so below 0x20, or above 0x7e.
bool IsPlain(std::string_view text) {
    for (char c : text) {
        if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
    }
    return true;
}

// Appends open, text and close in one step.
void AppendWrapped(std::string& out, char open, std::string_view text, std::string_view close) {
    const std::size_t at = out.size();
    out.resize(at + 1 + text.size() + close.size());
    char* p = out.data() + at;
    *p++ = open;
    std::memcpy(p, text.data(), text.size());
    std::memcpy(p + text.size(), close.data(), close.size());
}

}  // namespace

void StoredJsonWriter::AppendQuoted(std::string_view utf8) {
    std::string& out = m_out;
    if (IsPlain(utf8)) {
        AppendWrapped(out, '"', utf8, "\"");
        return;
    }
    out += '"';
    for (std::size_t i = 0; i < utf8.size();) {
        // Runs of plain printable ASCII are copied at once.
        std::size_t run = i;
        while (run < utf8.size() && utf8[run] >= 0x20 && utf8[run] <= 0x7e && utf8[run] != '"' &&
               utf8[run] != '\\') {
            ++run;
        }
        if (run > i) {
            out.append(utf8.data() + i, run - i);
            i = run;
            continue;
        }
        const char32_t cp = DecodeUtf8(utf8, i);
        switch (cp) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\b':
                out += "\\b";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\f':
                out += "\\f";
                continue;
            case '\r':
                out += "\\r";
                continue;
            default:
                break;
        }
        if (cp < 0x10000) {
            AppendU16(out, static_cast<unsigned>(cp));
        } else {
            // Beyond 16 bits JSON needs a surrogate pair. For U+1F600, v is 0xf600: the high half
            // is 0xd800 + 0x3d = 0xd83d, the low half 0xdc00 + 0x200 = 0xde00.
            const char32_t v = cp - 0x10000;
            AppendU16(out, 0xd800 + static_cast<unsigned>(v >> 10));
            AppendU16(out, 0xdc00 + static_cast<unsigned>(v & 0x3ff));
        }
    }
    out += '"';
}

// Puts the comma in front of an item instead of after it, so closing a container does not have to
// remove one.
void StoredJsonWriter::BeforeValue() {
    if (m_needComma) m_out += ',';
    m_needComma = true;
}

void StoredJsonWriter::Open(char bracket) {
    if (m_out.empty()) m_out.reserve(16384);
    const char text[2] = {',', bracket};
    // Without a pending comma the copy starts one character later, at the bracket. Clearing
    // m_needComma afterwards leaves the first item inside the container without a comma.
    m_out.append(m_needComma ? text : text + 1, m_needComma ? 2 : 1);
    m_needComma = false;
}

void StoredJsonWriter::BeginObject() {
    Open('{');
}

void StoredJsonWriter::EndObject() {
    m_out += '}';
    m_needComma = true;
}

void StoredJsonWriter::BeginArray() {
    Open('[');
}

void StoredJsonWriter::EndArray() {
    m_out += ']';
    m_needComma = true;
}

void StoredJsonWriter::Key(std::string_view key) {
    if (IsPlain(key)) {
        // The usual case, written in one step: [,]"key":
        const std::size_t at = m_out.size();
        // The 3 covers two quotes and the colon. For the key "id" after another member the text
        // grows by 1 + 2 + 3 = 6 characters: ,"id":
        m_out.resize(at + (m_needComma ? 1 : 0) + key.size() + 3);
        char* p = m_out.data() + at;
        if (m_needComma) *p++ = ',';
        *p++ = '"';
        std::memcpy(p, key.data(), key.size());
        p += key.size();
        *p++ = '"';
        *p = ':';
        // The value after the colon must not get a comma; writing it sets the flag again for the
        // next key.
        m_needComma = false;
        return;
    }
    BeforeValue();
    AppendQuoted(key);
    m_out += ':';
    m_needComma = false;
}

void StoredJsonWriter::Int(std::int64_t value) {
    // The longest case is a comma and the 20 characters of -9223372036854775808, 21 in all, so
    // to_chars cannot run out of room.
    char buffer[24];
    char* p = buffer;
    if (m_needComma) *p++ = ',';
    m_needComma = true;
    p = std::to_chars(p, buffer + sizeof buffer, value).ptr;
    m_out.append(buffer, p);
}

void StoredJsonWriter::Float(float value) {
    Double(static_cast<double>(value));
}

void StoredJsonWriter::Double(double value) {
    BeforeValue();
    m_out += FormatDouble(value);
}

void StoredJsonWriter::String(std::string_view utf8) {
    BeforeValue();
    AppendQuoted(utf8);
}

// `json` goes in unchecked: it must be one complete JSON value, or the whole text stops being
// valid.
void StoredJsonWriter::RawValue(std::string_view json) {
    BeforeValue();
    m_out.append(json);
}

void StoredJsonWriter::Null() {
    BeforeValue();
    m_out += "null";
}

// ---- reading ---------------------------------------------------------------------------

namespace {

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Replaces each malformed byte with U+FFFD and returns whether anything changed. Valid text is
// only scanned, not copied. For the bytes 61 FF 62 the result is 61 EF BF BD 62.
bool RepairUtf8(std::string& text) {
    // A decoded U+FFFD of one byte is a malformed sequence (a real one takes three).
    bool malformed = false;
    for (std::size_t i = 0; i < text.size() && !malformed;) {
        const std::size_t at = i;
        malformed = DecodeUtf8(text, i) == 0xfffd && i - at == 1;
    }
    if (!malformed) return false;
    std::string fixed;
    fixed.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const char32_t cp = DecodeUtf8(text, i);
        if (cp == 0xfffd && i - at == 1) {
            AppendUtf8(fixed, cp);
        } else {
            fixed.append(text, at, i - at);
        }
    }
    text = std::move(fixed);
    return true;
}

namespace {

constexpr const char* kTooDeep = "nested deeper than the limit of JSON texts";

}  // namespace

const char* StoredJsonReader::TypeName(Type type) {
    switch (type) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "a boolean";
        case Type::Number:
            return "a number";
        case Type::String:
            return "a string";
        case Type::Array:
            return "an array";
        case Type::Object:
            return "an object";
        case Type::Invalid:
            break;
    }
    return "no value";
}

// Records the first error only, so the message names the place where reading went wrong, and
// returns false so that callers can write `return Fail(...)`.
bool StoredJsonReader::Fail(const char* what) {
    if (!m_failed) {
        m_failed = true;
        m_error = std::string(what) + " at offset " + std::to_string(m_pos);
    }
    return false;
}

bool StoredJsonReader::Expect(char c) {
    SkipBlanks();
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
        ++m_pos;
        return true;
    }
    const char what[] = {'e', 'x', 'p', 'e', 'c', 't', 'e', 'd', ' ', '\'', c, '\'', 0};
    return Fail(what);
}

StoredJsonReader::Type StoredJsonReader::TypeOf(char c) {
    switch (c) {
        case '{':
            return Type::Object;
        case '[':
            return Type::Array;
        case '"':
            return Type::String;
        case 'n':
            return Type::Null;
        case 't':
        case 'f':
            return Type::Bool;
        default:
            break;
    }
    return (c == '-' || IsDigit(c)) ? Type::Number : Type::Invalid;
}

// A value of another type returns false and this method records no error for it, so the caller can
// decide what to do. m_firstStack holds one character per open container, which makes its size the
// nesting depth; '1' means that no item of that container has been read yet.
bool StoredJsonReader::BeginObject() {
    if (Peek() != Type::Object) return false;
    if (m_firstStack.size() >= static_cast<std::size_t>(JsonLimits::kMaxDepth)) {
        // Has to come before Fail, which sets m_failed: the flag is to be true only when depth is
        // the first error.
        m_tooDeep = !m_failed;
        return Fail(kTooDeep);
    }
    ++m_pos;
    m_firstStack += '1';
    return true;
}

// Reads the next key and its colon, leaving the value for the caller, who has to read or skip it
// before calling again. False means either the closing brace, which is consumed, or an error. In
// {"a":1} the first call flips '1' to '0' and yields a; the second meets the brace and pops the
// stack. In {"a":1,} the second call fails, as a comma must be followed by a key.
bool StoredJsonReader::NextKey(std::string& key) {
    if (m_failed || m_firstStack.empty()) return false;
    SkipBlanks();
    if (m_pos < m_text.size() && m_text[m_pos] == '}') {
        ++m_pos;
        m_firstStack.pop_back();
        return false;
    }
    if (m_firstStack.back() == '1') {
        m_firstStack.back() = '0';
    } else if (!Expect(',')) {
        return false;
    }
    SkipBlanks();
    if (m_pos >= m_text.size() || m_text[m_pos] != '"') return Fail("expected a key");
    key.clear();
    if (!ParseString(&key)) return false;
    return Expect(':');
}

bool StoredJsonReader::BeginArray() {
    if (Peek() != Type::Array) return false;
    if (m_firstStack.size() >= static_cast<std::size_t>(JsonLimits::kMaxDepth)) {
        m_tooDeep = !m_failed;
        return Fail(kTooDeep);
    }
    ++m_pos;
    m_firstStack += '1';
    return true;
}

// Works like NextKey, without a key: true means that a value should follow, which the caller must
// consume.
bool StoredJsonReader::NextElement() {
    if (m_failed || m_firstStack.empty()) return false;
    SkipBlanks();
    if (m_pos < m_text.size() && m_text[m_pos] == ']') {
        ++m_pos;
        m_firstStack.pop_back();
        return false;
    }
    if (m_firstStack.back() == '1') {
        m_firstStack.back() = '0';
        return true;
    }
    if (!Expect(',')) return false;
    SkipBlanks();
    // Refuses a trailing comma, as in [1,]; an empty array was already dealt with above.
    if (m_pos < m_text.size() && m_text[m_pos] == ']') return Fail("expected a value");
    return true;
}

// Checks the number against the JSON grammar without moving m_pos; callers advance it by the
// literal's length. `integer` turns false on a fraction or an exponent. `literal` is a view into
// m_text, not a copy.
bool StoredJsonReader::ScanNumber(std::string_view& literal, bool& integer) {
    const std::size_t start = m_pos;
    std::size_t p = m_pos;
    integer = true;
    if (p < m_text.size() && m_text[p] == '-') ++p;
    if (p >= m_text.size() || !IsDigit(m_text[p])) return Fail("expected a number");
    // JSON allows no leading zeros: 012 scans as 0 and leaves 12 unread.
    if (m_text[p] == '0') {
        ++p;
    } else {
        while (p < m_text.size() && IsDigit(m_text[p])) ++p;
    }
    if (p < m_text.size() && m_text[p] == '.') {
        integer = false;
        ++p;
        if (p >= m_text.size() || !IsDigit(m_text[p])) return Fail("expected a digit");
        while (p < m_text.size() && IsDigit(m_text[p])) ++p;
    }
    if (p < m_text.size() && (m_text[p] == 'e' || m_text[p] == 'E')) {
        integer = false;
        ++p;
        if (p < m_text.size() && (m_text[p] == '+' || m_text[p] == '-')) ++p;
        if (p >= m_text.size() || !IsDigit(m_text[p])) return Fail("expected a digit");
        while (p < m_text.size() && IsDigit(m_text[p])) ++p;
    }
    literal = m_text.substr(start, p - start);
    return true;
}

// Reads a whole number that fits in 64 bits. For 1.5 or 9223372036854775808 it returns false,
// records no error and puts m_pos back on the number, so ReadDouble can still take it.
bool StoredJsonReader::ReadInt64(std::int64_t& out) {
    if (Peek() != Type::Number) return false;
    // Fast path: a short run of digits (every stored integer) ends at a delimiter.
    {
        std::size_t p = m_pos;
        const bool negative = m_text[p] == '-';
        if (negative) ++p;
        const std::size_t digitsStart = p;
        std::int64_t value = 0;
        // 18 digits cannot overflow: the largest such value is 10^18 - 1, below 2^63. With a 19th
        // digit the loop stops on a digit, which is no delimiter, and the slower path decides.
        while (p < m_text.size() && IsDigit(m_text[p]) && p - digitsStart < 18) {
            value = value * 10 + (m_text[p] - '0');
            ++p;
        }
        const std::size_t digits = p - digitsStart;
        const bool leadingZero = digits > 1 && m_text[digitsStart] == '0';
        if (digits > 0 && !leadingZero &&
            (p == m_text.size() || m_text[p] == ',' || m_text[p] == ']' || m_text[p] == '}' ||
             m_text[p] == ' ')) {
            m_pos = p;
            out = negative ? -value : value;
            return true;
        }
    }
    std::string_view literal;
    bool integer = false;
    const std::size_t start = m_pos;
    if (!ScanNumber(literal, integer)) return false;
    std::int64_t value = 0;
    const auto result = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    if (!integer || result.ec != std::errc() || result.ptr != literal.data() + literal.size()) {
        m_pos = start;  // not an integer of 64 bits: leave it for the caller to report
        return false;
    }
    m_pos = start + literal.size();
    out = value;
    return true;
}

bool StoredJsonReader::ReadDouble(double& out) {
    if (Peek() != Type::Number) return false;
    std::string_view literal;
    bool integer = false;
    const std::size_t start = m_pos;
    if (!ScanNumber(literal, integer)) return false;
    double value = 0;
    const auto result = FloatFromChars(literal.data(), literal.data() + literal.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // A literal too large for a double, such as -1e999, reads as infinity with its sign
        // instead of failing the text.
        value = literal[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    } else if (result.ec != std::errc()) {
        return Fail("expected a number");
    }
    m_pos = start + literal.size();
    out = value;
    return true;
}

// Needs m_pos on the opening quote. Decodes into *out by appending, or only checks and steps over
// the string when `out` is null. Bytes of 0x80 and above are copied without a UTF-8 check.
bool StoredJsonReader::ParseString(std::string* out) {
    ++m_pos;  // the opening quote
    while (true) {
        const std::size_t runStart = m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            // The cast matters where char is signed: without it, each byte of a non-ASCII
            // character would count as a control character.
            if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) break;
            ++m_pos;
        }
        if (out) out->append(m_text.data() + runStart, m_pos - runStart);
        if (m_pos >= m_text.size()) return Fail("unterminated string");
        const char c = m_text[m_pos];
        if (c == '"') {
            ++m_pos;
            return true;
        }
        if (c != '\\') return Fail("control character in a string");
        if (++m_pos >= m_text.size()) return Fail("unterminated string");
        const char e = m_text[m_pos++];
        char simple = 0;
        switch (e) {
            case '"':
                simple = '"';
                break;
            case '\\':
                simple = '\\';
                break;
            case '/':
                simple = '/';
                break;
            case 'b':
                simple = '\b';
                break;
            case 'f':
                simple = '\f';
                break;
            case 'n':
                simple = '\n';
                break;
            case 'r':
                simple = '\r';
                break;
            case 't':
                simple = '\t';
                break;
            case 'u':
                break;
            default:
                return Fail("unknown escape in a string");
        }
        if (simple) {
            if (out) *out += simple;
            continue;
        }
        auto hex4 = [&](unsigned& unit) {
            if (m_pos + 4 > m_text.size()) return false;
            unit = 0;
            for (int k = 0; k < 4; ++k) {
                const char h = m_text[m_pos++];
                unit <<= 4;
                if (h >= '0' && h <= '9')
                    unit |= static_cast<unsigned>(h - '0');
                else if (h >= 'a' && h <= 'f')
                    unit |= static_cast<unsigned>(h - 'a' + 10);
                else if (h >= 'A' && h <= 'F')
                    unit |= static_cast<unsigned>(h - 'A' + 10);
                else
                    return false;
            }
            return true;
        };
        unsigned unit = 0;
        if (!hex4(unit)) return Fail("bad \\u escape");
        char32_t cp = unit;
        if (unit >= 0xd800 && unit <= 0xdbff && m_pos + 1 < m_text.size() && m_text[m_pos] == '\\' &&
            m_text[m_pos + 1] == 'u') {
            const std::size_t save = m_pos;
            m_pos += 2;
            unsigned low = 0;
            if (hex4(low) && low >= 0xdc00 && low <= 0xdfff) {
                cp = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
            } else {
                m_pos = save;
                cp = 0xfffd;
            }
        } else if (unit >= 0xd800 && unit <= 0xdfff) {
            cp = 0xfffd;  // a lone half of a surrogate pair
        }
        if (out) AppendUtf8(*out, cp);
    }
}

bool StoredJsonReader::ReadString(std::string& out) {
    if (Peek() != Type::String) return false;
    out.clear();
    return ParseString(&out);
}

bool StoredJsonReader::ReadNull() {
    if (Peek() != Type::Null) return false;
    if (m_text.substr(m_pos, 4) != "null") return Fail("expected null");
    m_pos += 4;
    return true;
}

// Checks what it skips against the same grammar as the readers. It recurses once per nesting
// level, and the limit in BeginArray and BeginObject bounds that.
bool StoredJsonReader::SkipValue() {
    switch (Peek()) {
        case Type::Null:
            return ReadNull();
        case Type::Bool:
            if (m_text.substr(m_pos, 4) == "true") {
                m_pos += 4;
                return true;
            }
            if (m_text.substr(m_pos, 5) == "false") {
                m_pos += 5;
                return true;
            }
            return Fail("expected true or false");
        case Type::Number: {
            std::string_view literal;
            bool integer = false;
            if (!ScanNumber(literal, integer)) return false;
            m_pos += literal.size();
            return true;
        }
        case Type::String:
            return ParseString(nullptr);
        case Type::Array:
            // The result can be ignored: the type is already known, so a failure here is the depth
            // limit, and then m_failed ends the loop and turns the return value false.
            BeginArray();
            while (NextElement()) {
                if (!SkipValue()) return false;
            }
            return !m_failed;
        case Type::Object: {
            BeginObject();
            std::string key;
            while (NextKey(key)) {
                if (!SkipValue()) return false;
            }
            return !m_failed;
        }
        case Type::Invalid:
            break;
    }
    return Fail("expected a value");
}

// For use after the top-level value: false when text other than blanks is left over, or after an
// earlier error.
bool StoredJsonReader::AtEnd() {
    if (m_failed) return false;
    SkipBlanks();
    return m_pos == m_text.size();
}

#include "engine/StoredJson.h"

#include <cmath>
#include <cstdio>
#include <cstring>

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
    if (text.find('.') == std::string::npos && text.find('E') == std::string::npos) text += ".0";
    return text;
}

std::string StoredJsonWriter::QuoteString(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = DecodeUtf8(utf8, i);
        switch (cp) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\b': out += "\\b"; continue;
            case '\t': out += "\\t"; continue;
            case '\n': out += "\\n"; continue;
            case '\f': out += "\\f"; continue;
            case '\r': out += "\\r"; continue;
            default: break;
        }
        if (cp >= 0x20 && cp <= 0x7e) {
            out += static_cast<char>(cp);
        } else if (cp < 0x10000) {
            AppendU16(out, static_cast<unsigned>(cp));
        } else {
            const char32_t v = cp - 0x10000;
            AppendU16(out, 0xd800 + static_cast<unsigned>(v >> 10));
            AppendU16(out, 0xdc00 + static_cast<unsigned>(v & 0x3ff));
        }
    }
    out += '"';
    return out;
}

void StoredJsonWriter::BeforeValue() {
    if (m_needComma) m_out += ',';
    m_needComma = true;
}

void StoredJsonWriter::BeginObject() {
    BeforeValue();
    m_out += '{';
    m_needComma = false;
}

void StoredJsonWriter::EndObject() {
    m_out += '}';
    m_needComma = true;
}

void StoredJsonWriter::BeginArray() {
    BeforeValue();
    m_out += '[';
    m_needComma = false;
}

void StoredJsonWriter::EndArray() {
    m_out += ']';
    m_needComma = true;
}

void StoredJsonWriter::Key(std::string_view key) {
    BeforeValue();
    m_out += QuoteString(key);
    m_out += ':';
    m_needComma = false;
}

void StoredJsonWriter::Int(std::int64_t value) {
    BeforeValue();
    char buffer[24];
    const int n = std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    m_out.append(buffer, static_cast<std::size_t>(n));
}

void StoredJsonWriter::Float(float value) { Double(static_cast<double>(value)); }

void StoredJsonWriter::Double(double value) {
    BeforeValue();
    m_out += FormatDouble(value);
}

void StoredJsonWriter::String(std::string_view utf8) {
    BeforeValue();
    m_out += QuoteString(utf8);
}

void StoredJsonWriter::Null() {
    BeforeValue();
    m_out += "null";
}

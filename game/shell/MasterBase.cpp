/*
 * Fills the fields of a master row from text, matching them by name. Load passes each pair to
 * SetField, which sends a Setter through the row's VisitFields; the Setter parses the value by the
 * type of the field that matches. HasField sends a Finder along the same path and changes nothing.
 * Both visitors hold views of the caller's text and serve a single lookup.
 */
#include "game/shell/MasterBase.h"

#include <charconv>
#include <cstring>

#include "engine/FloatChars.h"

namespace {

// Line breaks are not among the blanks, so a number followed by one fails to parse. Text of blanks
// alone comes back empty.
std::string_view TrimBlanks(std::string_view text) {
    const char* blanks = " \t\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// A leading '+' is accepted as well as '-'; nothing else may follow the number.
std::string_view StripPlus(std::string_view text) {
    // std::from_chars takes no leading plus, so "+5" becomes "5". "+-5", "++5" and a lone "+" are
    // left whole and then fail to parse.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

bool ParseInt(std::string_view text, int& out) {
    text = StripPlus(TrimBlanks(text));
    if (text.empty()) return false;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects "12abc", where parsing stops after 12, and ec catches a value out of
    // range. Either way the field keeps its earlier value.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

bool ParseFloat(std::string_view text, float& out) {
    text = StripPlus(TrimBlanks(text));
    if (text.empty()) return false;
    float value = 0.0f;
    const auto [end, ec] = FloatFromChars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

class Setter : public MasterFieldVisitor {
public:
    Setter(std::string_view key, std::string_view value) : m_key(key), m_value(value) {}

    void Int(const char* name, int& field) override {
        if (!Matches(name)) return;
        m_result = ParseInt(m_value, field) ? MasterBase::SetResult::Ok : MasterBase::SetResult::BadInt;
    }
    void Float(const char* name, float& field) override {
        if (!Matches(name)) return;
        m_result = ParseFloat(m_value, field) ? MasterBase::SetResult::Ok : MasterBase::SetResult::BadFloat;
    }
    void String(const char* name, std::string& field) override {
        if (!Matches(name)) return;
        // Strings are stored untrimmed, and an empty value is accepted.
        field.assign(m_value);
        m_result = MasterBase::SetResult::Ok;
    }

    MasterBase::SetResult result() const { return m_result; }

private:
    bool Matches(const char* name) {
        // Names must match exactly, including case. Once a field has matched, later ones with the
        // same name are passed over.
        if (m_found || m_key != name) return false;
        m_found = true;
        return true;
    }

    std::string_view m_key;
    std::string_view m_value;
    bool m_found = false;
    // Stays like this when no visited field has the key.
    MasterBase::SetResult m_result = MasterBase::SetResult::UnknownField;
};

class Finder : public MasterFieldVisitor {
public:
    explicit Finder(std::string_view key) : m_key(key) {}
    void Int(const char* name, int&) override { m_found = m_found || m_key == name; }
    void Float(const char* name, float&) override { m_found = m_found || m_key == name; }
    void String(const char* name, std::string&) override { m_found = m_found || m_key == name; }
    bool found() const { return m_found; }

private:
    std::string_view m_key;
    bool m_found = false;
};

}  // namespace

// A bad pair does not stop the loading: the rest are still applied, and a repeated key overwrites
// the earlier value. Results Ok, BadInt, UnknownField return BadInt, the first failure; an empty
// list returns Ok.
MasterBase::SetResult MasterBase::Load(const std::vector<std::pair<std::string, std::string>>& param) {
    SetResult first = SetResult::Ok;
    for (const auto& [key, value] : param) {
        const SetResult r = SetField(key, value);
        if (first == SetResult::Ok) first = r;
    }
    return first;
}

MasterBase::SetResult MasterBase::SetField(std::string_view key, std::string_view value) {
    Setter setter(key, value);
    VisitFields(setter);
    return setter.result();
}

bool MasterBase::HasField(std::string_view key) {
    Finder finder(key);
    VisitFields(finder);
    return finder.found();
}

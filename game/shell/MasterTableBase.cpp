/*
 * Reads a table's text and turns it into records. ParseTable tidies the text, checks the header
 * against a probe record, then asks newRecord for one record per data row and sets its cells by
 * header name. A wrong cell count costs only that line, while a bad header or number fails the
 * load. Records already appended are not removed here; the caller has to clear them when ok is
 * false.
 */
#include "game/shell/MasterTableBase.h"

#include <algorithm>
#include <map>

#include "engine/Log.h"
#include "engine/Paths.h"

namespace master_detail {
namespace {

// Keeps empty pieces: "a,,b" gives three and an empty text gives one. Quotes have no special
// meaning, so a comma inside them still splits. The pieces are views into the given text.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Collects the record's field names for the unknown-column message.
class FieldLister : public MasterFieldVisitor {
public:
    void Int(const char* name, int&) override { Add(name); }
    void Float(const char* name, float&) override { Add(name); }
    void String(const char* name, std::string&) override { Add(name); }
    std::string names;

private:
    void Add(const char* name) {
        if (!names.empty()) names += ", ";
        names += name;
    }
};

}  // namespace

// On failure only the error is set and logged; the text is left as it was.
bool ReadTextResource(const std::string& resourcePath, std::string* text, std::string* error) {
    const auto file = Paths::FindResource(resourcePath, ".csv");
    if (!file) {
        *error = fmt::format("{}: table not found (looked for \"{}.csv\" in the resource folders)",
                             resourcePath, resourcePath);
        Log::Error("{}", *error);
        return false;
    }
    auto content = Paths::ReadFile(*file);
    if (!content) {
        *error = fmt::format("{}: cannot read {}", resourcePath, file->string());
        Log::Error("{}", *error);
        return false;
    }
    *text = std::move(*content);
    return true;
}

MasterLoadResult ParseTable(std::string_view text, std::string_view source, MasterBase& probe,
                            const std::function<MasterBase&()>& newRecord) {
    MasterLoadResult result;
    // Resets the row count but keeps warnings gathered so far, and returns a copy of the result.
    auto fail = [&](std::string message) {
        result.ok = false;
        result.rows = 0;
        result.error = std::move(message);
        Log::Error("{}", result.error);
        return result;
    };

    // A byte-order mark is not part of the first header name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Trim the whole text; count the lines trimmed at the top so errors name true lines.
    int firstLine = 1;
    while (!text.empty() && IsSpace(text.front())) {
        if (text.front() == '\n') ++firstLine;
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    std::string cleaned;
    cleaned.reserve(text.size() + 1);
    for (char c : text) {
        // Dropping carriage returns lets files with Windows line ends split on the newline alone.
        if (c != '\r') cleaned += c;
    }
    cleaned += '\n';
    // The header names, cells and map keys below are views into this buffer, so it must not change
    // from here on.
    const std::vector<std::string_view> lines = Split(cleaned, '\n');

    // There is at least one line even for an empty text; its empty header then goes through the
    // column check.
    const std::vector<std::string_view> header = Split(lines[0], ',');
    std::map<std::string_view, std::size_t> seen;
    for (std::size_t c = 0; c < header.size(); ++c) {
        if (!probe.HasField(header[c])) {
            FieldLister lister;
            probe.VisitFields(lister);
            return fail(fmt::format("{}: line {}, column {}: unknown column name \"{}\"; expected one of: {}",
                                    source, firstLine, c + 1, header[c], lister.names));
        }
        // The map remembers the column of each name, so the message can point at the earlier one.
        auto [it, inserted] = seen.emplace(header[c], c);
        if (!inserted) {
            return fail(
                fmt::format("{}: line {}, column {}: duplicate column name \"{}\" (already column {})",
                            source, firstLine, c + 1, header[c], it->second + 1));
        }
    }

    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::vector<std::string_view> cells = Split(line, ',');
        // Also passes over the empty last piece left by the newline added above.
        if (cells.size() == 1) continue;
        if (cells.size() != header.size()) {
            result.warnings.push_back(fmt::format("can't load: {}", line));
            Log::Warn("can't load: {}", line);
            continue;
        }
        // The reference is used for this row only: the next append may move the records in memory.
        MasterBase& record = newRecord();
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const MasterBase::SetResult r = record.SetField(header[c], cells[c]);
            // UnknownField needs no case, as the header was checked against the probe. An empty
            // cell in a number column counts as bad and ends the load.
            if (r == MasterBase::SetResult::BadInt || r == MasterBase::SetResult::BadFloat) {
                return fail(fmt::format(
                    "{}: line {}, column {} ({}): expected {}, found \"{}\"", source,
                    firstLine + static_cast<int>(i), c + 1, header[c],
                    r == MasterBase::SetResult::BadInt ? "an integer" : "a decimal number", cells[c]));
            }
        }
        // Counted after the last cell is set, so skipped lines are not included.
        ++result.rows;
    }
    result.ok = true;
    return result;
}

}  // namespace master_detail

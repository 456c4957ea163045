#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/shell/MasterBase.h"

// What a table load found: the rows kept, the lines skipped (as warnings) and, when the
// table data itself is faulty, the error that made the load fail.
struct MasterLoadResult {
    bool ok = false;
    int rows = 0;
    std::vector<std::string> warnings;  // "can't load: <line>" per skipped line
    std::string error;                  // file, line, column and what was expected
};

namespace master_detail {
// Reads the text resource `resourcePath` ("Table/<name>") through the resource roots.
bool ReadTextResource(const std::string& resourcePath, std::string* text, std::string* error);
// The text format: header line of property names, then one record per line; lines
// without a comma are ignored, lines with the wrong number of cells are skipped with a
// warning. `newRecord` appends a default record and returns it.
MasterLoadResult ParseTable(std::string_view text, std::string_view source, MasterBase& probe,
                            const std::function<MasterBase&()>& newRecord);
}  // namespace master_detail

// A table of master records in file order; a row is addressed by its position (the first
// data row is 0). Loaded once at boot, read-only afterwards.
template <typename T>
class MasterTableBase {
public:
    std::vector<T> masters;

    const std::vector<T>& All() const { return masters; }

    // Loads the table from a text resource such as "Table/talvek - buki_table". On a
    // fault of the table data the table is left empty and the error is logged.
    MasterLoadResult Load(const std::string& filePath) {
        std::string text;
        std::string error;
        if (!master_detail::ReadTextResource(filePath, &text, &error)) {
            masters.clear();
            MasterLoadResult result;
            result.error = error;
            return result;
        }
        return LoadText(text, filePath);
    }

    // Loads the table from its text; `source` names it in warnings and errors.
    MasterLoadResult LoadText(std::string_view text, std::string_view source) {
        masters.clear();
        T probe;
        MasterLoadResult result = master_detail::ParseTable(
            text, source, probe, [this]() -> MasterBase& { return masters.emplace_back(); });
        if (!result.ok) masters.clear();
        return result;
    }
};

// The committed art sources under assets/art/: plain text tables, one row per line,
// columns separated by spaces, '#' starts a comment. Every reading error names the
// file and the line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

class ArtRow {
public:
    ArtRow(std::string where, std::vector<std::string> cells)
        : where_(std::move(where)), cells_(std::move(cells)) {}
    size_t Size() const { return cells_.size(); }
    const std::string& Str(size_t i) const;
    int Int(size_t i) const;
    float Float(size_t i) const;
    std::uint32_t Colour(size_t i) const;      // RRGGBB in hex
    std::vector<int> IntList(size_t i) const;  // 0,5,3,4
    // The index of the cell's word in names.
    int Choice(size_t i, std::initializer_list<const char*> names) const;
    bool Has(const std::string& flag) const;                 // a bare word among the trailing cells
    int Option(const std::string& key, int fallback) const;  // key=value among the trailing cells
    [[noreturn]] void Fail(const std::string& what) const;

private:
    std::string where_;
    std::vector<std::string> cells_;
};

std::vector<ArtRow> ReadArtTable(const std::filesystem::path& file);

}  // namespace assetgen

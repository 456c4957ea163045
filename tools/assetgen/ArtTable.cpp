/*
 * Reads a text table into rows of words and converts a word only when a caller asks for it as a
 * number, colour, list or choice. The column getters fetch their cell through Str, which checks
 * the index, and bad input ends in Fail, which puts the row's file and line before the message. A
 * wrong cell is therefore reported when it is used, not when the table is read.
 */
#include "tools/assetgen/ArtTable.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace assetgen {

const std::string& ArtRow::Str(size_t i) const {
    // Indexes count from 0 and messages from 1: asking for cell 3 of a three-cell row reports that
    // 4 columns are needed.
    if (i >= cells_.size()) Fail("needs at least " + std::to_string(i + 1) + " columns");
    return cells_[i];
}

int ArtRow::Int(size_t i) const {
    const std::string& s = Str(i);
    try {
        size_t used = 0;
        int v = std::stoi(s, &used);
        // stoi stops at the first character it cannot use: "12px" gives 12 with used at 2 of 4,
        // and is refused. A number too large for int throws and ends in the same message.
        if (used == s.size()) return v;
    } catch (const std::exception&) {
    }
    Fail("column " + std::to_string(i + 1) + " '" + s + "' is not a whole number");
}

float ArtRow::Float(size_t i) const {
    const std::string& s = Str(i);
    try {
        size_t used = 0;
        float v = std::stof(s, &used);
        if (used == s.size()) return v;
    } catch (const std::exception&) {
    }
    Fail("column " + std::to_string(i + 1) + " '" + s + "' is not a number");
}

std::uint32_t ArtRow::Colour(size_t i) const {
    const std::string& s = Str(i);
    // Tested before the conversion, since stoul alone would also take signs, prefixes and other
    // lengths. "ff8000" gives 0xff8000.
    if (s.size() == 6 && s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
        return static_cast<std::uint32_t>(std::stoul(s, nullptr, 16));
    Fail("column " + std::to_string(i + 1) + " '" + s + "' is not a colour (RRGGBB)");
}

std::vector<int> ArtRow::IntList(size_t i) const {
    std::vector<int> out;
    std::stringstream ss(Str(i));
    // "0,,3" has an empty middle part, which stoi refuses; a comma at the very end adds no part.
    for (std::string part; std::getline(ss, part, ',');) {
        try {
            size_t used = 0;
            out.push_back(std::stoi(part, &used));
            // Joins the catch below, so a part like "5x" gets the same message as one with no
            // number. Fail throws, so the number already pushed is lost with the list.
            if (used != part.size()) throw std::invalid_argument(part);
        } catch (const std::exception&) {
            Fail("column " + std::to_string(i + 1) + " '" + Str(i) + "' is not a list like 0,5,3,4");
        }
    }
    if (out.empty()) Fail("column " + std::to_string(i + 1) + " is an empty list");
    return out;
}

int ArtRow::Choice(size_t i, std::initializer_list<const char*> names) const {
    int k = 0;
    std::string all;
    for (const char* n : names) {
        if (Str(i) == n) return k;
        // k counts the names passed so far, so it is the index of the next one, and also decides
        // whether a comma is due.
        all += (k++ ? ", " : "") + std::string(n);
    }
    Fail("column " + std::to_string(i + 1) + " '" + Str(i) + "' is not one of: " + all);
}

bool ArtRow::Has(const std::string& flag) const {
    for (const auto& c : cells_)
        if (c == flag) return true;
    return false;
}

int ArtRow::Option(const std::string& key, int fallback) const {
    // The first cell that starts with the key and "=" decides; later ones are not looked at.
    for (const auto& c : cells_)
        if (c.rfind(key + "=", 0) == 0) {
            try {
                return std::stoi(c.substr(key.size() + 1));
            } catch (const std::exception&) {
                Fail("'" + c + "' needs a whole number");
            }
        }
    return fallback;
}

void ArtRow::Fail(const std::string& what) const {
    throw std::runtime_error(where_ + ": " + what);
}

std::vector<ArtRow> ReadArtTable(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::vector<ArtRow> rows;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too, so the number matches the line in an editor.
        ++lineNo;
        // A '#' cuts the line even inside a word, so colours are written without one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::stringstream ss(line);
        std::vector<std::string> cells;
        // Any run of spaces or tabs separates two cells, so columns may be aligned freely and no
        // cell is empty.
        for (std::string c; ss >> c;) cells.push_back(c);
        if (!cells.empty())
            rows.emplace_back(file.filename().string() + " line " + std::to_string(lineNo), std::move(cells));
    }
    return rows;
}

}  // namespace assetgen

// The romanised names of the game are explained once, in the glossary of
// docs/architecture.md, and every class named with one says what it means in the first
// line of its comment ("// Akuse: accessory."), as do the kept misspellings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The first column of each table row under "## Glossary", split at ", ".
std::vector<std::string> GlossaryNames(const std::string& doc, bool misspellings) {
    // The leading newline makes the heading match only at the start of a line. Without the heading
    // the result is empty, which the test reports as a missing glossary.
    const auto start = doc.find("\n## Glossary");
    std::vector<std::string> names;
    if (start == std::string::npos) return names;
    std::istringstream in(doc.substr(start));
    std::string line;
    int table = -1;
    bool inTable = false;
    while (std::getline(in, line)) {
        const bool row = line.rfind("| ", 0) == 0;
        if (row && !inTable) ++table;
        inTable = row;
        if (!row || line.rfind("|---", 0) == 0 || line.rfind("| root", 0) == 0 ||
            line.rfind("| name", 0) == 0)
            continue;
        if ((table == 1) != misspellings) continue;
        // Takes the text between the opening bar and the next one: "| Foo, `Bar` | text" gives
        // "Foo, `Bar`", which the loop below splits into Foo and Bar without blanks or backquotes.
        std::string cell = line.substr(2, line.find(" |", 2) - 2);
        std::string name;
        std::istringstream cells(cell);
        while (std::getline(cells, name, ',')) {
            name.erase(0, name.find_first_not_of(" `"));
            name.erase(name.find_last_not_of(" `") + 1);
            names.push_back(name);
        }
    }
    return names;
}

TEST(Glossary, EachRootOnceAndEveryClassNamedWithOneSaysWhatItMeans) {
    std::ifstream docFile(fs::path(VORLANE_SOURCE_DIR) / "docs" / "architecture.md");
    std::stringstream doc;
    doc << docFile.rdbuf();
    const std::vector<std::string> roots = GlossaryNames(doc.str(), false);
    const std::vector<std::string> kept = GlossaryNames(doc.str(), true);
    // Empty lists would let the loops below pass without checking anything. An unreadable document
    // ends here too, as its text is then empty.
    ASSERT_FALSE(roots.empty()) << "no glossary of roots in docs/architecture.md";
    ASSERT_FALSE(kept.empty()) << "no table of kept misspellings in docs/architecture.md";
    std::map<std::string, int> seen;
    for (const std::string& r : roots) EXPECT_EQ(++seen[r], 1) << r << " is explained twice";

    // The whole line must match and hold no semicolon, so forward declarations are passed over.
    // Indented nested types count; an enum class does not, because the line must begin with class
    // or struct.
    const std::regex declaration(R"(^\s*(class|struct)\s+([A-Z]\w*)\b[^;]*$)");
    // Cuts a name at its capitals: AkuseMasterTable gives Akuse, Master and Table. A capital with
    // no small letter after it is skipped.
    const std::regex word(R"([A-Z][a-z]+)");
    std::string missing;
    int named = 0;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(VORLANE_SOURCE_DIR) / "game")) {
        if (!e.is_regular_file() || e.path().extension() != ".h") continue;
        std::ifstream in(e.path());
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::smatch m;
            if (!std::regex_match(lines[i], m, declaration)) continue;
            const std::string name = m[2].str();
            // What the first comment line must begin with, or say.
            std::vector<std::string> needs;
            // A kept misspelling must equal the whole class name, whereas a root needs to match
            // just one word of it.
            for (const std::string& k : kept)
                if (k == name) needs.push_back(name + ":");
            for (auto w = std::sregex_iterator(name.begin(), name.end(), word); w != std::sregex_iterator();
                 ++w)
                for (const std::string& r : roots)
                    if (w->str() == r) needs.push_back(r + ":");
            if (needs.empty()) continue;
            ++named;
            // Climbs to the top of the unbroken block of // lines above the declaration. The
            // blank-line test must come first, since compare would throw on the position npos.
            std::size_t first = i;
            while (first > 0 && lines[first - 1].find_first_not_of(' ') != std::string::npos &&
                   lines[first - 1].compare(lines[first - 1].find_first_not_of(' '), 2, "//") == 0)
                --first;
            // With no comment directly above, this is empty and every need is reported.
            const std::string comment = first < i ? lines[first] : std::string();
            // Each explanation may open the comment or follow "; " or ". ", so a name with two
            // roots can explain both on one line.
            for (const std::string& n : needs)
                if (comment.find("// " + n) == std::string::npos &&
                    comment.find("; " + n) == std::string::npos &&
                    comment.find(". " + n) == std::string::npos)
                    missing += fs::relative(e.path(), VORLANE_SOURCE_DIR).generic_string() + ": " + name +
                               " (first comment line: \"" + comment + "\") lacks \"" + n + "\"\n";
        }
    }
    // Guards against a pattern or folder that matches no class, which would leave nothing missing
    // and look like success.
    EXPECT_GT(named, 0);
    EXPECT_TRUE(missing.empty()) << missing;
}

}  // namespace

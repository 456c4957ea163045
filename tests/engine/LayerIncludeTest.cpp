#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

// Only engine/sdl/ may include SDL, its satellites or Box2D: every other source of the
// game reaches the platform through engine/.
TEST(Layers, NoSdlOrBox2dIncludeOutsideEngineSdl) {
    namespace fs = std::filesystem;
    const fs::path root = VORLANE_SOURCE_DIR;
    const std::regex include(R"(^\s*#\s*include\s*[<"]\s*(SDL2?/|SDL[_.]|SDL\.h|box2d/|Box2D/))");
    std::vector<std::string> offenders;
    for (const char* top : {"engine", "game", "app", "backend", "server", "tools", "tests", "bench"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            if (!e.is_regular_file()) continue;
            const std::string ext = e.path().extension().string();
            if (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".cc") continue;
            const std::string rel = fs::relative(e.path(), root).generic_string();
            if (rel.rfind("engine/sdl/", 0) == 0) continue;
            std::ifstream in(e.path());
            std::string line;
            int n = 0;
            while (std::getline(in, line)) {
                ++n;
                if (std::regex_search(line, include))
                    offenders.push_back(rel + ":" + std::to_string(n) + ": " + line);
            }
        }
    }
    std::string all;
    for (const auto& o : offenders) all += o + "\n";
    EXPECT_TRUE(offenders.empty()) << all;
}

// The house as the code draws it: each folder of sources includes only the folders in its
// row, and each of those it does include (the rows are the real graph, not a chain: an
// edge nothing uses is not kept open for later). engine/ knows no game and no SDL;
// engine/sdl/ is the platform under it; the game's layers follow from the shell up; app/
// composes them; the tools sit on what they use. A new folder adds its row, a new include
// across folders adds its pair here, on purpose, and an include that is dropped takes its
// pair with it.
TEST(Layers, EachFolderIncludesExactlyTheFoldersOfItsRow) {
    namespace fs = std::filesystem;
    struct Row {
        const char* folder;
        std::set<std::string> includes;
    };
    const std::vector<Row> table = {
        {"engine", {}},
        {"engine/sdl", {"engine"}},
        {"backend", {}},
        {"server", {"backend"}},
        {"game/shell", {"engine"}},
        {"game/publisher", {"game/shell", "engine"}},
        {"game/field", {"game/shell", "engine"}},
        {"game/battle", {"game/field", "game/publisher", "game/shell", "engine"}},
        {"game/building", {"game/field", "game/publisher", "game/shell", "engine"}},
        {"game/afterlife",
         {"game/building", "game/battle", "game/field", "game/publisher", "game/shell", "engine", "backend"}},
        {"app",
         {"game/afterlife", "game/building", "game/battle", "game/field", "game/publisher", "game/shell",
          "engine/sdl", "engine"}},
        {"tools/assetgen", {}},
        {"tools/sim", {"app", "game/battle", "game/field", "game/shell", "engine"}},
    };
    const fs::path root = VORLANE_SOURCE_DIR;
    const std::regex include(R"(^\s*#\s*include\s*"((engine|backend|server|app|tools|tests|game)/[^"]*)\")");
    // The folder a source or an included path belongs to.
    const auto folderOf = [](const std::string& path) {
        const auto slash = path.find('/');
        const std::string top = path.substr(0, slash);
        if (top != "game" && top != "tools" && top != "engine") return top;
        const auto next = path.find('/', slash + 1);
        if (next == std::string::npos) return top;  // engine/Widget.h
        const std::string sub = path.substr(0, next);
        return top == "engine" && sub != "engine/sdl" ? top : sub;
    };
    std::map<std::string, std::set<std::string>> used;
    for (const char* top : {"engine", "backend", "server", "game", "app", "tools"}) {
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            if (!e.is_regular_file()) continue;
            const std::string ext = e.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            const std::string rel = fs::relative(e.path(), root).generic_string();
            const std::string from = folderOf(rel);
            used[from];
            std::ifstream in(e.path());
            std::string line;
            while (std::getline(in, line)) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const std::string to = folderOf(m[1].str());
                if (to != from) used[from].insert(to);
            }
        }
    }
    std::string wrong;
    for (const auto& [from, targets] : used) {
        const auto row =
            std::find_if(table.begin(), table.end(), [&](const Row& r) { return r.folder == from; });
        if (row == table.end()) {
            wrong += from + ": no row in the table\n";
            continue;
        }
        for (const std::string& to : targets)
            if (!row->includes.count(to))
                wrong += from + " includes " + to + ", which its row does not allow\n";
        for (const std::string& to : row->includes)
            if (!targets.count(to)) wrong += from + " no longer includes " + to + ": drop it from its row\n";
    }
    for (const Row& r : table)
        if (!used.count(r.folder)) wrong += std::string(r.folder) + ": a row for a folder without sources\n";
    EXPECT_TRUE(wrong.empty()) << wrong;
}

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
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

// Each layer includes only itself and the layers it builds on (its CMake target links only
// those, so an include of a higher layer would also fail to link): engine below everything,
// then the game's layers from the shell up. The table is the rule; a new layer adds its row.
TEST(Layers, EachLayerIncludesOnlyTheLayersItBuildsOn) {
    namespace fs = std::filesystem;
    struct Row {
        const char* folder;
        std::vector<std::string> mayInclude;
    };
    const std::vector<Row> table = {
        {"engine", {"engine"}},
        {"backend", {"backend"}},
        {"server", {"server", "backend"}},
        {"game/shell", {"game/shell", "engine"}},
        {"game/publisher", {"game/publisher", "game/shell", "engine"}},
        {"game/field", {"game/field", "game/publisher", "game/shell", "engine"}},
        {"game/battle", {"game/battle", "game/field", "game/publisher", "game/shell", "engine"}},
        {"game/building",
         {"game/building", "game/battle", "game/field", "game/publisher", "game/shell", "engine"}},
        {"game/afterlife",
         {"game/afterlife", "game/building", "game/battle", "game/field", "game/publisher", "game/shell",
          "engine", "backend"}},
    };
    const fs::path root = VORLANE_SOURCE_DIR;
    const std::regex include(
        R"(^\s*#\s*include\s*"((engine|backend|server|app|tools|tests|game/[a-z]+)/[^"]*)\")");
    std::string offenders;
    for (const Row& row : table) {
        for (const auto& e : fs::directory_iterator(root / row.folder)) {
            if (!e.is_regular_file()) continue;
            const std::string ext = e.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            std::ifstream in(e.path());
            std::string line;
            int n = 0;
            while (std::getline(in, line)) {
                ++n;
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const std::string target = m[2].str();
                bool allowed = false;
                for (const std::string& ok : row.mayInclude) allowed = allowed || target == ok;
                // engine/ may include engine/ but not engine/sdl/ from its core headers and sources.
                if (allowed && target == "engine" && m[1].str().rfind("engine/sdl/", 0) == 0) allowed = false;
                if (!allowed)
                    offenders += fs::relative(e.path(), root).generic_string() + ":" + std::to_string(n) +
                                 ": " + line + "\n";
            }
        }
    }
    EXPECT_TRUE(offenders.empty()) << offenders;
}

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

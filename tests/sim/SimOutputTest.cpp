#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// `vorlane-sim --json`: what it writes to standard output is one JSON document and
// nothing else, also when the battles run on the headless game's panel (whose backend
// logs as it opens).
TEST(SimOutput, JsonAloneOnStandardOutput) {
    for (const char* mode : {"", " --panel"}) {
        SCOPED_TRACE(mode);
        const std::string cmd = std::string(VORLANE_BINARY_DIR) + "/tools/sim/vorlane-sim --json --lives 1" +
                                mode + " 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        const int status = pclose(p);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        const nlohmann::json doc = nlohmann::json::parse(out, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << out.substr(0, 200);
        EXPECT_EQ(doc["lives"].size(), 1u);
    }
}

}  // namespace

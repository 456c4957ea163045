// vorlane-assetgen: draws every picture and synthesises every sound of the game.
//   vorlane-assetgen --out build/assets [--art assets/art] [--sheets docs/contact-sheets] [--threads N]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/assetgen/Generator.h"

// Exit codes tell the caller what went wrong: 2 for a bad command line, 1 for an exception thrown
// by Generate, 0 for success.
int main(int argc, char** argv) {
    assetgen::GenerateOptions opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current option. It captures the loop's own i by reference
        // and advances it, so the loop doesn't read the value as an option next; with nothing left
        // it ends the program with code 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vorlane-assetgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out")
            opt.out = value();
        else if (a == "--sheets")
            opt.sheets = value();
        else if (a == "--art")
            opt.art = value();
        else if (a == "--threads")
            opt.threads = std::stoi(value());
        else {
            std::fprintf(stderr,
                         "usage: vorlane-assetgen --out DIR [--art DIR] [--sheets DIR] [--threads N]\n");
            return 2;
        }
    }
    // Only --out is required; the other options keep the defaults of GenerateOptions.
    if (opt.out.empty()) {
        std::fprintf(stderr, "usage: vorlane-assetgen --out DIR [--art DIR] [--sheets DIR] [--threads N]\n");
        return 2;
    }
    try {
        // A steady clock keeps the elapsed time right even if the system time changes during the
        // run.
        auto t0 = std::chrono::steady_clock::now();
        auto r = assetgen::Generate(opt);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("vorlane-assetgen: %zu resources, %zu contact sheets in %.2f s\n", r.manifest.size(),
                    r.sheets.size(), s);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorlane-assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}

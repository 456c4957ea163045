// Runs every maker into one output folder and writes the manifest and, when asked,
// the contact sheets.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

struct GenerateOptions {
    std::filesystem::path out;     // the generated assets root (…/assets)
    std::filesystem::path art;     // the committed art tables; empty = the repository's assets/art
    std::filesystem::path sheets;  // where the contact sheets go; empty = none
    int threads = 0;               // 0 = one per hardware thread
};

struct GenerateResult {
    std::vector<std::string> manifest;  // resource paths, sorted
    std::vector<std::string> sheets;    // contact sheet files written
};

GenerateResult Generate(const GenerateOptions& options);

}  // namespace assetgen

// Where the generators put what they make: files under the output folder, the
// manifest of resource paths, and the pictures each contact sheet shows.
// Safe to call from several threads at once.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

using FrameRect = std::array<int, 4>;  // x, y, w, h in pixels

// Frames of a sheet laid out in a grid, row by row.
std::vector<FrameRect> GridFrames(int cols, int rows, int fw, int fh);

struct SheetEntry {
    int order = 0;      // position on the sheet (ties broken by label)
    std::string label;  // printed under the picture
    Canvas picture;     // already at the scale the sheet shows
};

class AssetStore {
public:
    explicit AssetStore(std::filesystem::path root);

    // Writes P.png and, when frames are given or ppu/pivot differ from the defaults,
    // the sidecar P.json; records P in the manifest.
    void Picture(const std::string& path, const Canvas& c, const std::vector<FrameRect>& frames = {},
                 int ppu = 32, std::array<float, 2> pivot = {0.5f, 0.5f});
    // A file that is not a picture resource of its own (a tileset description).
    void File(const std::string& relPath, const std::string& bytes);
    // Writes P.wav and records P in the manifest.
    void Sound(const std::string& path, const std::vector<float>& samples);

    void AddToSheet(const std::string& group, int order, const std::string& label, const Canvas& picture);

    std::vector<std::string> Manifest() const;  // sorted
    std::map<std::string, std::vector<SheetEntry>> TakeSheets();
    const std::filesystem::path& Root() const { return root_; }

private:
    void Write(const std::string& relPath, const std::string& bytes);

    std::filesystem::path root_;
    mutable std::mutex mu_;
    std::vector<std::string> manifest_;
    std::map<std::string, std::vector<SheetEntry>> sheets_;
};

}  // namespace assetgen

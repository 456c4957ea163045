/*
 * Encodes and writes assets below the root, and collects their paths and the contact sheet
 * pictures in memory. The mutex guards only those two collections: files are written outside it so
 * that threads need not wait for each other, which relies on each path being written by one thread
 * at a time. A path enters the manifest after its files are written. Both collections are sorted
 * when read, so the order in which threads finish does not show.
 */
#include "tools/assetgen/AssetStore.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "tools/assetgen/Png.h"
#include "tools/assetgen/Wav.h"

namespace assetgen {

// GridFrames(2, 2, 16, 24) starts its frames at (0, 0), (16, 0), (0, 24) and (16, 24), so a
// frame's index is row * cols + column.
std::vector<FrameRect> GridFrames(int cols, int rows, int fw, int fh) {
    std::vector<FrameRect> f;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) f.push_back({c * fw, r * fh, fw, fh});
    return f;
}

AssetStore::AssetStore(std::filesystem::path root) : root_(std::move(root)) {}

void AssetStore::Write(const std::string& relPath, const std::string& bytes) {
    auto p = root_ / relPath;
    std::filesystem::create_directories(p.parent_path());
    // Leave an identical file alone so that its time stamp keeps meaning "changed".
    {
        // The inner scope closes this stream before the same file is opened for writing.
        std::ifstream in(p, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return;
        }
    }
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

void AssetStore::Picture(const std::string& path, const Canvas& c, const std::vector<FrameRect>& frames,
                         int ppu, std::array<float, 2> pivot) {
    Write(path + ".png", EncodePng(c));
    // These numbers repeat the defaults in the declaration and must change with them. 0.5 is exact
    // in a float, so a plain comparison is enough.
    if (!frames.empty() || ppu != 32 || pivot[0] != 0.5f || pivot[1] != 0.5f) {
        std::string j = "{\"ppu\": " + std::to_string(ppu) + ", \"frames\": [";
        for (size_t i = 0; i < frames.size(); ++i) {
            const auto& f = frames[i];
            // The separator goes before every frame but the first, as JSON allows no trailing
            // comma: [0, 0, 16, 24], [16, 0, 16, 24].
            j += (i ? ", [" : "[") + std::to_string(f[0]) + ", " + std::to_string(f[1]) + ", " +
                 std::to_string(f[2]) + ", " + std::to_string(f[3]) + "]";
        }
        char piv[64];
        // Two decimals are kept, so a finer pivot is rounded to hundredths.
        std::snprintf(piv, sizeof piv, "%.2f, %.2f", pivot[0], pivot[1]);
        j += std::string("], \"pivot\": [") + piv + "]}\n";
        Write(path + ".json", j);
    }
    std::lock_guard lock(mu_);
    manifest_.push_back(path);
}

void AssetStore::File(const std::string& relPath, const std::string& bytes) {
    Write(relPath, bytes);
}

void AssetStore::Sound(const std::string& path, const std::vector<float>& samples) {
    Write(path + ".wav", EncodeWav(samples));
    std::lock_guard lock(mu_);
    manifest_.push_back(path);
}

void AssetStore::AddToSheet(const std::string& group, int order, const std::string& label,
                            const Canvas& picture) {
    std::lock_guard lock(mu_);
    sheets_[group].push_back({order, label, picture});
}

std::vector<std::string> AssetStore::Manifest() const {
    std::lock_guard lock(mu_);
    // The copy is sorted; the stored list stays in order of arrival, and a path recorded twice
    // appears twice.
    auto m = manifest_;
    std::sort(m.begin(), m.end());
    return m;
}

std::map<std::string, std::vector<SheetEntry>> AssetStore::TakeSheets() {
    std::lock_guard lock(mu_);
    auto s = std::move(sheets_);
    // A moved-from map has no promised content, so it is emptied explicitly. A second call then
    // returns only what was added since.
    sheets_.clear();
    for (auto& [g, v] : s)
        std::sort(v.begin(), v.end(), [](const SheetEntry& a, const SheetEntry& b) {
            // Entries (1, B), (0, Z), (1, A) come out as Z, A, B. Without the label, equal orders
            // could come out differently from run to run.
            return a.order != b.order ? a.order < b.order : a.label < b.label;
        });
    return s;
}

}  // namespace assetgen

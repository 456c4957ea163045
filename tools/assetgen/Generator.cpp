/*
 * Runs the asset makers as tasks on a pool of threads, then writes the manifest and, if asked, one
 * labelled contact sheet for each group. All tasks fill the same AssetStore, which is read back
 * only after every thread has been joined. An exception from a task is passed on to the caller at
 * that point, before the manifest is touched.
 */
#include "tools/assetgen/Generator.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <functional>
#include <thread>

#include "tools/assetgen/Groups.h"
#include "tools/assetgen/PixelFont.h"
#include "tools/assetgen/Png.h"

namespace assetgen {

namespace {

// Measuring and drawing a label must agree on this scale, or neighbouring labels could overlap.
int LabelScale(const SheetEntry& e) {
    return e.picture.W() >= 128 ? 2 : 1;
}

// Lays the entries out in rows, left to right, each with its label underneath.
Canvas ComposeSheet(const std::string& title, const std::vector<SheetEntry>& entries) {
    int widest = 0;
    for (const auto& e : entries) widest = std::max(widest, e.picture.W());
    // Aims at about eight of the widest pictures in a row: a widest of 232 gives 1936, while 16
    // gives 208 and is raised to 640.
    const int width = std::clamp(widest * 8 + 80, 640, 2400);
    const int pad = 8, labelH = 14, titleH = 22;
    struct Place {
        int x, y;
    };
    // Positions run parallel to entries by index. They are worked out first because the canvas
    // needs its height before anything can be drawn.
    std::vector<Place> at;
    int x = pad, y = titleH + pad, rowH = 0;
    for (const auto& e : entries) {
        int w = std::max(e.picture.W(), SmallTextWidth(e.label, LabelScale(e)));
        // The x > pad test keeps an entry too wide for the sheet from leaving an empty row above
        // it. The row's height must be added to y before it is reset.
        if (x + w + pad > width && x > pad) x = pad, y += rowH + labelH + pad, rowH = 0;
        at.push_back({x, y});
        x += w + pad;
        rowH = std::max(rowH, e.picture.H());
    }
    // Rows are added to y only on a wrap, so the last one is added here.
    const int height = y + rowH + labelH + pad;
    Canvas sheet(width, height, Hex(0x2a2d3a));
    DrawSmallText(sheet, pad, 6, title, Hex(0xf2e8c8), 2);
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        // A slightly lighter cell shows where a picture's transparent edges lie.
        sheet.Rect(at[i].x, at[i].y, e.picture.W(), e.picture.H(), Hex(0x3a3e4e));
        sheet.Composite(e.picture, at[i].x, at[i].y);
        DrawSmallText(sheet, at[i].x, at[i].y + e.picture.H() + 2, e.label, Hex(0xc8c8d8), LabelScale(e));
    }
    return sheet;
}

}  // namespace

GenerateResult Generate(const GenerateOptions& options) {
    AssetStore store(options.out);
    const std::filesystem::path art =
        options.art.empty() ? std::filesystem::path(VORLANE_ART_DIR) : options.art;
    // Tasks keep references to store and art, so both must outlive the pool; loop counters are
    // copied because they change.
    std::vector<std::function<void()>> tasks;
    // Longest tasks first so that the pool finishes together.
    for (int t = 0; t < kMusicCount; ++t) tasks.push_back([&store, &art, t] { MakeMusic(store, art, t); });
    // The last range may run past the count; MakeEnemies and MakeBosses stop there themselves.
    for (int i = 0; i < kEnemyCount; i += 20) tasks.push_back([&store, i] { MakeEnemies(store, i, i + 20); });
    for (int i = 0; i < kBossCount; i += 10) tasks.push_back([&store, i] { MakeBosses(store, i, i + 10); });
    tasks.push_back([&store, &art] { MakeHeroines(store, art); });
    tasks.push_back([&store, &art] { MakeCharacters(store, art); });
    for (int k = 0; k < 3; ++k) tasks.push_back([&store, &art, k] { MakeItems(store, art, k); });
    tasks.push_back([&store] { MakeItemExtras(store); });
    tasks.push_back([&store, &art] { MakeTiles(store, art); });
    tasks.push_back([&store, &art] { MakeBackdrops(store, art); });
    tasks.push_back([&store] { MakeFieldObjects(store); });
    tasks.push_back([&store] { MakeInterface(store); });
    tasks.push_back([&store] { MakeEffectPictures(store); });
    tasks.push_back([&store] { MakeSoundEffects(store); });

    int threads =
        options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the number is unknown, so the lower bound guarantees
    // a worker.
    threads = std::clamp(threads, 1, 16);
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failMu;
    auto worker = [&] {
        // The atomic increment hands each index to exactly one worker, so the task list needs no
        // lock as long as it stays unchanged.
        for (size_t i; (i = next++) < tasks.size();) {
            try {
                tasks[i]();
            } catch (...) {
                std::lock_guard lock(failMu);
                // Only the first failure is kept, and the remaining tasks still run.
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    // Leaving here keeps the old manifest and its time stamp after a failed run.
    if (failure) std::rethrow_exception(failure);

    GenerateResult result;
    result.manifest = store.Manifest();
    std::string text;
    for (const auto& m : result.manifest) text += m + "\n";
    // Written every run (unlike the other files) so that its time stamp tells the build
    // when the generator last ran.
    {
        std::filesystem::create_directories(options.out);
        std::ofstream out(options.out / "manifest.txt", std::ios::binary | std::ios::trunc);
        out << text;
    }

    auto sheets = store.TakeSheets();
    if (!options.sheets.empty()) {
        std::filesystem::create_directories(options.sheets);
        for (const auto& [group, entries] : sheets) {
            auto path = options.sheets / (group + ".png");
            std::string bytes = EncodePng(ComposeSheet(group, entries));
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            // PNG data contains zero bytes, so it is written by length.
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            result.sheets.push_back(path.string());
        }
    }
    return result;
}

}  // namespace assetgen

// The generated pictures and sounds: the same bytes on every run, every name the game
// and the maps ask for, well-formed files, and one common loudness.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/ItemArt.h"
#include "tools/assetgen/Synth.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Condenses a file into 64 bits that depend on the order of its bytes; overflow wraps, as unsigned
// arithmetic defines. The values are compared only with others from the same run and are stored
// nowhere.
std::uint64_t Fnv(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Keys are paths relative to root, so trees under different directories can be compared entry by
// entry.
std::map<std::string, std::uint64_t> HashTree(const fs::path& root) {
    std::map<std::string, std::uint64_t> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[fs::relative(e.path(), root).string()] = Fnv(ReadFile(e.path()));
    return out;
}

// The process id keeps test processes that run at the same time apart; the removal clears
// leftovers of an earlier one with the same id. The directory is not created here.
fs::path FreshDir(const std::string& name) {
    auto p = fs::temp_directory_path() / ("vorlane_assets_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    return p;
}

// What the build generated (the build step runs the generator before these tests).
fs::path Assets() {
    return fs::path(VORLANE_GENERATED_ASSETS);
}
fs::path Sheets() {
    return fs::path(VORLANE_BINARY_DIR) / "contact-sheets";
}

// What ReadPng learnt. ok covers the signature, the CRCs and the inflated size; rgba is filled
// after that and stops at a row with another filter, so code that reads pixels has to look at rgba
// as well.
struct Png {
    int w = 0, h = 0;
    bool ok = false;
    std::vector<unsigned char> rgba;  // unfiltered, row by row (filters none and sub)
    std::array<int, 3> At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

// Each char goes through uint8_t first, because a negative char would otherwise fill the upper
// bits with ones. The bytes 00 00 00 60 give 96. Four bytes from `at` on must exist.
std::uint32_t Be32(const std::string& s, size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}

// Walks the chunks, checks every CRC and inflates the image data to its exact size.
Png ReadPng(const fs::path& p) {
    Png png;
    std::string s = ReadFile(p);
    if (s.size() < 8 || s.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) return png;
    std::string idat;
    for (size_t at = 8; at + 12 <= s.size();) {
        // A chunk is a 4-byte length, a 4-byte type, len bytes of data and a 4-byte CRC, hence the
        // 12 extra bytes. The length is checked against the file before the CRC is read, since
        // that lies past the data.
        std::uint32_t len = Be32(s, at);
        std::string type = s.substr(at + 4, 4);
        if (at + 12 + len > s.size()) return png;
        // The CRC covers type and data but not the length field, so it starts at + 4 and runs over
        // len + 4 bytes.
        std::uint32_t crc =
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data() + at + 4), len + 4));
        if (crc != Be32(s, at + 8 + len)) return png;
        if (type == "IHDR")
            png.w = static_cast<int>(Be32(s, at + 8)), png.h = static_cast<int>(Be32(s, at + 12));
        if (type == "IDAT") idat += s.substr(at + 8, len);
        if (type == "IEND") break;
        at += 12 + len;
    }
    // Eight-bit RGBA: a filter byte and 4 bytes per pixel in each row. One spare byte makes
    // surplus data visible: a 32 x 32 picture needs 32 * 129 = 4128 bytes, the buffer holds 4129,
    // and a longer stream either fills the spare byte or does not fit.
    std::vector<unsigned char> raw(static_cast<size_t>(png.h) * (1 + 4 * png.w) + 1);
    uLongf rawLen = static_cast<uLongf>(raw.size());
    int rc = uncompress(raw.data(), &rawLen, reinterpret_cast<const Bytef*>(idat.data()),
                        static_cast<uLong>(idat.size()));
    png.ok = rc == Z_OK && rawLen == raw.size() - 1;
    if (!png.ok) return png;
    const size_t stride = 1 + 4 * static_cast<size_t>(png.w);
    for (int y = 0; y < png.h; ++y) {
        const unsigned char* row = raw.data() + y * stride;
        if (row[0] > 1) return png;  // a filter these tests do not undo
        // Filter 1 stores the difference to the same channel of the pixel on the left, which is 4
        // bytes back in rgba; the first pixel of a row has none and is taken as it is. The cast
        // wraps the sum at 256, so 250 + 10 becomes 4.
        for (size_t i = 0; i < 4 * static_cast<size_t>(png.w); ++i)
            png.rgba.push_back(static_cast<unsigned char>(
                row[1 + i] + (row[0] == 1 && i >= 4 ? png.rgba[png.rgba.size() - 4] : 0)));
    }
    return png;
}

struct Wav {
    int rate = 0, channels = 0, bits = 0;
    std::vector<float> samples;
};

Wav ReadWav(const fs::path& p) {
    Wav w;
    std::string s = ReadFile(p);
    // Little-endian, unlike the PNG numbers: 44 ac 00 00 gives 0xac44, which is 44100.
    auto le = [&](size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v |= std::uint32_t(std::uint8_t(s[at + i])) << (8 * i);
        return v;
    };
    if (s.size() < 44 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) return w;
    for (size_t at = 12; at + 8 <= s.size();) {
        std::string id = s.substr(at, 4);
        std::uint32_t len = le(at + 4, 4);
        // Offsets count from the start of the chunk: 8 bytes of id and length and 2 of format tag
        // come before the channel count; the rate follows at 12 and the bits per sample at 22.
        if (id == "fmt ")
            w.channels = static_cast<int>(le(at + 10, 2)), w.rate = static_cast<int>(le(at + 12, 4)),
            w.bits = static_cast<int>(le(at + 22, 2));
        // Decodes 16-bit samples whatever bits says, so a caller has to check bits. int16_t
        // restores the sign, and the division maps to -1 up to just below 1: the bytes 00 c0 give
        // -16384 and so -0.5.
        if (id == "data")
            for (size_t i = 0; i + 1 < len && at + 8 + i + 1 < s.size(); i += 2)
                w.samples.push_back(static_cast<std::int16_t>(le(at + 8 + i, 2)) / 32768.0f);
        at += 8 + len;
    }
    return w;
}

// Mean square in decibels, with 0 for a constant 1.0: samples of 0.1 give 0.01 and so -20. The
// 1e-20 keeps the logarithm finite for silence, which comes out as -200, and max avoids a division
// by zero for an empty list.
double RmsDb(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return 10 * std::log10(sum / std::max<size_t>(1, s.size()) + 1e-20);
}

std::vector<std::string> Range(const std::string& prefix, int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(prefix + std::to_string(i));
    return v;
}

}  // namespace

TEST(AssetGenerator, ASecondRunWritesIdenticalBytes) {
    // Another process, another thread count, another day: not a single byte may change.
    auto again = FreshDir("again");
    assetgen::GenerateOptions options;
    options.out = again / "assets";
    options.threads = 2;
    assetgen::Generate(options);
    auto fresh = HashTree(again / "assets");
    // Without a lower bound an empty output would pass, because the loop below would have nothing
    // to compare.
    EXPECT_GT(fresh.size(), 500u);
    for (const auto& [file, hash] : fresh) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(fs::exists(Assets() / file));
        EXPECT_EQ(hash, Fnv(ReadFile(Assets() / file)));
    }
    // The manifest (compared above) names the same resources in both runs.
    fs::remove_all(again);
}

TEST(AssetGenerator, EveryContractNameExistsAndIsWellFormed) {
    // One resource name to a line, without extension. Pictures and sounds are looked up here, and
    // at the end of the test each listed name must have a file.
    std::set<std::string> manifest;
    {
        std::ifstream in(Assets() / "manifest.txt");
        for (std::string line; std::getline(in, line);) manifest.insert(line);
    }
    struct Group {
        std::vector<std::string> names;
        int w, h;  // expected size; 0 = square of at most 250
    };
    std::vector<Group> groups = {
        {Range("Hero/", 16), 96, 128},
        {Range("Hero/face", 16), 64, 64},
        {Range("NPC/", 8), 96, 128},
        {Range("Enemy/", 120), 0, 0},
        {Range("Boss/", 30), 0, 0},
        {Range("Buki/", 100), 32, 32},
        {Range("Bougu/", 100), 32, 32},
        {Range("Akuse/", 100), 32, 32},
        {{"hatena"}, 32, 32},
        {{"UI/star1", "UI/star2", "UI/star3", "UI/star4", "UI/star5"}, 40, 40},
        {{"HomeKaidan"}, 32, 32},
        {{"tiles/town", "tiles/dungeon1", "tiles/dungeon2", "tiles/dungeon3", "tiles/dungeon4",
          "tiles/uramen", "tiles/tengoku"},
         256,
         192},
        // One battle backdrop per tileset theme, as wide as the canvas and as tall as the
        // battle's upper area; the title's key art fills the canvas.
        {{"Battle/town", "Battle/dungeon1", "Battle/dungeon2", "Battle/dungeon3", "Battle/dungeon4",
          "Battle/dungeon5", "Battle/uramen", "Battle/tengoku"},
         540,
         640},
        {{"UI/title_art"}, 540, 960},
        {{"UI/panel_frame"}, 64, 64},
        {{"UI/slot_empty", "UI/slot_selected"}, 40, 40},
    };
    for (const auto& g : groups) {
        // Hashes of whole files: two equal pictures fall together in the set and leave it smaller
        // than the list of names.
        std::set<std::uint64_t> looks;
        for (const auto& name : g.names) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(manifest.count(name));
            Png png = ReadPng(Assets() / (name + ".png"));
            ASSERT_TRUE(png.ok);
            if (g.w) {
                EXPECT_EQ(png.w, g.w);
                EXPECT_EQ(png.h, g.h);
            } else {
                // Enemies and bosses have no single size, but must be square with a side from 128
                // to 250.
                EXPECT_EQ(png.w, png.h);
                EXPECT_LE(png.w, 250);
                EXPECT_GE(png.w, 128);
            }
            looks.insert(Fnv(ReadFile(Assets() / (name + ".png"))));
        }
        EXPECT_EQ(looks.size(), g.names.size())
            << "two pictures of " << g.names[0] << "'s group are identical";
    }
    for (const auto& name : Range("Sound/bgm/", 12)) EXPECT_TRUE(manifest.count(name)) << name;
    for (const auto& name : Range("Sound/se/", 19)) EXPECT_TRUE(manifest.count(name)) << name;
    for (const auto& name : manifest)
        EXPECT_TRUE(fs::exists(Assets() / (name + ".png")) || fs::exists(Assets() / (name + ".wav"))) << name;
}

TEST(AssetGenerator, CharacterSheetsListTwelveFramesInTheirPicture) {
    for (const std::string name : {"Hero/0", "Hero/15", "NPC/7"}) {
        SCOPED_TRACE(name);
        auto j = nlohmann::json::parse(ReadFile(Assets() / (name + ".json")));
        // Three columns by four rows of 32 x 32 frames in the 96 x 128 sheet, counted row by row
        // from 0: frame 4 is row 1, column 1, so x 32 and y 32; frame 11 is row 3, column 2, so x
        // 64 and y 96.
        ASSERT_EQ(j["frames"].size(), 12u);
        EXPECT_EQ(j["frames"][4], nlohmann::json({32, 32, 32, 32}));  // left, standing
        EXPECT_EQ(j["frames"][11], nlohmann::json({64, 96, 32, 32}));
        EXPECT_EQ(j["ppu"], 32);
    }
}

TEST(AssetGenerator, TilesetsMarkWallsSolidAndPointAtTheirPicture) {
    for (const std::string theme : {"town", "dungeon1", "dungeon4", "uramen", "tengoku"}) {
        SCOPED_TRACE(theme);
        auto j = nlohmann::json::parse(ReadFile(Assets() / "tiles" / (theme + ".json")));
        EXPECT_EQ(j["image"], theme + ".png");
        EXPECT_EQ(j["tilewidth"], 32);
        // The division gives the number of rows: 192 / 32 = 6, and with 8 columns of 32 across 256
        // pixels that makes 48 tiles.
        EXPECT_EQ(j["tilecount"], j["columns"].get<int>() * (j["imageheight"].get<int>() / 32));
        std::map<int, std::pair<std::string, bool>> tiles;
        for (const auto& t : j["tiles"]) {
            std::string purpose;
            bool solid = false;
            // Properties are found by name, so their order does not matter; a missing one leaves
            // purpose empty or solid false.
            for (const auto& p : t["properties"]) {
                if (p["name"] == "purpose") purpose = p["value"];
                if (p["name"] == "solid") solid = p["value"];
            }
            tiles[t["id"]] = {purpose, solid};
        }
        // These ids mean the same in the five themes checked here. An id the file lacks is added
        // by operator[] as an empty, non-solid entry, which then fails its comparison.
        EXPECT_EQ(tiles[0], std::make_pair(std::string("floor"), false));
        EXPECT_EQ(tiles[8], std::make_pair(std::string("wall"), true));
        EXPECT_EQ(tiles[10], std::make_pair(std::string("wall_top"), true));
        EXPECT_EQ(tiles[20], std::make_pair(std::string("stairs_down"), false));
        EXPECT_EQ(tiles[32], std::make_pair(std::string("roof"), true));
        EXPECT_EQ(tiles[36], std::make_pair(std::string("house_door"), true));
        EXPECT_EQ(tiles[41], std::make_pair(std::string("cloud_floor"), false));
        // A repeated id overwrites its earlier entry in the loop above, so the map comes out
        // smaller than tilecount.
        EXPECT_EQ(tiles.size(), static_cast<size_t>(j["tilecount"].get<int>()));
    }
}

TEST(AssetGenerator, SoundsShareOneLoudnessAndMusicLoopsLastHalfAMinute) {
    int checked = 0;
    for (const auto& dir : {"bgm", "se"})
        for (const auto& e : fs::directory_iterator(Assets() / "Sound" / dir)) {
            SCOPED_TRACE(e.path().string());
            Wav w = ReadWav(e.path());
            // The length checks below take rate samples for one second, which holds for mono only,
            // and ReadWav decodes nothing but 16-bit samples.
            ASSERT_EQ(w.channels, 1);
            ASSERT_EQ(w.bits, 16);
            ASSERT_FALSE(w.samples.empty());
            EXPECT_NEAR(RmsDb(w.samples), assetgen::kTargetRmsDb, 3.0);
            if (std::string(dir) == "bgm") {
                EXPECT_GE(w.samples.size(), 30u * static_cast<size_t>(w.rate));
                // Seamless loop: the jump from the last sample back to the first is no bigger
                // than the music's own steps from one sample to the next.
                std::vector<float> steps;
                for (size_t i = 1; i < w.samples.size(); ++i)
                    steps.push_back(std::fabs(w.samples[i] - w.samples[i - 1]));
                // Sorted, so that index size * 99 / 100 is the 99th percentile: with 1000 steps,
                // entry 990. Unlike the largest step, it does not let one sharp attack excuse a
                // click at the seam.
                std::sort(steps.begin(), steps.end());
                EXPECT_LE(std::fabs(w.samples.front() - w.samples.back()), steps[steps.size() * 99 / 100]);
            } else
                EXPECT_LE(w.samples.size(), 2u * static_cast<size_t>(w.rate));
            ++checked;
        }
    // Catches an empty folder, which the loops would pass over, and a sound beyond the 12 and 19
    // names that the manifest test looks up.
    EXPECT_EQ(checked, 12 + 19);
}

TEST(AssetGenerator, ContactSheetsCoverEveryGroup) {
    for (const std::string g :
         {"heroines", "characters", "enemies", "bosses", "items", "tiles", "interface", "backdrops"}) {
        SCOPED_TRACE(g);
        EXPECT_TRUE(ReadPng(Sheets() / (g + ".png")).ok);
    }
}

TEST(AssetGenerator, AMistakeInAnArtTableNamesTheFileAndLine) {
    auto dir = FreshDir("badart");
    fs::create_directories(dir / "art");
    for (const auto& f : fs::directory_iterator(fs::path(VORLANE_SOURCE_ASSETS) / "art"))
        fs::copy_file(f.path(), dir / "art" / f.path().filename());
    // Each case replaces one row of a good table with a faulty one.
    struct Case {
        const char* file;
        const char* rowStart;
        const char* row;
        const char* expected;
    };
    // Columns count from 1 and include the key: in the first case mohawk is the seventh word. The
    // last case renumbers row 3 as 0 and so makes a duplicate.
    const Case cases[] = {
        {"heroines.txt", "0 ", "0 f8d8b8 8a4a2a 3a5aa8 d84a4a f8f0e0 mohawk tunic ribbon f8f0e0",
         "column 7 'mohawk' is not one of: bob"},
        {"tiles.txt", "town ", "town 6dab4f 4f8a3c c9b48a zz705a 8c3f3a f0c850 4a8fd8 tree",
         "column 5 'zz705a' is not a colour"},
        {"music.txt", "0 ", "0 town 112 53 major 0,5,x pulse 0.25 1 1 1 0.55",
         "column 6 '0,5,x' is not a list"},
        {"items.txt", "Buki  1 ", "Buki 1 hammer bronze 1", "column 3 'hammer' is not one of: sword"},
        {"items.txt", "Akuse 3 ", "Akuse 0 ring life 1", "Akuse/0 is listed twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Kept to restore the table after the case: two cases change items.txt, and a fault left
        // by the first would spoil the second.
        const auto original = ReadFile(dir / "art" / c.file);
        std::string changed, line;
        int lineNo = 0, replacedAt = 0;
        std::istringstream in(original);
        while (std::getline(in, line)) {
            ++lineNo;
            // rfind with position 0 tests for a prefix. Only the first matching row is replaced,
            // and blank lines count too, so replacedAt is the row's real line number in the file.
            if (!replacedAt && line.rfind(c.rowStart, 0) == 0) line = c.row, replacedAt = lineNo;
            changed += line + "\n";
        }
        ASSERT_NE(replacedAt, 0);
        { std::ofstream(dir / "art" / c.file, std::ios::trunc) << changed; }
        // The stream above was a temporary and closed at the end of its statement, so Generate
        // reads the complete file.
        assetgen::GenerateOptions options;
        options.out = dir / "out";
        options.art = dir / "art";
        try {
            assetgen::Generate(options);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            std::string where = std::string(c.file) + " line " + std::to_string(replacedAt) + ": ";
            EXPECT_NE(std::string(e.what()).find(where + c.expected), std::string::npos) << e.what();
        }
        { std::ofstream(dir / "art" / c.file, std::ios::trunc) << original; }
    }
    fs::remove_all(dir);
}

namespace {

// The shipped item lists: one map per row from column name to cell.
std::vector<std::map<std::string, std::string>> ReadCsv(const fs::path& p) {
    std::vector<std::map<std::string, std::string>> rows;
    std::istringstream in(ReadFile(p));
    std::vector<std::string> header;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, ',');) cells.push_back(c);
        if (header.empty()) {
            header = cells;
            continue;
        }
        std::map<std::string, std::string> row;
        // A row shorter than the header simply lacks the last columns, and row.at in the test
        // below then throws instead of passing on an empty cell.
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(AssetGenerator, EveryListedItemIsDrawnAsWhatItsNameSays) {
    using assetgen::ItemFolder;
    const auto art = assetgen::ReadItemArt(fs::path(VORLANE_SOURCE_ASSETS) / "art" / "items.txt");
    std::map<std::pair<ItemFolder, int>, assetgen::ItemArt> byPicture;
    for (const auto& a : art) byPicture[{a.folder, a.number}] = a;

    // A word of the name and the kinds a picture of it may have. Every name needs at
    // least one known word, so a new row with a new kind of item shows up here.
    struct Word {
        const char* word;
        std::set<std::string> kinds;
    };
    const std::map<ItemFolder, std::vector<Word>> words = {
        {ItemFolder::Buki,
         {{"剑", {"sword", "broadsword", "dagger"}},
          {"刃", {"sword", "broadsword", "dagger", "katana"}},
          {"刀", {"katana"}},
          {"斧", {"axe"}},
          {"枪", {"spear"}},
          {"弓", {"bow"}},
          {"杖", {"staff"}},
          {"镰", {"scythe"}}}},
        {ItemFolder::Bougu,
         {{"甲", {"mail", "chainmail", "scale"}},
          {"铠", {"mail", "chainmail", "scale"}},
          {"锁子", {"chainmail"}},
          {"鳞", {"scale"}},
          {"衣", {"robe"}},
          {"袍", {"robe"}},
          {"盔", {"helmet"}},
          {"盾", {"shield"}}}},
        {ItemFolder::Akuse,
         {{"护符", {"amulet"}},
          {"戒", {"ring"}},
          {"徽", {"badge"}},
          {"冠", {"crown"}},
          {"沙漏", {"hourglass"}},
          {"罗盘", {"compass"}},
          {"斗篷", {"cloak"}},
          {"铃", {"bell"}},
          {"靴", {"boots"}},
          {"祝福", {"charm"}}}},
    };
    const std::pair<ItemFolder, const char*> tables[] = {
        {ItemFolder::Buki, "talvek - buki_table.csv"},
        {ItemFolder::Bougu, "talvek - bougu_table.csv"},
        {ItemFolder::Akuse, "talvek - akuse_table.csv"},
    };
    for (const auto& [folder, file] : tables) {
        const auto rows = ReadCsv(fs::path(VORLANE_SOURCE_ASSETS) / "Table" / file);
        ASSERT_FALSE(rows.empty()) << file;
        for (const auto& row : rows) {
            const std::string name = row.at("Name_ja");
            const int number = std::stoi(row.at("ImageNumber"));
            SCOPED_TRACE(std::string(assetgen::FolderName(folder)) + "/" + std::to_string(number) + " " +
                         name);
            auto it = byPicture.find({folder, number});
            ASSERT_NE(it, byPicture.end()) << "no row in items.txt";
            const auto& a = it->second;
            int known = 0;
            // A name may hold several of the words, and the kind must suit each of them: with both
            // 鳞 and 甲 only scale passes, since 鳞 allows nothing else.
            for (const auto& w : words.at(folder))
                if (name.find(w.word) != std::string::npos) {
                    ++known;
                    EXPECT_TRUE(w.kinds.count(a.kind)) << "drawn as " << a.kind << " but named " << w.word;
                }
            EXPECT_GT(known, 0) << "no word of the name tells its kind";
            EXPECT_EQ(a.tier, std::stoi(row.at("StarRate")));
            if (folder == ItemFolder::Akuse) {
                // The stone's colour tells the effect.
                static const char* kStat[7] = {"life", "power", "guard", "swift", "skill", "magic", "luck"};
                const int kind = std::stoi(row.at("SelectAkuse")), add = std::stoi(row.at("SelectAdd")),
                          stat = std::stoi(row.at("SelectStatus"));
                // Indexed by SelectAkuse: 0 takes the name from SelectStatus, so status 2 gives
                // guard; 6 depends on SelectAdd, nonzero for stealth and 0 for lure. The whole
                // array is built for each row, even when the status plays no part, so the clamp
                // must keep kStat's index within 0 to 6.
                const std::string effect[8] = {
                    kStat[std::clamp(stat, 0, 6)], "all", "exp", "gold", "time", "treasure",
                    add ? "stealth" : "lure",      "wind"};
                ASSERT_TRUE(kind >= 0 && kind < 8);
                EXPECT_EQ(a.look, effect[kind]);
            }
        }
    }
    // Pictures past the lists keep a default of a kind their folder draws.
    const auto spare = assetgen::DefaultItemArt(ItemFolder::Bougu, 99);
    const auto& kinds = assetgen::ItemKinds(ItemFolder::Bougu);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), spare.kind), kinds.end());
}

TEST(AssetGenerator, BattleBackdropsStayQuietAndMeetThePanelAtTheBottom) {
    // The battle panel fills with (34, 30, 60) under its backdrop; the message box sits
    // right below the backdrop, so the last rows must be that colour, and the floor must
    // darken toward them.
    auto luma = [](std::array<int, 3> c) { return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]; };
    for (const std::string theme :
         {"town", "dungeon1", "dungeon2", "dungeon3", "dungeon4", "dungeon5", "uramen", "tengoku"}) {
        SCOPED_TRACE(theme);
        Png png = ReadPng(Assets() / "Battle" / (theme + ".png"));
        ASSERT_TRUE(png.ok);
        // ok can be true with no pixels decoded, and At does not check its index.
        ASSERT_FALSE(png.rgba.empty());
        for (int x = 0; x < png.w; x += 37) {
            auto c = png.At(x, png.h - 1);
            EXPECT_NEAR(c[0], 34, 3);
            EXPECT_NEAR(c[1], 30, 3);
            EXPECT_NEAR(c[2], 60, 3);
        }
        // Mean brightness on a scale of 0 to 255 over the rows from y0 up to but not including y1,
        // taken from every fourth row and column. The band must not be empty, or n would be 0.
        auto bandLuma = [&](int y0, int y1) {
            double sum = 0;
            int n = 0;
            for (int y = y0; y < y1; y += 4)
                for (int x = 0; x < png.w; x += 4) sum += luma(png.At(x, y)), ++n;
            return sum / n;
        };
        // At a height of 640 this compares rows 400 to 479 with rows 560 to 639.
        const double middle = bandLuma(png.h * 5 / 8, png.h * 6 / 8), bottom = bandLuma(png.h * 7 / 8, png.h);
        EXPECT_LT(bottom, middle);
        // Quiet enough for white text: nothing near full white over the whole picture's
        // upper part, where the encounter text is drawn.
        EXPECT_LT(bandLuma(0, png.h / 8), 200.0);
    }
}

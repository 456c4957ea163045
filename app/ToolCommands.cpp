/*
 * Support commands that work on the save, the tables and the boot without opening a window.
 * RegisterToolCommands has to run before the command line is parsed and RunToolCommand after it;
 * the two share one ToolState, which holds the subcommands and the arguments CLI11 fills in. Each
 * command returns its exit code, 0 for success and 1 for a failure, and those that open the
 * settings store close it again before they return. CheckSaveText also serves
 * GameDriver::ImportSave, so both ways of importing accept the same saves.
 */
#include "app/ToolCommands.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>

#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "game/shell/AkuseAbility.h"
#include "game/shell/Boot.h"
#include "game/shell/MasterTables.h"
#include "game/shell/SaveData.h"

namespace {

// The pointers belong to the CLI::App and are good only while it lives. The strings are bound as
// option targets and written during parsing, so they have to outlive RegisterToolCommands.
struct ToolState {
    CLI::App* saveCmd = nullptr;
    CLI::App* exportCmd = nullptr;
    CLI::App* importCmd = nullptr;
    CLI::App* tablesCmd = nullptr;
    CLI::App* checkCmd = nullptr;
    CLI::App* bootCmd = nullptr;
    std::string importFile;
    std::string tablesDir;
};

// One instance, made on first use, so that registering and running see the same pointers and
// arguments.
ToolState& tools() {
    static ToolState s;
    return s;
}

void UseDataDir(const AppOptions& options) {
    if (!options.dataDir.empty()) Paths::SetDataDir(options.dataDir);
}

// Opens the settings store of the data folder; false (with the reason printed) when it is
// in use or cannot be made.
bool OpenStore(const AppOptions& options) {
    UseDataDir(options);
    std::string error;
    if (!SettingsStore::Open(Paths::DataDir(), &error)) {
        std::fprintf(stderr, "vorlane: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Builds the same list in the same order as the window and the driver do, so a check reads the
// files the game would read.
void UseAssetRoots(const AppOptions& options) {
    std::vector<std::filesystem::path> roots;
    if (!options.assetsDir.empty()) roots.emplace_back(options.assetsDir);
    for (auto& root :
         Paths::ShippedRoots(VORLANE_INSTALLED_ASSETS, {VORLANE_SOURCE_ASSETS, VORLANE_GENERATED_ASSETS}))
        roots.push_back(std::move(root));
    Paths::SetAssetRoots(std::move(roots));
}

// Written by length and with no line break added, so that the output is the stored text byte for
// byte.
int SaveExport(const AppOptions& options) {
    if (!OpenStore(options)) return 1;
    const std::string text = SettingsStore::Current().GetString(SaveData::GetSaveKey());
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    SettingsStore::CloseCurrent();
    return 0;
}

}  // namespace

// Changes `text` only when the save is readable and had values out of range; `normalised` then
// holds how many. Tables that cannot be read cause a warning, not a refusal. Callers must set the
// asset roots first, since the tables are loaded through them.
bool CheckSaveText(std::string& text, std::string* reason, int* normalised) {
    MasterTables tables;
    std::string tablesError;
    if (!tables.Load(&tablesError))
        std::fprintf(
            stderr,
            "vorlane: the tables could not be read (%s); indices are checked against the save's lists\n",
            tablesError.c_str());
    const SaveData::Limits limits =
        SaveData::LimitsFor(tables.buki.All().size(), tables.bougu.All().size(), tables.akuse.All().size(),
                            tables.girls.All().size(), tables.enemies.All().size());
    // Parsed into a record of its own, so the game's live SaveData is not touched by a check.
    SaveData check;
    *normalised = 0;
    if (!SaveData::FromJson(text, check, reason, normalised, &limits)) return false;
    // Values out of range are stored as the game reads them (each one was logged).
    if (*normalised > 0) text = check.ToJson();
    return true;
}

namespace {

// The steps run from cheapest to most binding: size, reading, content, and only then the store.
// Every failure up to the check leaves the stored save as it was.
int SaveImport(const AppOptions& options, const std::string& file) {
    std::string text;
    if (file == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::error_code ec;
        // Tested before reading, so an oversized file is not loaded into memory. For a missing
        // file file_size returns the largest possible value and sets ec; the !ec test skips the
        // size message then, and the read below reports the real reason.
        if (const std::string reason = JsonLimits::CheckSize(std::filesystem::file_size(file, ec));
            !ec && !reason.empty()) {
            std::fprintf(stderr, "vorlane: %s is %s; nothing was stored\n", file.c_str(), reason.c_str());
            return 1;
        }
        auto content = Paths::ReadFile(file);
        if (!content) {
            std::fprintf(stderr, "vorlane: cannot read %s\n", file.c_str());
            return 1;
        }
        text = std::move(*content);
    }
    // A file saved by an editor usually ends in a line break, which is not part of the text.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.empty()) {
        std::fprintf(stderr, "vorlane: %s is empty; nothing was stored\n", file.c_str());
        return 1;
    }
    // The save is checked against the shipped tables and scenes, as the game will read it.
    UseAssetRoots(options);
    std::string reason;
    int normalised = 0;
    if (!CheckSaveText(text, &reason, &normalised)) {
        std::fprintf(stderr, "vorlane: %s is not a readable save (%s); nothing was stored\n", file.c_str(),
                     reason.c_str());
        return 1;
    }
    // Opened this late so that a rejected save never opens the store.
    if (!OpenStore(options)) return 1;
    SettingsStore& store = SettingsStore::Current();
    if (normalised > 0)
        std::fprintf(stderr, "vorlane: %d value(s) of %s were out of range and were stored within it\n",
                     normalised, file.c_str());
    store.SetString(SaveData::GetSaveKey(), text);
    // The result is kept so that the store is closed on both ways out.
    const bool flushed = store.Flush();
    SettingsStore::CloseCurrent();
    if (!flushed) {
        std::fprintf(stderr, "vorlane: the save could not be written to disk\n");
        return 1;
    }
    std::printf("stored the save from %s\n", file.c_str());
    return 0;
}

// Per-table limits that follow from the save's owned lists and the boot's repairs.
struct TableLimits {
    int maxRows = -1;  // -1: none
    int minRows = 0;
    bool starRates = false;  // every row's StarRate in 1..5
};

// Loads one table, from DIR or the shipped files, prints its row count, warnings and errors, and
// returns false if there was an error. Errors are gathered instead of ending the check, so one run
// shows them together.
template <typename Table>
bool CheckTable(const char* name, const std::string& dir, const TableLimits& limits, Table& table) {
    const std::string resource = Table::FilePath;
    MasterLoadResult result;
    std::filesystem::path file;
    if (dir.empty()) {
        result = table.Load();
        // Looked up only for the report; the load above finds its file by itself. The plain name
        // stands in when nothing is found.
        file = Paths::FindResource(resource, ".csv").value_or(resource + ".csv");
    } else {
        // DIR is a resource root (holding Table/) or the folder of the tables itself.
        const std::string base = resource.substr(resource.find('/') + 1) + ".csv";
        // A FilePath of the form "Table/x" gives the base "x.csv", so DIR/Table/x.csv is tried
        // first and DIR/x.csv second.
        file = std::filesystem::path(dir) / "Table" / base;
        if (!std::filesystem::exists(file)) file = std::filesystem::path(dir) / base;
        auto text = Paths::ReadFile(file);
        if (!text) {
            result.error = fmt::format("{}: table not found", file.string());
        } else {
            result = table.LoadText(*text, file.string());
        }
    }
    std::vector<std::string> errors;
    if (!result.ok) errors.push_back(result.error);
    // Rows are judged only after a successful load, so a missing file is not also reported as
    // having too few rows. Exactly maxRows rows still pass.
    if (result.ok) {
        const int rows = static_cast<int>(table.All().size());
        if (limits.maxRows >= 0 && rows > limits.maxRows) {
            errors.push_back(fmt::format("{} rows, at most {} fit the save", rows, limits.maxRows));
        }
        if (rows < limits.minRows)
            errors.push_back(fmt::format("{} rows, at least {} needed", rows, limits.minRows));
    }
    if (result.ok && limits.starRates) {
        for (std::size_t i = 0; i < table.All().size(); ++i) {
            // This template is built for six row types; the test at compile time drops the body
            // for a type without a StarRate, which would not compile otherwise. The row number in
            // the message counts from 0.
            if constexpr (requires { table.All()[i].StarRate; }) {
                const int rate = table.All()[i].StarRate;
                if (rate < 1 || rate > 5)
                    errors.push_back(fmt::format("row {}: StarRate {} is not 1 to 5", i, rate));
            }
        }
    }
    std::printf("%s (%s): %d rows\n", name, file.string().c_str(), result.ok ? result.rows : 0);
    for (const auto& w : result.warnings) std::printf("  warning: %s\n", w.c_str());
    for (const auto& e : errors) std::printf("  error: %s\n", e.c_str());
    return errors.empty();
}

int TablesCheck(const AppOptions& options, const std::string& dir) {
    UseAssetRoots(options);
    Log::SetQuiet(true);  // every finding is printed below
    MasterTables t;
    const int owned = SaveData::kOwnedListSize;
    bool ok = true;
    // &= does not stop early as && would, so the remaining tables are still checked and reported
    // after a bad one.
    ok &= CheckTable("weapons", dir, {owned, 0, true}, t.buki);
    ok &= CheckTable("armour", dir, {owned, 0, true}, t.bougu);
    ok &= CheckTable("enemies", dir, {}, t.enemies);
    // Row kMergeFrom has to exist, and with rows counted from 0 that takes at least kMergeFrom + 1
    // of them.
    ok &= CheckTable("accessories", dir, {owned, Boot::kMergeFrom + 1, true}, t.akuse);
    ok &= CheckTable("heroines", dir, {owned, 0, false}, t.girls);
    ok &= CheckTable("bosses", dir, {}, t.bosses);
    Log::SetQuiet(false);
    return ok ? 0 : 1;
}

// Goes through the boot's steps on the stored save and prints the scene they lead to. The scene is
// printed even when the tables fail to load; only the exit code tells.
int BootHeadless(const AppOptions& options) {
    if (!OpenStore(options)) return 1;
    UseAssetRoots(options);
    SaveData& save = SaveData::Instance();
    Boot::Init(save);
    MasterTables tables;
    const bool tablesOk = tables.Load();
    AkuseAbility ability;
    // Worked out before the merge below, so addPlayCount comes from the accessory list as it was
    // up to then. Swapping the two could change the scene that is chosen.
    ability.SetAkuseAbility(tables.akuse.All(), save.heroSaveData, save.akuseSaveDataList);
    Boot::MergeLegacyAccessory(save);
    const std::string scene = Boot::RouteScene(save, ability.addPlayCount, VORLANE_VERSION);
    std::printf("%s\n", scene.c_str());
    // Dropped while the store is still open, so no cached record outlives the store it belongs to.
    SaveData::DropInstance();
    SettingsStore::CloseCurrent();
    return tablesOk ? 0 : 1;
}

}  // namespace

void RegisterToolCommands(CLI::App& app, AppOptions& options) {
    ToolState& s = tools();
    s.saveCmd = app.add_subcommand("save", "Read or replace the stored save record (support)");
    // `vorlane save` with nothing after it is a usage error, reported by the parser; `tables`
    // works the same way.
    s.saveCmd->require_subcommand(1);
    s.exportCmd = s.saveCmd->add_subcommand("export", "Print the stored save text exactly as stored");
    s.importCmd = s.saveCmd->add_subcommand("import", "Check a save text and store it");
    s.importCmd->add_option("FILE", s.importFile, "File holding the save text (- for standard input)")
        ->required();
    s.tablesCmd = app.add_subcommand("tables", "Master tables");
    s.tablesCmd->require_subcommand(1);
    s.checkCmd =
        s.tablesCmd->add_subcommand("check", "Load the six tables and report rows, warnings and errors");
    // Not required: left out, tablesDir stays empty and CheckTable takes the shipped tables.
    s.checkCmd->add_option("DIR", s.tablesDir, "Folder of the tables (default: the shipped ones)");
    s.bootCmd = app.add_subcommand("boot", "Run the boot without a window and print the scene it opens");
    // Global options may follow the subcommand: `vorlane save export --data-dir D`.
    for (CLI::App* sub : {s.saveCmd, s.exportCmd, s.importCmd, s.tablesCmd, s.checkCmd, s.bootCmd})
        sub->fallthrough();
    (void)options;
}

// Returns false, with exitCode untouched, when no tool was asked for, so the caller can go on to
// something else. The null tests give the same answer if the commands were never registered.
bool RunToolCommand(CLI::App& /*app*/, const AppOptions& options, int* exitCode) {
    ToolState& s = tools();
    if (s.exportCmd && s.exportCmd->parsed()) {
        *exitCode = SaveExport(options);
    } else if (s.importCmd && s.importCmd->parsed()) {
        *exitCode = SaveImport(options, s.importFile);
    } else if (s.checkCmd && s.checkCmd->parsed()) {
        *exitCode = TablesCheck(options, s.tablesDir);
    } else if (s.bootCmd && s.bootCmd->parsed()) {
        *exitCode = BootHeadless(options);
    } else {
        return false;
    }
    return true;
}

#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;

// The persistent key-value settings store: strings and integers in one SQLite file
// ("settings.sqlite3" in the data folder). Every Set is one transaction, written through
// the file's write-ahead log, so a process killed at any instant leaves each key with its
// old or its new value. The store holds an exclusive lock while open: a second process
// that opens the same file waits up to `waitMs` and then fails with a clear message.
class SettingsStore {
public:
    static constexpr const char* kFileName = "settings.sqlite3";
    static constexpr int kDefaultWaitMs = 2000;

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (creating when missing) the store file. nullptr with *error set on failure,
    // e.g. "the settings store ... is in use by another process".
    static std::unique_ptr<SettingsStore> OpenFile(const std::filesystem::path& file, std::string* error,
                                                   int waitMs = kDefaultWaitMs);
    // A store that lives in memory only (tests, tools).
    static std::unique_ptr<SettingsStore> OpenInMemory();

    // The process-wide store that the game uses. Open() makes the store in `dataDir`
    // current (the folder is created when missing). Until a store is opened, Current() is
    // an in-memory store, so code that never opens one still runs (and persists nothing).
    static bool Open(const std::filesystem::path& dataDir, std::string* error = nullptr,
                     int waitMs = kDefaultWaitMs);
    static SettingsStore& Current();
    // Installs `store` as current (nullptr: back to a fresh in-memory store).
    static void SetCurrent(std::unique_ptr<SettingsStore> store);
    // Closes the current store (releasing its lock); Current() is in memory again.
    static void CloseCurrent();

    // A missing key (or one holding the other type) reads as the default.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    bool Has(std::string_view key) const;
    void Delete(std::string_view key);
    // Writes every (key, text) pair in one transaction: afterwards the store holds all of
    // them, or, when a write fails, none (each key keeps its old value). False on failure.
    bool SetStrings(const std::vector<std::pair<std::string_view, std::string_view>>& values);
    // Moves the value of `key` aside to "<key>.unreadable.N" (the first N not in use), in
    // one transaction, and returns that key (empty when the move failed).
    std::string KeepAside(std::string_view key);
    // Makes every value written so far permanent. Each Set is already committed and synced
    // on its own; Flush now and then folds the log back into the main file. False when the
    // disk refused.
    bool Flush();

    const std::filesystem::path& FilePath() const { return m_file; }

private:
    SettingsStore(sqlite3* db, std::filesystem::path file);
    bool Exec(const char* sql) const;

    sqlite3* m_db = nullptr;
    std::filesystem::path m_file;  // empty for an in-memory store
    int m_writesSinceCheckpoint = 0;
};

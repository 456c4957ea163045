/*
 * Runs SettingsStore on real files: a reopen, the move from memory to a folder, a file held by a
 * second process, and writers killed at arbitrary moments. Each test creates its TempDir before
 * the stores that use it and drops those stores first. The two process tests open the store only
 * after the fork, one handle per process, and end the child with SIGKILL so that none of its
 * cleanup runs.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/SettingsStore.h"
#include "tests/shell_data/TempDir.h"

namespace {

TEST(SettingsStore, StringsAndIntegersPersistAcrossReopen) {
    TempDir dir;
    std::string error;
    {
        // The inner scope destroys this store before the file is opened again, so the later reads
        // come from disk.
        auto store = SettingsStore::OpenFile(dir.path() / "s.sqlite3", &error);
        ASSERT_TRUE(store) << error;
        store->SetString("name", "勇者");
        store->SetInt("brelmobattle", 3);
        // Set and removed before the same flush, so the reopened store shows whether the removal
        // lasted as well.
        store->SetString("gone", "x");
        store->Delete("gone");
        EXPECT_TRUE(store->Flush());
    }
    auto store = SettingsStore::OpenFile(dir.path() / "s.sqlite3", &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetString("name"), "勇者");
    EXPECT_EQ(store->GetInt("brelmobattle"), 3);
    EXPECT_TRUE(store->Has("brelmobattle"));
    EXPECT_FALSE(store->Has("gone"));
    // Missing keys and keys of the other type read as the default.
    EXPECT_EQ(store->GetString("missing", "d"), "d");
    EXPECT_EQ(store->GetInt("missing", 7), 7);
    EXPECT_EQ(store->GetInt("name", -1), -1);
    // The stored 3 is not turned into "3": with no default passed, a string read of an integer key
    // gives "".
    EXPECT_EQ(store->GetString("brelmobattle"), "");
    store->SetInt("name", 5);  // a key changes its type when written again
    EXPECT_EQ(store->GetInt("name"), 5);
}

TEST(SettingsStore, CurrentIsInMemoryUntilOpened) {
    // The current store belongs to the whole process, so one left by an earlier test is dropped
    // first.
    SettingsStore::CloseCurrent();
    SettingsStore::Current().SetInt("k", 1);
    EXPECT_EQ(SettingsStore::Current().GetInt("k"), 1);
    TempDir dir;
    // The folder "made" does not exist yet, so Open has to create it. The values held in memory
    // are not carried over, which is why "k" is gone.
    ASSERT_TRUE(SettingsStore::Open(dir.path() / "made"));
    EXPECT_FALSE(SettingsStore::Current().Has("k"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "made" / SettingsStore::kFileName));
    SettingsStore::CloseCurrent();
}

TEST(SettingsStore, SecondProcessWaitsThenFailsClearly) {
    TempDir dir;
    const auto file = dir.path() / "s.sqlite3";
    // Another process holds the store open (opened after the fork, so nothing is shared).
    int ready[2];
    // The pipe makes the parent wait until the child holds the store; without it the parent could
    // open the file first.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        close(ready[0]);
        std::string error;
        auto store = SettingsStore::OpenFile(file, &error);
        if (store) store->SetString("SaveData", "kept");
        // A failed assertion in the child would not reach the parent's test result, so the outcome
        // travels as one byte.
        const char ok = store ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        // Keeps the store open until the kill. Returning instead would let the child run the
        // remaining tests a second time.
        pause();
        _exit(0);
    }
    // With this end closed, a child that dies early makes the read return 0 and fail the assertion
    // instead of blocking for good.
    close(ready[1]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    ASSERT_EQ(ok, 'y');

    std::string error;
    const auto start = std::chrono::steady_clock::now();
    // The store may wait up to 300 ms for the file; the check below asks for 250, which leaves
    // some slack.
    auto second = SettingsStore::OpenFile(file, &error, 300);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(second);
    EXPECT_NE(error.find("in use by another process"), std::string::npos) << error;
    EXPECT_GE(waited, std::chrono::milliseconds(250));

    // Once the holder is gone (even killed), the store opens with its data intact.
    kill(holder, SIGKILL);
    int status = 0;
    // kill only sends the signal; waiting here makes sure the child has ended and let go of the
    // file before the next open.
    waitpid(holder, &status, 0);
    auto store = SettingsStore::OpenFile(file, &error, 300);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetString("SaveData"), "kept");
}

TEST(SettingsStore, KilledWriterLeavesOldOrNewValues) {
    TempDir dir;
    const auto file = dir.path() / "s.sqlite3";
    // Each write stores a value that names itself in two keys and a long text, so a torn
    // write would show as a mismatch.
    auto valueOf = [](int n) {
        // For n = 27 this is "27:" and then 20000 times 'b', since 27 % 26 is 1.
        return std::to_string(n) + ":" + std::string(20000, static_cast<char>('a' + n % 26));
    };
    int roundsWithData = 0;
    for (int round = 0; round < 4; ++round) {
        // The parent's store from the round before is destroyed at the end of the loop body, so
        // the child inherits no open handle.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string error;
            auto store = SettingsStore::OpenFile(file, &error, 5000);
            // Exit code 2 is an ordinary exit, so the WIFSIGNALED check below reports a failed
            // open.
            if (!store) _exit(2);
            for (int n = 1;; ++n) {
                store->SetString("SaveData", valueOf(n));
                store->SetInt("count", n);
                store->Flush();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + 25 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string error;
        auto store = SettingsStore::OpenFile(file, &error);
        ASSERT_TRUE(store) << error;
        const std::string text = store->GetString("SaveData");
        if (text.empty()) continue;  // killed before the first write
        ++roundsWithData;
        const int n = std::stoi(text.substr(0, text.find(':')));
        EXPECT_EQ(text, valueOf(n));
        const int count = store->GetInt("count");
        // The text is written before the count, so a kill between the two can leave text 8 beside
        // count 7.
        EXPECT_TRUE(count == n || count == n - 1) << count << " vs " << n;
    }
    // Rounds without data skip the checks, so at least one must have reached them for the test to
    // mean anything.
    EXPECT_GT(roundsWithData, 0);
}

}  // namespace

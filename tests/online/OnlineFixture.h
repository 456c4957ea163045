#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/MainThreadQueue.h"
#include "engine/SettingsStore.h"
#include "game/afterlife/MbaasManager.h"
#include "game/shell/GameStatic.h"
#include "game/shell/SaveData.h"

namespace online {

// Tables of the sizes the clamps are checked against.
inline MasterRowCounts Rows() {
    return MasterRowCounts{300, 200, 50, 20};
}

// Runs the main thread's queue, as the frame loop does, until `done` holds (or 5 s).
inline bool PumpUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        MainThreadQueue::Instance().Drain();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Lets every request sent so far through the manager be answered.
inline void Settle() {
    ASSERT_TRUE(PumpUntil([] { return MbaasManager::PendingRequests() == 0; }));
}

// A clean run: statics, save record and settings store.
class CleanRun : public ::testing::Test {
protected:
    void SetUp() override {
        GameStatics::ResetAll();
        SettingsStore::SetCurrent(nullptr);
        SaveData::DropInstance();
        MainThreadQueue::Instance().Drain();
    }
    void TearDown() override {
        GameStatics::ResetAll();
        MainThreadQueue::Instance().Drain();
        SaveData::DropInstance();
    }
};

}  // namespace online

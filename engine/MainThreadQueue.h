#pragma once

#include <functional>
#include <mutex>
#include <vector>

// Work handed to the main thread by worker threads (network answers, host messages).
// Workers Post; the app loop calls Drain once per frame, between frames, so game code
// only ever runs on the main thread and never locks.
class MainThreadQueue {
public:
    static MainThreadQueue& Instance() {
        static MainThreadQueue q;  // stateless: drained every frame, shared with worker threads
        return q;
    }

    void Post(std::function<void()> task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }

    // Runs every task posted so far, in order; tasks posted while draining wait for the next call.
    // Returns how many ran.
    int Drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(tasks_);
        }
        for (auto& t : batch) t();
        return static_cast<int>(batch.size());
    }

    bool Empty() {
        std::lock_guard lock(mutex_);
        return tasks_.empty();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

/*
 * Feeds queued jobs to one thread, which runs them in the order submitted. Submit appends under
 * the mutex and wakes the loop; the destructor raises the stop flag, wakes the loop and joins it.
 */
#include "engine/BackgroundWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/Log.h"

struct BackgroundWorker::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    std::string name = "worker";
    std::thread thread;

    void Loop() {
        while (true) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                // With 3 jobs queued when `stopping` is set, the loop still runs all 3 and returns
                // once the deque is empty.
                if (stopping && jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            try {
                // The lock is released by now, so Submit does not wait for a running job and a job
                // may submit another.
                job();
            } catch (const std::exception& e) {
                Log::Error("{}: {}", name, e.what());
            }
        }
    }
};

BackgroundWorker::BackgroundWorker() : m_state(std::make_shared<State>()) {
    m_state->thread = std::thread([s = m_state.get()] { s->Loop(); });
}

BackgroundWorker::~BackgroundWorker() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_all();
    m_state->thread.join();
}

void BackgroundWorker::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->jobs.push_back(std::move(job));
    }
    m_state->wake.notify_one();
}

void BackgroundWorker::SetName(std::string_view name) {
    std::lock_guard lock(m_state->mutex);
    m_state->name = name;
}

#include <deque>
#include <string>

#include "engine/BackgroundWorker.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

// The page has no threads: each job runs on the main loop, between frames, in the order
// submitted. A job posted while the worker is being destroyed still runs (the state is
// shared with the queued tasks), as the desktop's worker finishes its queue.
struct BackgroundWorker::State {
    std::string name = "worker";
};

BackgroundWorker::BackgroundWorker() : m_state(std::make_shared<State>()) {}

BackgroundWorker::~BackgroundWorker() = default;

void BackgroundWorker::Submit(std::function<void()> job) {
    MainThreadQueue::Instance().Post([state = m_state, job = std::move(job)] {
        try {
            job();
        } catch (const std::exception& e) {
            Log::Error("{}: {}", state->name, e.what());
        }
    });
}

void BackgroundWorker::SetName(std::string_view name) {
    m_state->name = name;
}

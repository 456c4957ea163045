#pragma once

#include <functional>
#include <memory>
#include <string_view>

// Runs jobs one after another away from the frame: on the desktop on a thread of its own;
// in the browser, which has no threads, on the main loop between frames. A job hands its
// answer to the main thread through MainThreadQueue either way, so callers behave alike.
// Destroying the worker finishes the jobs already submitted, then stops.
class BackgroundWorker {
public:
    BackgroundWorker();
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Jobs may throw: the exception is logged under the worker's name and the next job runs.
    void Submit(std::function<void()> job);

    // The name used in the log for a job's exception ("embedded backend").
    void SetName(std::string_view name);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

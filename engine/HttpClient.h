#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The game's HTTP client. Jobs run on a small pool of worker threads, each keeping its
// connections alive between exchanges, so one stalled request never holds up the others;
// answers are handed to the main thread through MainThreadQueue, so callbacks run between
// frames and game code never locks. Destroying the client aborts every transfer at once.

// Set to abandon a request (or the job it belongs to); shared between the caller and the job.
using HttpCancelToken = std::shared_ptr<std::atomic<bool>>;
inline HttpCancelToken MakeHttpCancelToken() {
    return std::make_shared<std::atomic<bool>>(false);
}

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // name, value
    std::string body;
    long timeoutMs = 10000;        // the whole exchange
    long connectTimeoutMs = 3000;  // establishing the connection
    HttpCancelToken cancel;        // optional: set aborts the exchange
};

struct HttpResponse {
    int status = 0;  // 0: no answer (connection failed, timed out, cancelled, too large)
    std::string body;
    std::string error;  // why there was no answer
    int retryAfterSec = 0;
    bool cancelled = false;  // abandoned by its token or by the client shutting down
};

struct HttpClientOptions {
    // Certificates of the authorities trusted for https (a PEM file); empty: the system's.
    std::string caFile;
};

class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();  // drops jobs not started and aborts the transfers running
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Sends on a worker; `done` runs on the main thread (also when cancelled).
    void Send(HttpRequest request, std::function<void(HttpResponse)> done);

    // Runs `job` on a worker thread, where it may call Perform for several exchanges in a
    // row (a sign-in followed by a request). The job posts its own answer to the main thread.
    void Submit(std::function<void()> job);

    // Blocking exchange. For jobs running on this client's workers (elsewhere it uses a
    // connection of its own). Returns at once, cancelled, once the client is shutting down.
    HttpResponse Perform(const HttpRequest& request);

    // True once the destructor has begun: jobs should stop.
    bool Stopping() const { return stopping_.load(); }

    // Largest answer accepted; longer ones count as no answer.
    static constexpr std::size_t kMaxResponseBytes = 4 * 1024 * 1024;
    // Jobs that run at the same time at most.
    static constexpr std::size_t kMaxWorkers = 4;

    // Why `url` may not be used, or nothing when it may: only http and https; plain http
    // only to a loopback address (127.0.0.0/8, ::1, localhost) unless `allowPlainHttp`.
    static std::optional<std::string> RefuseUrl(const std::string& url, bool allowPlainHttp);

private:
    struct Worker;
    void WorkerLoop(Worker* worker);
    static thread_local Worker* s_current;  // stateless: the worker this thread is, if any

    HttpClientOptions options_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::size_t idle_ = 0;
    std::atomic<bool> stopping_{false};
    std::vector<std::unique_ptr<Worker>> workers_;
};

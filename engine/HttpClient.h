#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The game's HTTP client. Requests run one after another on a worker thread that keeps
// its connection alive between them; answers are handed to the main thread through
// MainThreadQueue, so callbacks run between frames and game code never locks.
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // name, value
    std::string body;
    long timeoutMs = 10000;        // the whole exchange
    long connectTimeoutMs = 3000;  // establishing the connection
};

struct HttpResponse {
    int status = 0;  // 0: no answer (connection failed, timed out, too large)
    std::string body;
    std::string error;  // why there was no answer
    int retryAfterSec = 0;
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();  // drops requests not started; the one running finishes first
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Sends on the worker; `done` runs on the main thread.
    void Send(HttpRequest request, std::function<void(HttpResponse)> done);

    // Runs `job` on the worker thread, where it may call Perform for several exchanges in a
    // row (a sign-in followed by a request). The job posts its own answer to the main thread.
    void Submit(std::function<void()> job);

    // Blocking exchange. Only for jobs running on this client's worker.
    HttpResponse Perform(const HttpRequest& request);

    // Largest answer accepted; longer ones count as no answer.
    static constexpr std::size_t kMaxResponseBytes = 4 * 1024 * 1024;

private:
    void WorkerLoop();

    struct Curl;
    std::unique_ptr<Curl> curl_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

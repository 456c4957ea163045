/*
 * Runs queued jobs on worker threads started on demand, and performs blocking HTTP requests with
 * libcurl. A job that calls Perform uses its worker's own handles, found through a thread-local
 * pointer, so its requests can reuse open connections. On another thread Perform builds temporary
 * handles for that one call. The queue and the idle count are guarded by one mutex, and the stop
 * flag ends both the worker loops and running transfers.
 */
#include "engine/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

struct GlobalInit {
    GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// How often a running transfer looks at its cancel token and the client's shutdown.
constexpr int kPollMs = 20;

// Filled by the curl callbacks while a transfer runs and read by Perform afterwards. `body` points
// into the response being built.
struct Sink {
    std::string* body;
    bool tooLarge = false;
    int retryAfter = 0;
};

size_t OnBody(char* data, size_t size, size_t n, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t len = size * n;
    // The check comes before the append, so the body never grows past the limit. The flag lets
    // Perform tell this abort from other write errors.
    if (sink->body->size() + len > HttpClient::kMaxResponseBytes) {
        sink->tooLarge = true;
        return 0;  // aborts the transfer
    }
    sink->body->append(data, len);
    return len;
}

size_t OnHeader(char* data, size_t size, size_t n, void* user) {
    auto* sink = static_cast<Sink*>(user);
    // curl does not end header data with a zero byte, so the line is copied before atoi reads it.
    std::string line(data, size * n);
    constexpr const char kName[] = "retry-after:";
    if (line.size() > sizeof kName - 1) {
        bool match = true;
        // sizeof counts the closing zero: 13 for 12 characters, so indexes 0 to 11 are compared
        // and the number is read from index 12. "Retry-After: 120" gives 120; a value in date form
        // gives 0.
        for (size_t i = 0; i + 1 < sizeof kName; ++i) {
            char c = line[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != kName[i]) {
                match = false;
                break;
            }
        }
        if (match) sink->retryAfter = std::atoi(line.c_str() + sizeof kName - 1);
    }
    return size * n;
}

}  // namespace

// One worker thread with its own transfer handle and connection cache.
struct HttpClient::Worker {
    HttpClient* owner = nullptr;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    std::thread thread;

    explicit Worker(HttpClient* o) : owner(o) {
        // A function-local static is initialised once even when several threads get here together,
        // and before the first handle is made.
        static GlobalInit init;  // stateless: the library's one global start
        easy = curl_easy_init();
        multi = curl_multi_init();
    }
    ~Worker() {
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
    }
};

thread_local HttpClient::Worker* HttpClient::s_current = nullptr;  // stateless: this thread's worker

HttpClient::HttpClient(HttpClientOptions options) : options_(std::move(options)) {}

// Jobs still queued are dropped, while running ones are waited for. This must not run on a worker
// thread, which would then join itself.
HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (auto& w : workers_) {
        // Ends a worker's wait in curl_multi_poll early, so its transfer sees the stop flag at
        // once.
        if (w->multi) curl_multi_wakeup(w->multi);
    }
    for (auto& w : workers_) w->thread.join();
}

void HttpClient::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        // After the stop has begun a job is dropped without being run.
        if (stopping_) return;
        jobs_.push_back(std::move(job));
        // Every worker busy: another one takes the job, up to the limit.
        if (idle_ < jobs_.size() && workers_.size() < kMaxWorkers) {
            // Idle workers are weighed against the whole queue, since one already notified still
            // counts as idle until it wakes. With one idle and two jobs queued, a second worker
            // starts.
            auto w = std::make_unique<Worker>(this);
            Worker* raw = w.get();
            workers_.push_back(std::move(w));
            // The new thread waits for the mutex held here before it looks at the queue. `raw`
            // stays valid when the vector grows, because the vector holds pointers.
            raw->thread = std::thread([this, raw] { WorkerLoop(raw); });
        }
    }
    wake_.notify_one();
}

void HttpClient::WorkerLoop(Worker* worker) {
    s_current = worker;
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            --idle_;
            if (stopping_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, so other workers can take jobs and the job itself may call
        // Submit.
        job();
    }
    s_current = nullptr;
}

// Blocks until the transfer ends, fails or is cancelled. Failures come back in `error`; an HTTP
// status such as 404 is a normal answer with `error` left empty.
HttpResponse HttpClient::Perform(const HttpRequest& request) {
    HttpResponse out;
    auto cancelled = [&] { return stopping_.load() || (request.cancel && request.cancel->load()); };
    if (cancelled()) {
        out.cancelled = true;
        out.error = "cancelled";
        return out;
    }
    std::unique_ptr<Worker> own;
    // The owner check keeps a job of one client from using its worker's handles for a request on
    // another client.
    Worker* w = s_current && s_current->owner == this ? s_current : nullptr;
    if (!w) {
        own = std::make_unique<Worker>(this);
        w = own.get();
    }
    CURL* h = w->easy;
    if (!h || !w->multi) {
        out.error = "no HTTP handle";
        return out;
    }
    curl_easy_reset(h);  // the worker's connection cache keeps the open connection
    Sink sink{&out.body};
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.c_str());
        // curl keeps a pointer to the body rather than a copy, so `request` must outlive the
        // transfer. The explicit size sends bodies with zero bytes whole.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    if (!request.body.empty()) headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    // curl takes a total timeout of 0 as no limit, so at least 1 ms is passed.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, std::max(1L, request.timeoutMs));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, request.connectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed: the caller gets the 3xx status itself.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options_.caFile.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);

    CURLcode rc = CURLE_OK;
    bool finished = false;
    curl_multi_add_handle(w->multi, h);
    while (true) {
        int running = 0;
        curl_multi_perform(w->multi, &running);
        int queued = 0;
        // Completion is checked before cancellation, so a transfer that has just finished keeps
        // its result.
        while (CURLMsg* m = curl_multi_info_read(w->multi, &queued)) {
            if (m->msg == CURLMSG_DONE && m->easy_handle == h) {
                rc = m->data.result;
                finished = true;
            }
        }
        if (finished) break;
        if (cancelled()) {
            out.cancelled = true;
            break;
        }
        curl_multi_poll(w->multi, nullptr, 0, kPollMs, nullptr);
    }
    curl_multi_remove_handle(w->multi, h);  // an unfinished transfer closes its connection
    // curl uses the header list without copying it, so it is freed only after the handle has left
    // the transfer.
    curl_slist_free_all(headers);
    if (out.cancelled) {
        out.error = "cancelled";
        out.body.clear();
        return out;
    }
    if (rc != CURLE_OK) {
        out.error = sink.tooLarge ? "answer too large" : curl_easy_strerror(rc);
        // Part of an answer may have arrived before the failure; callers get an empty body
        // instead.
        out.body.clear();
        return out;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    out.status = static_cast<int>(status);
    out.retryAfterSec = sink.retryAfter;
    return out;
}

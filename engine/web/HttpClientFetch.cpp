// The game's HTTP client in the page, on the browser's fetch. The page has no threads, so
// the jobs that the desktop runs on worker threads run here in a fiber of their own on the
// main loop: a job's blocking Perform starts the request and hands the main loop back until
// the answer is in; the fiber is looked at once per frame (from MainThreadQueue), which is
// also when a cancelled request is abandoned. Jobs run one after another, in order; the
// answers reach the game through MainThreadQueue exactly as on the desktop.
#include <emscripten.h>
#include <emscripten/fetch.h>
#include <emscripten/fiber.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/HttpClient.h"
#include "engine/MainThreadQueue.h"

namespace {

// The main loop's own context, made the first time a fiber runs and kept for the page's life.
emscripten_fiber_t g_mainFiber;         // stateless: the page's main context, made once
std::vector<char> g_mainAsyncifyStack;  // stateless: its stack, made once with it
bool g_mainFiberReady = false;          // stateless: whether it was made

constexpr std::size_t kFiberStack = 256 * 1024;
constexpr std::size_t kAsyncifyStack = 256 * 1024;

// One request in flight: filled by the browser's callbacks, read by the waiting job.
struct Exchange {
    bool finished = false;
    unsigned short status = 0;
    std::string body;
    bool tooLarge = false;
    int retryAfter = 0;
};

int RetryAfterOf(emscripten_fetch_t* f) {
    const std::size_t n = emscripten_fetch_get_response_headers_length(f);
    if (n == 0) return 0;
    std::string headers(n + 1, '\0');
    emscripten_fetch_get_response_headers(f, headers.data(), headers.size());
    for (char& c : headers) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const auto at = headers.find("retry-after:");
    return at == std::string::npos ? 0 : std::atoi(headers.c_str() + at + 12);
}

void OnFetchDone(emscripten_fetch_t* f) {
    auto* x = static_cast<Exchange*>(f->userData);
    if (!x) return;  // abandoned
    x->status = f->status;
    if (f->numBytes > HttpClient::kMaxResponseBytes) {
        x->tooLarge = true;
    } else if (f->data) {
        x->body.assign(f->data, static_cast<std::size_t>(f->numBytes));
    }
    x->retryAfter = RetryAfterOf(f);
    x->finished = true;
    emscripten_fetch_close(f);
}

}  // namespace

// The one fiber of a client: it runs the queued jobs and ends when the client stops.
struct HttpClient::Worker {
    HttpClient* owner = nullptr;
    emscripten_fiber_t fiber;
    std::vector<char> cStack = std::vector<char>(kFiberStack);
    std::vector<char> asyncifyStack = std::vector<char>(kAsyncifyStack);
    bool running = false;  // inside the fiber now
    bool ended = false;
    bool resumePosted = false;

    static void Entry(void* arg) {
        auto* self = static_cast<Worker*>(arg);
        HttpClient* client = self->owner;
        while (true) {
            if (client->stopping_) break;
            if (client->jobs_.empty()) {
                self->Yield();
                continue;
            }
            std::function<void()> job = std::move(client->jobs_.front());
            client->jobs_.pop_front();
            job();
        }
        self->ended = true;
        self->running = false;
        HttpClient::s_current = nullptr;
        emscripten_fiber_swap(&self->fiber, &g_mainFiber);  // never comes back
    }

    // From the fiber: back to the main loop until the next resume.
    void Yield() {
        running = false;
        HttpClient::s_current = nullptr;
        emscripten_fiber_swap(&fiber, &g_mainFiber);
        HttpClient::s_current = this;
        running = true;
    }

    // From the main loop: runs the fiber until it yields or ends.
    void Resume() {
        if (ended || running) return;
        if (!g_mainFiberReady) {
            g_mainAsyncifyStack.resize(kAsyncifyStack);
            emscripten_fiber_init_from_current_context(&g_mainFiber, g_mainAsyncifyStack.data(),
                                                       g_mainAsyncifyStack.size());
            g_mainFiberReady = true;
        }
        running = true;
        HttpClient::s_current = this;
        emscripten_fiber_swap(&g_mainFiber, &fiber);
    }

    // Asks the main loop to resume the fiber at its next frame (once, however often asked).
    void PostResume() {
        if (resumePosted || ended) return;
        resumePosted = true;
        MainThreadQueue::Instance().Post([this] {
            resumePosted = false;
            if (owner) Resume();
        });
    }
};

thread_local HttpClient::Worker* HttpClient::s_current = nullptr;  // stateless: this thread's worker

HttpClient::HttpClient(HttpClientOptions options) : options_(std::move(options)) {}

HttpClient::~HttpClient() {
    stopping_ = true;
    jobs_.clear();
    for (auto& w : workers_) {
        // The job running gets "cancelled" from each Perform and finishes; the fiber ends.
        while (!w->ended) w->Resume();
        w->owner = nullptr;
    }
    // A resume posted to the queue may still name a worker: keep the memory until it runs.
    for (auto& w : workers_) {
        MainThreadQueue::Instance().Post([keep = std::shared_ptr<Worker>(std::move(w))] {});
    }
}

void HttpClient::Submit(std::function<void()> job) {
    if (stopping_) return;
    jobs_.push_back(std::move(job));
    if (workers_.empty()) {
        auto w = std::make_unique<Worker>();
        w->owner = this;
        emscripten_fiber_init(&w->fiber, &Worker::Entry, w.get(), w->cStack.data(), w->cStack.size(),
                              w->asyncifyStack.data(), w->asyncifyStack.size());
        workers_.push_back(std::move(w));
    }
    workers_.front()->PostResume();
}

HttpResponse HttpClient::Perform(const HttpRequest& request) {
    HttpResponse out;
    auto cancelled = [&] { return stopping_.load() || (request.cancel && request.cancel->load()); };
    Worker* w = s_current && s_current->owner == this ? s_current : nullptr;
    if (cancelled() || !w) {
        // Outside this client's fiber nothing may wait: the page has no other thread.
        out.cancelled = cancelled();
        out.error = out.cancelled ? "cancelled" : "a request may only wait inside a job of its client";
        return out;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, request.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // The browser's request has one time-out for the whole exchange, connection included.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(1L, request.timeoutMs));
    std::vector<std::string> headerText;
    for (const auto& [name, value] : request.headers) {
        headerText.push_back(name);
        headerText.push_back(value);
    }
    if (!request.body.empty()) {
        headerText.emplace_back("Content-Type");
        headerText.emplace_back("application/json");
    }
    std::vector<const char*> headers;
    for (const auto& h : headerText) headers.push_back(h.c_str());
    headers.push_back(nullptr);
    attr.requestHeaders = headers.data();
    if (request.method != "GET") {
        attr.requestData = request.body.data();
        attr.requestDataSize = request.body.size();
    }
    auto exchange = std::make_unique<Exchange>();
    attr.userData = exchange.get();
    attr.onsuccess = OnFetchDone;
    attr.onerror = OnFetchDone;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
    while (!exchange->finished) {
        if (cancelled()) {
            fetch->userData = nullptr;
            emscripten_fetch_close(fetch);  // aborts the request
            out.cancelled = true;
            out.error = "cancelled";
            return out;
        }
        w->PostResume();
        w->Yield();
    }
    if (exchange->tooLarge) {
        out.error = "answer too large";
    } else if (exchange->status == 0) {
        // The browser tells no more than this: refused, unreachable, timed out, or not
        // allowed by the server's cross-origin answer.
        out.error = "no answer (network error, time-out or cross-origin refusal)";
    } else {
        out.status = exchange->status;
        out.body = std::move(exchange->body);
        out.retryAfterSec = exchange->retryAfter;
    }
    return out;
}

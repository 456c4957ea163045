#include "engine/HttpClient.h"

#include <curl/curl.h>

#include <cstdlib>

#include "engine/MainThreadQueue.h"

namespace {

struct GlobalInit {
    GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

struct Sink {
    std::string* body;
    bool tooLarge = false;
    int retryAfter = 0;
};

size_t OnBody(char* data, size_t size, size_t n, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t len = size * n;
    if (sink->body->size() + len > HttpClient::kMaxResponseBytes) {
        sink->tooLarge = true;
        return 0;  // aborts the transfer
    }
    sink->body->append(data, len);
    return len;
}

size_t OnHeader(char* data, size_t size, size_t n, void* user) {
    auto* sink = static_cast<Sink*>(user);
    std::string line(data, size * n);
    constexpr const char kName[] = "retry-after:";
    if (line.size() > sizeof kName - 1) {
        bool match = true;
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

struct HttpClient::Curl {
    CURL* handle = nullptr;
    Curl() {
        static GlobalInit init;
        handle = curl_easy_init();
    }
    ~Curl() {
        if (handle) curl_easy_cleanup(handle);
    }
};

HttpClient::HttpClient() : curl_(std::make_unique<Curl>()) {
    worker_ = std::thread([this] { WorkerLoop(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void HttpClient::Send(HttpRequest request, std::function<void(HttpResponse)> done) {
    Submit([this, request = std::move(request), done = std::move(done)]() mutable {
        HttpResponse r = Perform(request);
        MainThreadQueue::Instance().Post(
            [done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); });
    });
}

void HttpClient::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void HttpClient::WorkerLoop() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

HttpResponse HttpClient::Perform(const HttpRequest& request) {
    HttpResponse out;
    CURL* h = curl_->handle;
    if (!h) {
        out.error = "no HTTP handle";
        return out;
    }
    curl_easy_reset(h);  // keeps the open connection for the next exchange
    Sink sink{&out.body};
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    if (!request.body.empty()) headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);
    CURLcode rc = curl_easy_perform(h);
    curl_slist_free_all(headers);
    if (rc != CURLE_OK) {
        out.error = sink.tooLarge ? "answer too large" : curl_easy_strerror(rc);
        out.body.clear();
        return out;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    out.status = static_cast<int>(status);
    out.retryAfterSec = sink.retryAfter;
    return out;
}

#include "server/HttpServer.h"

#include <sched.h>
#include <spdlog/async.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "backend/ObjectApi.h"
#include "server/TrustedProxies.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

// Limits of one request on the wire. The header block is capped by the parser; the whole
// message (header, chunk framing, trailers) by its byte count, so that trailers cannot grow
// without bound either; and the fields (header and trailer) by their number.
constexpr std::size_t kMaxHeaderBytes = 8 * 1024;
// Twice the body limit leaves room for chunk framing, which can outweigh the data when chunks are
// tiny. With a 16 KiB body limit this gives 8 + 2 * 16 = 40 KiB.
constexpr std::size_t kMaxMessageBytes = kMaxHeaderBytes + 2 * backend::kMaxBodyBytes;
constexpr std::size_t kMaxFields = 100;

// A warning that may repeat fast (a full descriptor table, a flood of refused
// connections): logged at most once per interval, with the count since the last line.
class Throttled {
public:
    explicit Throttled(std::chrono::seconds interval) : interval_(interval) {}
    void Warn(std::string_view message) {
        std::lock_guard lock(mutex_);
        // The count includes the present call. With a 5 s interval, a first warning logs 1; if 299
        // more follow within 5 s they are silent, and the next one after that logs 300. Counts
        // left over when a burst ends wait for the next call.
        ++count_;
        auto now = std::chrono::steady_clock::now();
        if (now - last_ < interval_) return;
        spdlog::warn("{} ({} times since the last such line)", message, count_);
        count_ = 0;
        last_ = now;
    }

private:
    std::mutex mutex_;
    std::chrono::steady_clock::duration interval_;
    std::chrono::steady_clock::time_point last_{};
    std::uint64_t count_ = 0;
};

// Storage work on threads of its own, each with its own connection (made on first use
// and remade after a failure). Waiting work is queued per client (installation or
// address) and taken from each client in turn, so one client sending expensive requests
// as fast as it can gets one turn in many, not the whole pool. The queues are bounded, in
// all and per client: beyond, the request is answered 503 at once rather than piling up.
class StoragePool {
public:
    using Done = std::function<void(HttpReply)>;

    StoragePool(backend::Storage& storage, int threads, std::size_t maxQueue)
        : storage_(storage),
          threadCount_(std::max(1, threads)),
          maxQueue_(maxQueue),
          maxPerKey_(std::max<std::size_t>(64, maxQueue / 16)) {
        for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { Loop(); });
    }
    ~StoragePool() { Stop(); }

    // False means the work was not queued and done will not be called, so the caller has to answer
    // the request itself. On true, done is called on a storage thread, possibly before Submit has
    // returned.
    bool Submit(const std::string& key, std::function<HttpReply(backend::StorageConnection&)> work,
                Done done) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_ || queued_ >= maxQueue_) return false;
            std::deque<Job>& q = byKey_[key];
            if (q.size() >= maxPerKey_) return false;
            // A key stands in turns_ once while its queue has work, and not at all while it is
            // empty. Adding it on every job would give a busy client more turns than the others.
            if (q.empty()) turns_.push_back(key);
            q.push_back({std::move(work), std::move(done)});
            ++queued_;
        }
        wake_.notify_one();
        return true;
    }

    // A request answered 503 because the storage failed outside the pool (its token's batch).
    void Failed() { ++failures_; }

    // The pool's state for /metrics.
    std::string Gauges() {
        std::size_t queued;
        {
            std::lock_guard lock(mutex_);
            queued = queued_;
        }
        std::string out;
        out += "# HELP vorlane_storage_queue_depth Requests waiting for a storage thread.\n";
        out += "# TYPE vorlane_storage_queue_depth gauge\n";
        out += "vorlane_storage_queue_depth " + std::to_string(queued) + "\n";
        out += "# HELP vorlane_storage_threads Storage threads, and those running a request now.\n";
        out += "# TYPE vorlane_storage_threads gauge\n";
        out += "vorlane_storage_threads{state=\"all\"} " + std::to_string(threadCount_) + "\n";
        out += "vorlane_storage_threads{state=\"busy\"} " + std::to_string(busy_.load()) + "\n";
        out += "# HELP vorlane_storage_connections Open database connections of the storage threads.\n";
        out += "# TYPE vorlane_storage_connections gauge\n";
        out += "vorlane_storage_connections " + std::to_string(connections_.load()) + "\n";
        out += "# HELP vorlane_storage_connect_failures_total Failed attempts to connect to the database.\n";
        out += "# TYPE vorlane_storage_connect_failures_total counter\n";
        out += "vorlane_storage_connect_failures_total " + std::to_string(connectFailures_.load()) + "\n";
        out += "# HELP vorlane_storage_failures_total Requests answered 503 because the storage failed.\n";
        out += "# TYPE vorlane_storage_failures_total counter\n";
        out += "vorlane_storage_failures_total " + std::to_string(failures_.load()) + "\n";
        return out;
    }

    // Refuses new work, lets the threads finish what is queued and joins them. A second call, such
    // as the destructor's after Run, returns at once, so no thread is joined twice. It must not be
    // called from a storage thread, which would then join itself.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

private:
    struct Job {
        std::function<HttpReply(backend::StorageConnection&)> work;
        Done done;
    };

    void Loop() {
        std::unique_ptr<backend::StorageConnection> conn;
        while (true) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || queued_ > 0; });
                if (queued_ == 0) return;
                std::string key = std::move(turns_.front());
                turns_.pop_front();
                auto it = byKey_.find(key);
                job = std::move(it->second.front());
                it->second.pop_front();
                --queued_;
                if (!it->second.empty()) {
                    turns_.push_back(std::move(key));
                } else if (byKey_.size() > 4096) {
                    // Idle clients' empty queues are kept (no allocation per request) up
                    // to a bound.
                    byKey_.erase(it);
                }
            }
            HttpReply reply;
            ++busy_;
            try {
                if (!conn) conn = ConnectOrBackOff();
                if (conn) {
                    reply = job.work(*conn);
                } else {
                    ++failures_;
                    reply = StorageFailure();
                }
            } catch (const std::exception& e) {
                storageWarnings_.Warn(std::string("storage failure: ") + e.what());
                if (conn) --connections_;
                conn.reset();
                ++failures_;
                reply = StorageFailure();
            }
            --busy_;
            job.done(std::move(reply));
        }
    }

    // A new connection, or none while the database is refusing or silent: after a failed
    // connect the threads wait out a short back-off (250 ms, doubling to 4 s) and then one
    // thread at a time tries again, so a silent host holds one thread for its connect
    // time-out, not every one; the others answer 503 at once.
    std::unique_ptr<backend::StorageConnection> ConnectOrBackOff() {
        using Clock = std::chrono::steady_clock;
        const std::int64_t now = Clock::now().time_since_epoch().count();
        const bool failing = backoffNs_.load() > 0;
        if (failing && (now < retryAtNs_.load() || probing_.exchange(true))) return nullptr;
        try {
            auto conn = storage_.Connect();
            if (failing) probing_ = false;
            backoffNs_ = 0;
            ++connections_;
            return conn;
        } catch (const std::exception& e) {
            ++connectFailures_;
            std::int64_t next = std::clamp<std::int64_t>(backoffNs_.load() * 2, 250'000'000, 4'000'000'000);
            backoffNs_ = next;
            retryAtNs_ = Clock::now().time_since_epoch().count() + next;
            if (failing) probing_ = false;
            storageWarnings_.Warn(std::string("storage: cannot connect (") + e.what() + "); backing off");
            return nullptr;
        }
    }

    backend::Storage& storage_;
    int threadCount_;
    std::size_t maxQueue_;
    std::size_t maxPerKey_;
    std::atomic<int> busy_{0};
    std::atomic<int> connections_{0};
    std::atomic<std::uint64_t> connectFailures_{0};
    std::atomic<std::uint64_t> failures_{0};
    std::atomic<std::int64_t> backoffNs_{0};  // > 0: the last connect failed
    std::atomic<std::int64_t> retryAtNs_{0};
    std::atomic<bool> probing_{false};
    Throttled storageWarnings_{std::chrono::seconds(2)};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::unordered_map<std::string, std::deque<Job>> byKey_;
    std::deque<std::string> turns_;  // clients with waiting work, in the order of their turns
    std::size_t queued_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Compares the whole value, ignoring case and outer blanks: " Chunked" passes, while "gzip,
// chunked" fails on its length, 13 against 7.
bool IsChunked(std::string_view v) {
    v = Trim(v);
    static constexpr std::string_view kChunked = "chunked";
    if (v.size() != kChunked.size()) return false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(v[i])) != kChunked[i]) return false;
    }
    return true;
}

}  // namespace

// Counts the CPUs this process may run on, not those of the machine: pinned to 2 of 16 CPUs, it
// returns 2. The hardware count is the fallback when the mask cannot be read, and 1 is the least
// result.
int UsableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Raises the soft limit to the hard limit and returns the limit then in force, which sizes the
// connection cap. An unlimited value becomes 1 << 20 (1048576) to keep a finite number. If raising
// fails, the old soft limit is returned; if even reading fails, 1024.
long RaiseDescriptorLimit() {
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0) return 1024;
    if (rl.rlim_cur < rl.rlim_max) {
        rlimit want = rl;
        want.rlim_cur = rl.rlim_max == RLIM_INFINITY ? 1 << 20 : rl.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &want) == 0) rl = want;
    }
    return rl.rlim_cur == RLIM_INFINITY ? 1 << 20 : static_cast<long>(rl.rlim_cur);
}

struct HttpServer::Impl {
    ServerConfig config;
    backend::Storage& storage;
    RouterShared shared;
    TrustedProxies proxies;
    // Declared before the loops: a session that a loop's destruction frees still finds them.
    class Session;
    std::mutex sessionsMutex;
    std::map<Session*, std::weak_ptr<Session>> sessions;
    std::unordered_map<std::string, int> perAddress;  // by AddressKey, under sessionsMutex
    int maxConnections = 0;
    // One event loop per I/O thread, each run by its own thread: connections are dealt
    // out in turn and then stay on their loop, so threads do not contend for one queue.
    // contexts[0] also runs the acceptor, the signals and the timers.
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    // Keep each loop's run() from returning while it has no connections; StopAll releases them.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    asio::io_context& ioc;
    tcp::acceptor acceptor;
    asio::steady_timer acceptPause;
    asio::steady_timer logWatch;
    std::size_t logDropped = 0;
    // Grows with each accept started and is taken modulo the loop count: with 4 loops, connections
    // go to 0, 1, 2, 3, 0.
    std::size_t nextContext = 0;
    std::atomic<bool> stopping{false};
    // Declared after the loops and so destroyed before them: its threads post answers to those
    // loops and must be joined while the loops still exist.
    StoragePool pool;
    Throttled acceptWarnings{5s};
    Throttled capWarnings{5s};
    Throttled busyWarnings{5s};

    Impl(ServerConfig c, backend::Storage& s)
        : config(std::move(c)),
          storage(s),
          shared(config.limits, config.metricsAllow),
          proxies(config.trustedProxies),
          contexts(MakeContexts(config.threads > 0 ? config.threads : std::min(16, UsableCpus()))),
          ioc(*contexts[0]),
          acceptor(ioc),
          acceptPause(ioc),
          logWatch(ioc),
          pool(s, config.storageThreads, static_cast<std::size_t>(std::max(1, config.storageQueue))) {
        for (auto& ctx : contexts) guards.push_back(asio::make_work_guard(*ctx));
        shared.gauges = [this] { return pool.Gauges(); };
        maxConnections = config.maxConnections;
        if (maxConnections <= 0) {
            // Keep descriptors for the storage connections, the log and the listener.
            long fds = RaiseDescriptorLimit();
            maxConnections = static_cast<int>(std::max(16L, fds - 64 - 2L * config.storageThreads));
        }
    }

    // The token batcher's thread ends first: it hands requests to the pool.
    ~Impl() { shared.tokens.Stop(); }

    static std::vector<std::unique_ptr<asio::io_context>> MakeContexts(int n) {
        std::vector<std::unique_ptr<asio::io_context>> v;
        // The hint 1 tells Asio that one thread runs this loop; other threads may still post to
        // it. Handlers of one loop therefore do not overlap, and sessions need no strand.
        for (int i = 0; i < std::max(1, n); ++i) v.push_back(std::make_unique<asio::io_context>(1));
        return v;
    }

    // Stops the loops at once; handlers still queued do not run and are freed with their loop.
    void StopAll() {
        for (auto& g : guards) g.reset();
        for (auto& ctx : contexts) ctx->stop();
    }

    class Session : public std::enable_shared_from_this<Session> {
    public:
        Session(Impl& server, tcp::socket socket, std::string peer, std::string addressKey)
            : server_(server),
              stream_(std::move(socket)),
              peer_(std::move(peer)),
              addressKey_(std::move(addressKey)) {
            beast::error_code ec;
            stream_.socket().set_option(tcp::no_delay(true), ec);
        }
        ~Session() {
            std::lock_guard lock(server_.sessionsMutex);
            server_.sessions.erase(this);
            auto it = server_.perAddress.find(addressKey_);
            if (it != server_.perAddress.end() && --it->second <= 0) server_.perAddress.erase(it);
        }

        // Separate from the constructor because weak_from_this and shared_from_this work only once
        // a shared_ptr owns the object. The dispatch moves the session from the acceptor's thread
        // to its own loop.
        void Start() {
            {
                std::lock_guard lock(server_.sessionsMutex);
                server_.sessions[this] = weak_from_this();
            }
            asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->Read(); });
        }

        // Closes the connection if it is waiting for a request; one being answered
        // finishes and closes afterwards.
        void StopIfIdle() {
            asio::post(stream_.get_executor(), [self = shared_from_this()] {
                // reading_ belongs to the session's loop, which is why the check is posted there.
                // Cancelling the read ends it with operation_aborted, and OnRead then closes.
                if (self->reading_) {
                    beast::error_code ec;
                    self->stream_.socket().cancel(ec);
                }
            });
        }

    private:
        void Read() {
            if (server_.stopping) return Close();
            // A parser handles a single message, so each request gets a new one. buffer_ is kept,
            // because it may already hold the start of a pipelined next request.
            parser_.emplace();
            parser_->body_limit(backend::kMaxBodyBytes);
            parser_->header_limit(kMaxHeaderBytes);
            messageBytes_ = 0;
            headerChecked_ = false;
            // Set once per request and not renewed by ReadSome, so waiting and receiving share one
            // 30 s allowance; a client sending a byte at a time cannot stretch it.
            stream_.expires_after(30s);
            reading_ = true;
            ReadSome();
        }

        void ReadSome() {
            http::async_read_some(stream_, buffer_, *parser_,
                                  beast::bind_front_handler(&Session::OnRead, shared_from_this()));
        }

        void OnRead(beast::error_code ec, std::size_t n) {
            // Cleared as soon as something arrives, so that a shutdown does not cut off a request
            // that is partly received.
            reading_ = false;
            messageBytes_ += n;
            if (ec == http::error::body_limit) return Refuse(413, "the body is larger than 16 KiB");
            if (ec == http::error::header_limit) return Refuse(431, "the headers are too large");
            if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
                ec == asio::error::operation_aborted) {
                return Close();
            }
            if (ec) {
                // With some bytes of a request parsed, the client gets a 400; an error before the
                // first byte is a connection that simply ended, and there is nothing to answer.
                if (parser_->got_some()) return Refuse(400, "malformed HTTP request");
                return Close();
            }
            if (messageBytes_ > kMaxMessageBytes) return Refuse(431, "the request is too large");
            auto& req = parser_->get();
            if (parser_->is_header_done() && !headerChecked_) {
                headerChecked_ = true;
                if (std::distance(req.begin(), req.end()) > static_cast<std::ptrdiff_t>(kMaxFields))
                    return Refuse(431, "too many header fields");
                // A body is framed by Content-Length or by chunked alone: any other
                // Transfer-Encoding (or both) would let the next request hide inside it.
                auto te = req.equal_range(http::field::transfer_encoding);
                std::ptrdiff_t teCount = std::distance(te.first, te.second);
                if (teCount > 0 &&
                    (teCount > 1 ||
                     !IsChunked(std::string_view(te.first->value().data(), te.first->value().size())) ||
                     req.count(http::field::content_length) > 0)) {
                    return Refuse(400, "unsupported Transfer-Encoding (only chunked)");
                }
            }
            if (!parser_->is_done()) {
                // Nothing of a request has been parsed yet, so the connection still counts as idle
                // for StopIfIdle.
                if (!parser_->got_some()) reading_ = true;
                return ReadSome();
            }
            // Checked again at the end because trailers of a chunked body are added to the same
            // fields after the first check.
            if (std::distance(req.begin(), req.end()) > static_cast<std::ptrdiff_t>(kMaxFields))
                return Refuse(431, "too many header fields");
            Handle(req);
        }

        void Handle(http::request<http::string_body>& req) {
            started_ = std::chrono::steady_clock::now();
            preflight_ = false;
            method_ = std::string(req.method_string());
            target_ = std::string(req.target());
            version_ = req.version();
            keepAlive_ = req.keep_alive();
            std::string forwarded;
            if (!server_.proxies.Empty()) {
                auto range = req.equal_range("X-Forwarded-For");
                for (auto it = range.first; it != range.second; ++it) {
                    if (!forwarded.empty()) forwarded += ',';
                    forwarded += std::string(it->value());
                }
            }
            client_ = server_.proxies.ClientAddress(peer_, forwarded);
            // Cross-origin calls from the web build: only configured origins, exactly.
            corsOrigin_.clear();
            const auto& allowed = server_.config.allowedOrigins;
            if (!allowed.empty()) {
                const std::string origin(req[http::field::origin]);
                if (!origin.empty() && std::find(allowed.begin(), allowed.end(), origin) != allowed.end())
                    corsOrigin_ = origin;
                if (req.method() == http::verb::options && req.count(http::field::origin) > 0) {
                    preflight_ = true;
                    if (corsOrigin_.empty())
                        return Finish({403, backend::ApiError(403, "origin not allowed").body, 0});
                    return Finish({204, std::string(), 0});
                }
            }
            auto key = req["Idempotency-Key"];
            HttpRequestView view{method_,
                                 target_,
                                 std::string_view(req[http::field::authorization].data(),
                                                  req[http::field::authorization].size()),
                                 req.body(),
                                 client_,
                                 std::string_view(key.data(), key.size())};
            PreparedRequest prepared = Prepare(view, server_.shared);
            if (prepared.reply) return Finish(std::move(*prepared.reply));
            if (prepared.token) {
                // The shared token first, in a batch; a storage thread only once it is taken.
                const SharedToken token = std::move(*prepared.token);
                server_.shared.tokens.TakeLater(
                    token.key, token.perSecond, token.burst,
                    [self = shared_from_this(), token, fairKey = std::move(prepared.fairKey),
                     work = std::move(prepared.work)](TokenBatcher::Answer a) mutable {
                        if (a == TokenBatcher::Answer::Taken) {
                            self->ToStorage(std::move(fairKey), std::move(work), false);
                        } else if (a == TokenBatcher::Answer::Refused) {
                            self->FinishFromStorage(TokenRefused(token, self->server_.shared));
                        } else {
                            self->server_.pool.Failed();
                            self->FinishFromStorage(StorageFailure());
                        }
                    });
                return;
            }
            ToStorage(std::move(prepared.fairKey), std::move(prepared.work), true);
        }

        // Queues the request's storage work; `onIoThread`: called from the connection's own
        // I/O thread (else from the token batcher's, like an answer from storage).
        void ToStorage(std::string fairKey, std::function<HttpReply(backend::StorageConnection&)> work,
                       bool onIoThread) {
            bool queued = server_.pool.Submit(
                fairKey, std::move(work),
                [self = shared_from_this()](HttpReply r) { self->FinishFromStorage(std::move(r)); });
            if (!queued) {
                server_.shared.metrics.Refused(Metrics::Limit::StorageQueue);
                server_.busyWarnings.Warn("storage queue full: requests answered 503");
                HttpReply busy{
                    503, backend::ApiError(503, "busy", "the server is busy; try again shortly").body, 1};
                if (onIoThread) {
                    Finish(std::move(busy));
                } else {
                    FinishFromStorage(std::move(busy));
                }
            }
        }

        void Finish(HttpReply reply) {
            LogAnswer(reply.status);
            keepAlive_ = keepAlive_ && !server_.stopping;
            Send(reply.status, std::move(reply.body), reply.retryAfterSec, version_, reply.contentType);
        }

        // Runs on the storage thread that made the answer (or the token batcher's thread
        // that refused it). While a request is with storage (or waits for its token)
        // the connection has no operation pending and its I/O thread leaves it alone, so
        // the answer is written straight to the socket from here (it nearly always fits
        // the socket's buffer), saving the wait for the I/O thread on every request; the
        // I/O thread then goes on with the connection (the rest of a long answer, the next
        // request, or closing).
        void FinishFromStorage(HttpReply reply) {
            LogAnswer(reply.status);
            keepAlive_ = keepAlive_ && !server_.stopping;
            auto out = std::make_shared<std::string>(Serialize(reply));
            std::size_t sent = 0;
            bool failed = false;
            while (sent < out->size()) {
                // MSG_DONTWAIT keeps a slow client from blocking the storage thread; MSG_NOSIGNAL
                // turns a write to a closed connection into an error instead of a SIGPIPE that
                // would end the process.
                ssize_t n = ::send(stream_.socket().native_handle(), out->data() + sent, out->size() - sent,
                                   MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) {
                    sent += static_cast<std::size_t>(n);
                } else if (n < 0 && errno == EINTR) {
                    continue;
                } else {
                    // A full socket buffer is no failure: the loop stops and the bytes from sent
                    // onward go out asynchronously.
                    failed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                    break;
                }
            }
            // The session's state is handed back to its own loop here, and the storage thread must
            // not use it afterwards. The shared out keeps the bytes alive until the rest is
            // written.
            asio::post(stream_.get_executor(), [self = shared_from_this(), out, sent, failed] {
                if (failed) return self->Close();
                if (sent == out->size()) return self->OnWrite({}, sent);
                asio::async_write(self->stream_.socket(),
                                  asio::buffer(out->data() + sent, out->size() - sent),
                                  [self, out](beast::error_code ec, std::size_t n) { self->OnWrite(ec, n); });
            });
        }

        std::string Serialize(const HttpReply& reply) const {
            std::string out = version_ == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
            out += std::to_string(reply.status);
            out += ' ';
            beast::string_view reason = http::obsolete_reason(static_cast<http::status>(reply.status));
            out.append(reason.data(), reason.size());
            out += "\r\nServer: vorlane-server\r\nContent-Type: ";
            out += reply.contentType ? reply.contentType : "application/json";
            out += "\r\nContent-Length: ";
            out += std::to_string(reply.body.size());
            if (reply.retryAfterSec > 0) out += "\r\nRetry-After: " + std::to_string(reply.retryAfterSec);
            for (const auto& [name, value] : CorsHeaders()) out += "\r\n" + name + ": " + value;
            if (version_ == 10 && keepAlive_) out += "\r\nConnection: keep-alive";
            if (version_ != 10 && !keepAlive_) out += "\r\nConnection: close";
            out += "\r\n\r\n";
            out += reply.body;
            return out;
        }

        // The cross-origin headers of this answer: the origin echoed when it is allowed, with
        // the methods and headers a preflight asks about; Vary whenever origins are set, so
        // that a cache never hands one origin's answer to another.
        std::vector<std::pair<std::string, std::string>> CorsHeaders() const {
            std::vector<std::pair<std::string, std::string>> h;
            if (server_.config.allowedOrigins.empty()) return h;
            h.emplace_back("Vary", "Origin");
            if (corsOrigin_.empty()) return h;
            h.emplace_back("Access-Control-Allow-Origin", corsOrigin_);
            h.emplace_back("Access-Control-Expose-Headers", "Retry-After");
            if (preflight_) {
                h.emplace_back("Access-Control-Allow-Methods", "GET, POST, PUT");
                h.emplace_back("Access-Control-Allow-Headers",
                               "Authorization, Content-Type, Idempotency-Key");
                h.emplace_back("Access-Control-Max-Age", "600");
            }
            return h;
        }

        void LogAnswer(int status) {
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_)
                            .count();
            std::string_view target = std::string_view(target_).substr(0, target_.find('?'));
            server_.shared.metrics.Answered(Metrics::RouteOf(method_, target), status, ms / 1000.0);
            if (!server_.config.logRequests) return;
            spdlog::info("{} {} {} {} {:.2f}ms", client_, method_, target, status, ms);
        }

        void Send(int status, std::string body, int retryAfter, unsigned version,
                  const char* contentType = nullptr) {
            res_ = {};
            res_.version(version);
            res_.result(static_cast<unsigned>(status));
            res_.set(http::field::server, "vorlane-server");
            res_.set(http::field::content_type, contentType ? contentType : "application/json");
            if (retryAfter > 0) res_.set(http::field::retry_after, std::to_string(retryAfter));
            for (const auto& [name, value] : CorsHeaders()) res_.set(name, value);
            res_.body() = std::move(body);
            res_.keep_alive(keepAlive_);
            res_.prepare_payload();
            http::async_write(stream_, res_,
                              beast::bind_front_handler(&Session::OnWrite, shared_from_this()));
        }

        void OnWrite(beast::error_code ec, std::size_t) {
            if (ec) return Close();
            // Must come before the keepAlive_ test: Refuse also clears keepAlive_, and an
            // immediate close with unread input could reset the connection and lose the answer.
            if (draining_) return Drain();
            if (!keepAlive_) return Close();
            Read();
        }

        // Answers a request that cannot be read and closes the connection after reading
        // (and dropping) what the client is still sending, so that it sees the answer
        // rather than a reset. Nothing after the refused request is ever run.
        void Refuse(int status, std::string_view message) {
            keepAlive_ = false;
            draining_ = true;
            spdlog::info("{} - - {} (unreadable request)", peer_, status);
            server_.shared.metrics.Answered(Metrics::Route::Other, status, 0);
            Send(status, backend::ApiError(status, message).body, 0, 11);
        }

        // Ends the sending side, then reads and discards until the client closes, is silent for 2
        // s or has sent more than 4 MiB. The 2 s start anew with each read, so the byte count is
        // what bounds a client that keeps sending.
        void Drain() {
            beast::error_code ec;
            stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
            stream_.expires_after(2s);
            stream_.async_read_some(asio::buffer(drainBuf_),
                                    [self = shared_from_this()](beast::error_code e, std::size_t n) {
                                        self->drained_ += n;
                                        if (e || self->drained_ > 4 * 1024 * 1024) return self->Close();
                                        self->Drain();
                                    });
        }

        // Errors are ignored, as the peer may be gone already. The object itself is freed when the
        // last handler holding it is done.
        void Close() {
            beast::error_code ec;
            stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
            stream_.socket().close(ec);
        }

        Impl& server_;
        beast::tcp_stream stream_;
        beast::flat_buffer buffer_;
        std::optional<http::request_parser<http::string_body>> parser_;
        http::response<http::string_body> res_;
        std::string peer_;        // the TCP peer
        std::string addressKey_;  // what its connections count under (its network for IPv6)
        std::string client_;      // the client behind a trusted proxy, else the peer
        std::string method_, target_;
        unsigned version_ = 11;
        std::chrono::steady_clock::time_point started_;
        std::size_t messageBytes_ = 0;
        bool headerChecked_ = false;
        bool reading_ = false;
        bool keepAlive_ = true;
        std::string corsOrigin_;  // the request's Origin when it is allowed
        bool preflight_ = false;
        bool draining_ = false;
        std::size_t drained_ = 0;
        char drainBuf_[16384];
    };

    // Out of descriptors (or kernel memory): accepting again at once would fail again at
    // once, so the acceptor rests; the connections it cannot take wait in the backlog.
    static bool ResourceShortage(const beast::error_code& ec) {
        // no_descriptors is this process's own limit, while ENFILE means the system-wide table is
        // full; both pass only when descriptors are closed.
        return ec == asio::error::no_descriptors || ec.value() == ENFILE ||
               ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
    }

    void Accept() {
        // The new socket is bound to the chosen loop, but this handler runs on the acceptor's
        // loop. Admissions thus happen one at a time, and nextContext needs no lock.
        asio::io_context& target = *contexts[nextContext++ % contexts.size()];
        acceptor.async_accept(target, [this](beast::error_code ec, tcp::socket socket) {
            if (stopping || ec == asio::error::operation_aborted) return;
            if (ec) {
                if (ResourceShortage(ec)) {
                    acceptWarnings.Warn("accept: " + ec.message() + "; pausing the acceptor");
                    acceptPause.expires_after(100ms);
                    acceptPause.async_wait([this](beast::error_code e) {
                        if (!e && !stopping) Accept();
                    });
                    return;
                }
                // Other errors concern a single connection, for example one dropped by its client
                // before it was accepted, so accepting goes on without a pause.
                acceptWarnings.Warn("accept: " + ec.message());
                return Accept();
            }
            Admit(std::move(socket));
            Accept();
        });
    }

    // Takes the connection unless it would pass the total or the per-address cap.
    void Admit(tcp::socket socket) {
        beast::error_code ec;
        auto ep = socket.remote_endpoint(ec);
        if (ec) return;
        std::string peer = ep.address().to_string();
        std::string key = AddressKey(peer, config.limits.ipv6PrefixBits);
        const bool proxy = proxies.Contains(peer);
        {
            std::lock_guard lock(sessionsMutex);
            int& mine = perAddress[key];
            if (static_cast<int>(sessions.size()) >= maxConnections ||
                (!proxy && mine >= config.maxConnectionsPerAddress)) {
                if (mine == 0) perAddress.erase(key);
                capWarnings.Warn("connection cap reached: connection refused (last from " + peer + ")");
                socket.close(ec);
                return;
            }
            ++mine;
        }
        std::make_shared<Session>(*this, std::move(socket), std::move(peer), std::move(key))->Start();
    }

    // The log drops its oldest lines rather than make a request thread wait; say how many.
    void WatchLog() {
        logWatch.expires_after(5s);
        logWatch.async_wait([this](beast::error_code ec) {
            if (ec || stopping) return;
            if (auto tp = spdlog::thread_pool()) {
                std::size_t dropped = tp->overrun_counter();
                // The counter is a running total, so the difference is reported: 120 at the last
                // report and 150 now logs 30. The pointer is null when no asynchronous logging is
                // set up, and the check is then skipped.
                if (dropped > logDropped) {
                    spdlog::warn("log: {} lines dropped (the log's reader is too slow)",
                                 dropped - logDropped);
                    logDropped = dropped;
                }
            }
            WatchLog();
        });
    }

    void BeginShutdown() {
        // A signal and Shutdown() may both arrive; the exchange lets the first caller through and
        // turns later ones into no-ops.
        if (stopping.exchange(true)) return;
        spdlog::info("shutting down: finishing requests in flight");
        // The acceptor and timers are not for use from several threads at once, and Shutdown may
        // be called from another thread, so they are closed on their own loop.
        asio::post(ioc, [this] {
            beast::error_code ec;
            acceptor.close(ec);
            acceptPause.cancel();
            logWatch.cancel();
        });
        // References are collected under the lock and released outside it. One of them may turn
        // out to be the last, and ~Session takes the same mutex and erases from the map being
        // walked.
        std::vector<std::shared_ptr<Session>> live;
        {
            std::lock_guard lock(sessionsMutex);
            for (auto& [raw, weak] : sessions) {
                if (auto s = weak.lock()) live.push_back(std::move(s));
            }
        }
        for (auto& s : live) s->StopIfIdle();
        live.clear();
        WaitForSessions(std::chrono::steady_clock::now() + 10s);
    }

    // Looks every 20 ms whether all sessions have ended and stops the loops then, or once the
    // deadline has passed. The handler owns its timer, which would otherwise be destroyed, and the
    // wait cancelled, on return.
    void WaitForSessions(std::chrono::steady_clock::time_point deadline) {
        auto timer = std::make_shared<asio::steady_timer>(ioc, 20ms);
        timer->async_wait([this, timer, deadline](beast::error_code) {
            bool empty;
            {
                std::lock_guard lock(sessionsMutex);
                empty = sessions.empty();
            }
            if (empty || std::chrono::steady_clock::now() > deadline) {
                StopAll();
                return;
            }
            WaitForSessions(deadline);
        });
    }
};

HttpServer::HttpServer(ServerConfig config, backend::Storage& storage)
    : impl_(std::make_unique<Impl>(std::move(config), storage)) {
    auto conn = storage.Connect();
    impl_->shared.sessionKey = conn->SessionKey();
    impl_->shared.storageKind = storage.Kind();
    if (impl_->config.limits.sharedLimits) impl_->shared.tokens.Start(storage);
}

HttpServer::~HttpServer() = default;

// Binds and listens but accepts nothing until Run. The calls without an error code throw when, for
// instance, the port is taken. The port returned is the one really bound, which matters when the
// configured port is 0 and the system picks one.
unsigned short HttpServer::Listen() {
    auto& a = impl_->acceptor;
    tcp::endpoint ep(asio::ip::make_address(impl_->config.host), impl_->config.port);
    a.open(ep.protocol());
    // Has to precede bind: it allows a restart while connections of the previous run are still in
    // TIME_WAIT.
    a.set_option(asio::socket_base::reuse_address(true));
    a.bind(ep);
    a.listen(asio::socket_base::max_listen_connections);
    if (!ep.address().is_loopback() && impl_->proxies.Empty()) {
        spdlog::warn(
            "listening on {} in plain HTTP with no trusted proxy: put a TLS-terminating proxy in front and "
            "name it with --trusted-proxy",
            ep.address().to_string());
    }
    return a.local_endpoint().port();
}

void HttpServer::Run() {
    Impl& s = *impl_;
    asio::signal_set signals(s.ioc, SIGTERM, SIGINT);
    signals.async_wait([this](beast::error_code ec, int) {
        if (!ec) impl_->BeginShutdown();
    });
    s.Accept();
    s.WatchLog();
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread runs contexts[0] itself.
    for (std::size_t i = 1; i < s.contexts.size(); ++i)
        threads.emplace_back([&s, i] { s.contexts[i]->run(); });
    s.ioc.run();
    for (auto& t : threads) t.join();
    // The loops have ended, so no new work can be submitted. Jobs still queued are run to the end
    // here before Run returns.
    s.pool.Stop();
    signals.cancel();
    spdlog::info("stopped");
}

// Begins the shutdown and returns without waiting for it; the return of Run marks the end.
void HttpServer::Shutdown() {
    impl_->BeginShutdown();
}

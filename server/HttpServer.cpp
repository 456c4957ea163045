#include "server/HttpServer.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "backend/ObjectApi.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

// Each server thread has its own storage connection, made on first use and remade after
// a storage failure.
thread_local std::unique_ptr<backend::StorageConnection> t_conn;

}  // namespace

struct HttpServer::Impl {
    ServerConfig config;
    backend::Storage& storage;
    RouterShared shared;
    // One event loop per thread, each run by its own thread: connections are dealt out
    // in turn and then stay on their loop, so threads do not contend for one queue.
    // contexts[0] also runs the acceptor, the signals and the shutdown timer.
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    asio::io_context& ioc;
    tcp::acceptor acceptor;
    std::size_t nextContext = 0;
    std::atomic<bool> stopping{false};

    class Session;
    std::mutex sessionsMutex;
    std::map<Session*, std::weak_ptr<Session>> sessions;

    Impl(ServerConfig c, backend::Storage& s)
        : config(std::move(c)),
          storage(s),
          shared(config.limits),
          contexts(MakeContexts(config.threads)),
          ioc(*contexts[0]),
          acceptor(ioc) {
        for (auto& ctx : contexts) guards.push_back(asio::make_work_guard(*ctx));
    }

    static std::vector<std::unique_ptr<asio::io_context>> MakeContexts(int n) {
        std::vector<std::unique_ptr<asio::io_context>> v;
        for (int i = 0; i < std::max(1, n); ++i) v.push_back(std::make_unique<asio::io_context>(1));
        return v;
    }

    void StopAll() {
        for (auto& g : guards) g.reset();
        for (auto& ctx : contexts) ctx->stop();
    }

    class Session : public std::enable_shared_from_this<Session> {
    public:
        Session(Impl& server, tcp::socket socket) : server_(server), stream_(std::move(socket)) {
            beast::error_code ec;
            auto ep = stream_.socket().remote_endpoint(ec);
            peer_ = ec ? "?" : ep.address().to_string();
            stream_.socket().set_option(tcp::no_delay(true), ec);
        }
        ~Session() {
            std::lock_guard lock(server_.sessionsMutex);
            server_.sessions.erase(this);
        }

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
                if (self->reading_) {
                    beast::error_code ec;
                    self->stream_.socket().cancel(ec);
                }
            });
        }

    private:
        void Read() {
            if (server_.stopping) return Close();
            parser_.emplace();
            parser_->body_limit(backend::kMaxBodyBytes);
            parser_->header_limit(8 * 1024);
            stream_.expires_after(30s);
            reading_ = true;
            http::async_read(stream_, buffer_, *parser_,
                             beast::bind_front_handler(&Session::OnRead, shared_from_this()));
        }

        void OnRead(beast::error_code ec, std::size_t) {
            reading_ = false;
            if (ec == http::error::body_limit) return Refuse(413, "the body is larger than 16 KiB");
            if (ec == http::error::header_limit) return Refuse(431, "the headers are too large");
            if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
                ec == asio::error::operation_aborted) {
                return Close();
            }
            if (ec) {
                if (parser_->got_some()) return Refuse(400, "malformed HTTP request");
                return Close();
            }
            auto& req = parser_->get();
            auto started = std::chrono::steady_clock::now();
            std::string method(req.method_string());
            HttpRequestView view{method, std::string_view(req.target().data(), req.target().size()),
                                 std::string_view(req[http::field::authorization].data(),
                                                  req[http::field::authorization].size()),
                                 req.body(), peer_};
            HttpReply reply;
            try {
                if (!t_conn) t_conn = server_.storage.Connect();
                reply = Route(view, server_.shared, *t_conn);
            } catch (const std::exception& e) {
                spdlog::error("storage failure: {}", e.what());
                t_conn.reset();
                reply = {503, backend::ApiError(503, "storage unavailable").body, 1};
            }
            if (server_.config.logRequests) {
                double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                        .count();
                std::string_view target = view.target.substr(0, view.target.find('?'));
                spdlog::info("{} {} {} {} {:.2f}ms", peer_, method, target, reply.status, ms);
            }
            keepAlive_ = req.keep_alive() && !server_.stopping;
            Send(reply.status, std::move(reply.body), reply.retryAfterSec, req.version());
        }

        void Send(int status, std::string body, int retryAfter, unsigned version) {
            res_ = {};
            res_.version(version);
            res_.result(static_cast<unsigned>(status));
            res_.set(http::field::server, "vorlane-server");
            res_.set(http::field::content_type, "application/json");
            if (retryAfter > 0) res_.set(http::field::retry_after, std::to_string(retryAfter));
            res_.body() = std::move(body);
            res_.keep_alive(keepAlive_);
            res_.prepare_payload();
            http::async_write(stream_, res_,
                              beast::bind_front_handler(&Session::OnWrite, shared_from_this()));
        }

        void OnWrite(beast::error_code ec, std::size_t) {
            if (ec) return Close();
            if (draining_) return Drain();
            if (!keepAlive_) return Close();
            Read();
        }

        // Answers a request that cannot be read and closes the connection after reading
        // (and dropping) what the client is still sending, so that it sees the answer
        // rather than a reset.
        void Refuse(int status, std::string_view message) {
            keepAlive_ = false;
            draining_ = true;
            spdlog::info("{} - - {} (unreadable request)", peer_, status);
            Send(status, backend::ApiError(status, message).body, 0, 11);
        }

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
        std::string peer_;
        bool reading_ = false;
        bool keepAlive_ = true;
        bool draining_ = false;
        std::size_t drained_ = 0;
        char drainBuf_[16384];
    };

    void Accept() {
        asio::io_context& target = *contexts[nextContext++ % contexts.size()];
        acceptor.async_accept(target, [this](beast::error_code ec, tcp::socket socket) {
            if (ec) {
                if (!stopping && ec != asio::error::operation_aborted) {
                    spdlog::warn("accept: {}", ec.message());
                    Accept();
                }
                return;
            }
            std::make_shared<Session>(*this, std::move(socket))->Start();
            Accept();
        });
    }

    void BeginShutdown() {
        if (stopping.exchange(true)) return;
        spdlog::info("shutting down: finishing requests in flight");
        asio::post(ioc, [this] {
            beast::error_code ec;
            acceptor.close(ec);
        });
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
}

HttpServer::~HttpServer() = default;

unsigned short HttpServer::Listen() {
    auto& a = impl_->acceptor;
    tcp::endpoint ep(asio::ip::make_address(impl_->config.host), impl_->config.port);
    a.open(ep.protocol());
    a.set_option(asio::socket_base::reuse_address(true));
    a.bind(ep);
    a.listen(asio::socket_base::max_listen_connections);
    return a.local_endpoint().port();
}

void HttpServer::Run() {
    Impl& s = *impl_;
    asio::signal_set signals(s.ioc, SIGTERM, SIGINT);
    signals.async_wait([this](beast::error_code ec, int) {
        if (!ec) impl_->BeginShutdown();
    });
    s.Accept();
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < s.contexts.size(); ++i) {
        threads.emplace_back([&s, i] {
            s.contexts[i]->run();
            t_conn.reset();
        });
    }
    s.ioc.run();
    t_conn.reset();
    for (auto& t : threads) t.join();
    signals.cancel();
    spdlog::info("stopped");
}

void HttpServer::Shutdown() {
    impl_->BeginShutdown();
}

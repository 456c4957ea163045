/*
 * Accepts connections on a free loopback port and answers each request with what the test's
 * handler returns. One thread accepts and each connection gets a thread of its own, which reads a
 * request, logs it, calls the handler, waits out any stall and sends the reply, then goes on to
 * the next request on the same connection. One mutex guards the log, the open sockets and the stop
 * flag that these threads share with the test. Handlers may therefore run at the same time and
 * must guard their own state, as FakeService does with its atomic counter.
 */
#pragma once

// An HTTP server on 127.0.0.1 whose every answer a test scripts: it can stall, answer
// anything, or never answer, as a hostile or broken service would.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace online {

struct ScriptedRequest {
    std::string method;
    std::string target;
    std::string body;
    std::map<std::string, std::string> headers;  // names in lower case
    double atSec = 0;                            // arrival, seconds after the server started
};

struct ScriptedReply {
    int status = 200;
    std::string body = "{}";
    int stallMs = 0;  // wait before answering; -1: never answer
};

class ScriptedServer {
public:
    using Handler = std::function<ScriptedReply(const ScriptedRequest&)>;

    explicit ScriptedServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        // Port 0 lets the system pick a free port, and getsockname then writes the chosen one back
        // into a. The chain stops at the first call that fails.
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(listener_, 64) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            throw std::runtime_error("scripted server: cannot listen");
        }
        port_ = ntohs(a.sin_port);
        start_ = std::chrono::steady_clock::now();
        // Started last, when the listener, the port and the start time that the threads use are
        // all set.
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~ScriptedServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            // Shut down but not closed: a blocked read returns and its thread then closes the
            // socket itself. The flag is set under the same lock that the accept loop checks it
            // under, so no connection can slip in afterwards.
            for (int fd : open_) shutdown(fd, SHUT_RDWR);
        }
        stopped_.notify_all();
        // The acceptor is the only one to add to connections_, so it must have ended before the
        // loop below walks that list.
        acceptor_.join();
        for (auto& t : connections_) t.join();
        close(listener_);
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::vector<ScriptedRequest> Requests() const {
        std::lock_guard lock(mutex_);
        return log_;
    }
    // The requests whose target starts with `prefix` and whose method is `method`.
    std::vector<ScriptedRequest> Requests(const std::string& method, const std::string& prefix) const {
        std::vector<ScriptedRequest> out;
        // Works on the copy that Requests() makes under the lock; holding the lock here as well
        // would deadlock, since the mutex is not recursive.
        for (auto& r : Requests())
            if (r.method == method && r.target.rfind(prefix, 0) == 0) out.push_back(r);
        return out;
    }

private:
    void AcceptLoop() {
        while (true) {
            pollfd p{listener_, POLLIN, 0};
            // Waits for 20 ms at most, so the stop flag is noticed soon even when no client ever
            // connects.
            poll(&p, 1, 20);
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            if (!(p.revents & POLLIN)) continue;
            int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            // The socket is listed before its thread starts and under one lock with it, so the
            // destructor finds both or neither.
            open_.push_back(fd);
            connections_.emplace_back([this, fd] { Serve(fd); });
        }
    }

    void Serve(int fd) {
        // Keeps bytes read past the end of one request, which are the start of the next on the
        // same connection.
        std::string in;
        char buf[65536];
        while (true) {
            std::size_t end;
            while ((end = in.find("\r\n\r\n")) == std::string::npos) {
                ssize_t n = read(fd, buf, sizeof buf);
                // Zero means the client closed or the destructor shut the socket down, a negative
                // value is an error; each of them ends this connection.
                if (n <= 0) return Close(fd);
                in.append(buf, static_cast<std::size_t>(n));
            }
            ScriptedRequest req;
            std::string head = in.substr(0, end);
            in.erase(0, end + 4);
            std::size_t lineEnd = head.find("\r\n");
            std::string first = head.substr(0, lineEnd);
            req.method = first.substr(0, first.find(' '));
            // The target lies between the first space and the last. For "GET /v1/x HTTP/1.1" the
            // method has 3 characters, the last space is at 9, and the 5 characters from position
            // 4 are "/v1/x".
            req.target = first.substr(req.method.size() + 1, first.rfind(' ') - req.method.size() - 1);
            while (lineEnd != std::string::npos) {
                // lineEnd is the break before the next header. The last header has no break after
                // it, so next is npos and the rest of the head is taken.
                std::size_t next = head.find("\r\n", lineEnd + 2);
                std::string line =
                    head.substr(lineEnd + 2, next == std::string::npos ? next : next - lineEnd - 2);
                lineEnd = next;
                auto colon = line.find(':');
                if (colon == std::string::npos) continue;
                std::string name = line.substr(0, colon);
                // The cast matters because tolower is undefined for negative values, which a plain
                // char above 127 can be.
                for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                std::string value = line.substr(colon + 1);
                while (!value.empty() && value.front() == ' ') value.erase(0, 1);
                req.headers[name] = value;
            }
            // Without a Content-Length the body counts as empty; a chunked body is not decoded.
            std::size_t length =
                req.headers.count("content-length") ? std::stoul(req.headers["content-length"]) : 0;
            while (in.size() < length) {
                ssize_t n = read(fd, buf, sizeof buf);
                if (n <= 0) return Close(fd);
                in.append(buf, static_cast<std::size_t>(n));
            }
            req.body = in.substr(0, length);
            in.erase(0, length);
            req.atSec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
            {
                // Logged before the handler and any stall, so a test can see a request that will
                // never be answered. The lock is released again before the handler runs.
                std::lock_guard lock(mutex_);
                log_.push_back(req);
            }
            ScriptedReply reply = handler_(req);
            if (reply.stallMs != 0) {
                std::unique_lock lock(mutex_);
                auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.stallMs);
                if (reply.stallMs < 0) until = std::chrono::steady_clock::time_point::max();
                // Ends early only when the server stops, so a stalled connection does not hold up
                // the destructor's join.
                stopped_.wait_until(lock, until, [this] { return stopping_; });
                if (stopping_) {
                    // Close takes the same mutex, so it has to be released first.
                    lock.unlock();
                    return Close(fd);
                }
            }
            std::string out = "HTTP/1.1 " + std::to_string(reply.status) +
                              " X\r\nContent-Type: application/json\r\nContent-Length: " +
                              std::to_string(reply.body.size()) + "\r\n\r\n" + reply.body;
            for (std::size_t sent = 0; sent < out.size();) {
                // MSG_NOSIGNAL turns a client that has already gone into an error result;
                // otherwise SIGPIPE could end the whole test process. A send may take only part of
                // the data, hence the loop.
                ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) return Close(fd);
                sent += static_cast<std::size_t>(n);
            }
        }
    }

    void Close(int fd) {
        // Unlisting and closing happen under one lock, so the destructor cannot shut down a number
        // that has been closed and given to another socket.
        std::lock_guard lock(mutex_);
        for (auto it = open_.begin(); it != open_.end(); ++it) {
            if (*it == fd) {
                open_.erase(it);
                break;
            }
        }
        close(fd);
    }

    Handler handler_;
    int listener_ = -1;
    unsigned short port_ = 0;
    std::chrono::steady_clock::time_point start_;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::vector<int> open_;
    std::vector<ScriptedRequest> log_;
    std::thread acceptor_;
    // Finished threads stay in the list until the destructor joins them.
    std::vector<std::thread> connections_;
};

// A well-behaved service to script faults onto: registrations get numbered credentials
// ("id1"/"secret1", ..., after an optional prefix), sessions open for any installation, queries find nothing
// and inserts succeed.
class FakeService {
public:
    explicit FakeService(std::string prefix = "") : prefix_(std::move(prefix)) {}
    ScriptedReply Answer(const ScriptedRequest& r) {
        if (r.method == "POST" && r.target == "/v1/installations") {
            // The atomic increment gives each registration its own number even when two
            // connections register at once.
            int n = ++registrations_;
            return {201, "{\"installationId\":\"" + prefix_ + "id" + std::to_string(n) + "\",\"secret\":\"" +
                             prefix_ + "secret" + std::to_string(n) + "\"}"};
        }
        if (r.method == "POST" && r.target == "/v1/sessions")
            return {200, R"({"sessionToken":"t","expiresAt":1})"};
        if (r.method == "GET") return {200, R"({"results":[]})"};
        // Whatever was not matched above counts as an insert.
        return {201, R"({"objectId":"o1"})"};
    }
    int Registrations() const { return registrations_; }

private:
    std::string prefix_;
    std::atomic<int> registrations_{0};
};

}  // namespace online

#pragma once

#include <cctype>

// A real vorlane-server process on 127.0.0.1 for tests, and a small blocking HTTP client.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

extern char** environ;

namespace testsrv {

inline std::string ServerBinary() {
    return std::string(VORLANE_BINARY_DIR) + "/server/vorlane-server";
}

// Runs the server binary with `args` and waits for it to exit; returns its output.
inline std::string RunTool(const std::vector<std::string>& args, int* exitCode) {
    std::string cmd = ServerBinary();
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    int st = p ? pclose(p) : -1;
    *exitCode = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

// How the process is started beyond its options.
struct SpawnOptions {
    std::vector<std::string> prefix;  // a command that runs the server (prlimit ...)
    int stderrFd = -1;                // where its log goes (-1: /dev/null)
};

class ServerProcess {
public:
    ServerProcess(const std::string& dbUrl, std::vector<std::string> extra = {}, SpawnOptions spawn = {})
        : db_(dbUrl), extra_(std::move(extra)), spawn_(std::move(spawn)) {
        Start();
    }
    ~ServerProcess() { Kill(SIGKILL); }

    void Start() {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        std::vector<std::string> args = spawn_.prefix;
        for (std::string a : {ServerBinary(), std::string("--listen"), std::string("127.0.0.1:0"),
                              std::string("--db"), db_, std::string("--threads"), std::string("2")})
            args.push_back(a);
        for (auto& e : extra_) args.push_back(e);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        if (spawn_.stderrFd >= 0) {
            posix_spawn_file_actions_adddup2(&fa, spawn_.stderrFd, 2);
        } else {
            posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        }
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("spawn");
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        // The first line on standard output names the bound port.
        std::string line;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        close(fds[0]);
        auto colon = line.rfind(':');
        if (line.find("listening") == std::string::npos || colon == std::string::npos) {
            throw std::runtime_error("server did not start: " + line);
        }
        port_ = static_cast<unsigned short>(std::stoi(line.substr(colon + 1)));
    }

    // Sends `sig` and waits for the exit; returns the exit code (-1 if killed by a signal).
    int Kill(int sig) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, sig);
        int st = 0;
        waitpid(pid_, &st, 0);
        pid_ = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }

    unsigned short Port() const { return port_; }
    pid_t Pid() const { return pid_; }

private:
    std::string db_;
    std::vector<std::string> extra_;
    SpawnOptions spawn_;
    pid_t pid_ = -1;
    unsigned short port_ = 0;
};

struct Response {
    int status = 0;
    std::string body;
    std::string retryAfter;
    bool closed = false;  // the server closed the connection after this answer
    std::vector<std::pair<std::string, std::string>> headers;  // as sent, names in lower case
    // The value of a header field, "" when absent.
    std::string Header(std::string name) const {
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& [n, v] : headers)
            if (n == name) return v;
        return {};
    }
};

// One keep-alive connection.
class Client {
public:
    explicit Client(unsigned short port) : stream_(ioc_) {
        stream_.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
        stream_.socket().set_option(boost::asio::ip::tcp::no_delay(true));
    }

    Response Call(const std::string& method, const std::string& target, const std::string& body = "",
                  const std::string& token = "",
                  const std::vector<std::pair<std::string, std::string>>& headers = {}) {
        namespace http = boost::beast::http;
        http::request<http::string_body> req{http::string_to_verb(method), target, 11};
        req.set(http::field::host, "127.0.0.1");
        for (const auto& [name, value] : headers) req.insert(name, value);
        if (!token.empty()) req.set(http::field::authorization, "Bearer " + token);
        if (!body.empty()) req.set(http::field::content_type, "application/json");
        req.body() = body;
        req.prepare_payload();
        http::write(stream_, req);
        return ReadResponse();
    }

    // Sends raw bytes (a request the HTTP layer cannot read) and reads one answer.
    Response Raw(const std::string& bytes) {
        boost::asio::write(stream_, boost::asio::buffer(bytes));
        return ReadResponse();
    }

    // Reads and writes that wait longer fail (so a stuck server fails a test, not hangs it).
    void SetTimeout(std::chrono::milliseconds t) {
        timeval tv{static_cast<time_t>(t.count() / 1000), static_cast<suseconds_t>(t.count() % 1000 * 1000)};
        setsockopt(stream_.socket().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(stream_.socket().native_handle(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    }

    void Send(const std::string& bytes) { boost::asio::write(stream_, boost::asio::buffer(bytes)); }
    Response Read() { return ReadResponse(); }

    // True when the server has closed the connection (reads end) within `wait`.
    bool ClosedWithin(std::chrono::milliseconds wait) {
        auto& sock = stream_.socket();
        pollfd p{sock.native_handle(), POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
        char c;
        return ::recv(sock.native_handle(), &c, 1, MSG_PEEK) <= 0;
    }

private:
    Response ReadResponse() {
        namespace http = boost::beast::http;
        http::response_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        http::read(stream_, buffer_, parser);
        auto& res = parser.get();
        Response out{static_cast<int>(res.result_int()), res.body(),
                     std::string(res[http::field::retry_after]), !res.keep_alive()};
        for (const auto& field : res) {
            std::string name(field.name_string());
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            out.headers.emplace_back(name, std::string(field.value()));
        }
        return out;
    }

    boost::asio::io_context ioc_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
};

}  // namespace testsrv

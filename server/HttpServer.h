#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/Storage.h"
#include "server/ApiRouter.h"

struct ServerConfig {
    std::string host = "127.0.0.1";
    unsigned short port = 8080;          // 0: any free port (the bound one is printed)
    int threads = 4;                     // I/O threads: parsing, checks, answers from memory
    int storageThreads = 24;             // each with its own storage connection, made on first use
    int storageQueue = 4096;             // requests waiting for a storage thread before 503
    int maxConnections = 0;              // open connections in all (0: from the descriptor limit)
    int maxConnectionsPerAddress = 256;  // from one peer address (trusted proxies: no cap)
    std::vector<std::string> trustedProxies;
    std::vector<std::string> metricsAllow = kLoopbackOnly;  // client addresses /metrics answers
    // Web page origins ("https://play.example") whose scripts may call the API: their
    // preflights are answered and their answers carry the cross-origin headers. Exact
    // matches only; none by default (a page on another origin is refused by its browser).
    std::vector<std::string> allowedOrigins;
    ServerLimits limits;
    bool logRequests = true;
};

// vorlane-server's HTTP side: asynchronous keep-alive connections on a few I/O threads;
// storage work runs on a bounded pool of its own threads, so that /health, refusals and
// answers from memory never wait behind the database. On SIGTERM or SIGINT it stops
// accepting, lets the requests in flight finish and answer, closes idle connections and
// returns from Run.
class HttpServer {
public:
    HttpServer(ServerConfig config, backend::Storage& storage);
    ~HttpServer();

    // Binds the listening socket; returns the bound port. Throws on failure.
    unsigned short Listen();
    // Serves until a signal (or Shutdown) and every connection has closed.
    void Run();
    // May be called from any thread.
    void Shutdown();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Raises the soft limit of open descriptors to the hard limit; returns the new soft limit.
long RaiseDescriptorLimit();

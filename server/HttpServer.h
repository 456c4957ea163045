#pragma once

#include <memory>
#include <string>

#include "backend/Storage.h"
#include "server/ApiRouter.h"

struct ServerConfig {
    std::string host = "127.0.0.1";
    unsigned short port = 8080;  // 0: any free port (the bound one is printed)
    int threads = 4;             // each with its own storage connection
    ServerLimits limits;
    bool logRequests = true;
};

// vorlane-server's HTTP side: asynchronous keep-alive connections on a few threads. On
// SIGTERM or SIGINT it stops accepting, lets the requests in flight finish and answer,
// closes idle connections and returns from Run.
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

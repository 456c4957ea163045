#include <spdlog/async.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

#include "backend/Storage.h"
#include "server/HttpServer.h"

namespace {

// "127.0.0.1:8080" → host and port.
bool ParseListen(const std::string& text, std::string* host, unsigned short* port) {
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    *host = text.substr(0, colon);
    if (host->size() > 2 && host->front() == '[' && host->back() == ']')
        *host = host->substr(1, host->size() - 2);
    try {
        int p = std::stoi(text.substr(colon + 1));
        if (p < 0 || p > 65535) return false;
        *port = static_cast<unsigned short>(p);
    } catch (...) {
        return false;
    }
    return true;
}

// The database address without a password, for messages.
std::string ShownDb(const std::string& db) {
    std::size_t at = db.find('@');
    std::size_t scheme = db.find("://");
    if (at != std::string::npos && scheme != std::string::npos && at > scheme) {
        std::size_t colon = db.find(':', scheme + 3);
        if (colon != std::string::npos && colon < at) return db.substr(0, colon) + ":***" + db.substr(at);
    }
    if (db.find("password") != std::string::npos) return db.substr(0, db.find(':') + 1) + "***";
    return db;
}

int RunAdmin(const std::string& db, const std::string& action, const std::string& userId) {
    auto storage = backend::Storage::Open(db);
    auto conn = storage->Connect();
    if (action == "stats") {
        backend::StorageStats st = conn->Stats();
        std::printf("storage: %s (schema version %d)\n", storage->Kind(), storage->SchemaVersion());
        std::printf("heroes: %lld (hidden %lld)\n", static_cast<long long>(st.heroes),
                    static_cast<long long>(st.hiddenHeroes));
        std::printf("ranking entries: %lld\n", static_cast<long long>(st.rankingEntries));
        std::printf("installations: %lld\n", static_cast<long long>(st.installations));
        std::printf("banned user ids: %lld\n", static_cast<long long>(st.bannedUsers));
        return 0;
    }
    bool changed = action == "ban" ? conn->Ban(userId) : conn->Unban(userId);
    std::printf("%s %s: %s\n", action.c_str(), userId.c_str(),
                changed ? "done" : (action == "ban" ? "already banned" : "was not banned"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"vorlane-server - the online service for registered heroes and the ranking"};
    std::string listen = "127.0.0.1:8080";
    std::string db = "sqlite:vorlane-server.db";
    ServerConfig config;
    bool quiet = false;
    app.add_option("--listen", listen, "Address and port to serve (HOST:PORT; port 0 picks a free one)");
    app.add_option("--db", db, "Database: sqlite:FILE or postgresql://...")->envname("VORLANE_DB");
    app.add_option("--threads", config.threads, "Server threads (each with its own database connection)")
        ->check(CLI::Range(1, 256));
    app.add_option("--session-ttl", config.limits.sessionTtlSec, "Lifetime of a session token in seconds")
        ->check(CLI::Range(1, 365 * 24 * 3600));
    app.add_option("--rate-address", config.limits.addressPerSecond,
                   "Requests per second per address (0: off)");
    app.add_option("--burst-address", config.limits.addressBurst, "Burst per address");
    app.add_option("--rate-installation", config.limits.installationPerSecond,
                   "Object requests per second per installation (0: off)");
    app.add_option("--burst-installation", config.limits.installationBurst, "Burst per installation");
    app.add_option("--rate-register", config.limits.registerPerMinute,
                   "New installations per minute per address (0: off)");
    app.add_flag("--quiet", quiet, "Do not log each request");

    // Moderation works on the database directly, never over the public port.
    auto* admin = app.add_subcommand("admin", "Operator commands on the database");
    admin->require_subcommand(1);
    admin->fallthrough();
    std::string userId;
    auto* ban =
        admin->add_subcommand("ban", "Hide a player's heroes and ranking entry and refuse their writes");
    ban->add_option("USERID", userId, "The player's user id")->required();
    auto* unban = admin->add_subcommand("unban", "Lift a ban");
    unban->add_option("USERID", userId, "The player's user id")->required();
    auto* stats = admin->add_subcommand("stats", "Print counts");
    for (auto* sub : {ban, unban, stats}) sub->fallthrough();

    CLI11_PARSE(app, argc, argv);
    // Logs go to standard error; standard output carries only the "listening" line. One
    // background thread writes them, so that request threads never wait on each other
    // for the log (a full queue makes them wait rather than lose lines).
    spdlog::init_thread_pool(65536, 1);
    spdlog::set_default_logger(std::make_shared<spdlog::async_logger>(
        "vorlane-server", std::make_shared<spdlog::sinks::stderr_color_sink_mt>(), spdlog::thread_pool(),
        spdlog::async_overflow_policy::block));

    try {
        if (admin->parsed()) {
            spdlog::set_level(spdlog::level::warn);
            std::string action = ban->parsed() ? "ban" : unban->parsed() ? "unban" : "stats";
            (void)stats;
            return RunAdmin(db, action, userId);
        }
        if (!ParseListen(listen, &config.host, &config.port)) {
            std::fprintf(stderr, "vorlane-server: --listen wants HOST:PORT\n");
            return 2;
        }
        config.logRequests = !quiet;
        auto storage = backend::Storage::Open(db);
        HttpServer server(config, *storage);
        unsigned short port = server.Listen();
        spdlog::info("storage {} ({}), schema version {}", storage->Kind(), ShownDb(db),
                     storage->SchemaVersion());
        // Tests and scripts read this line to learn the port.
        std::printf("vorlane-server listening on %s:%u\n", config.host.c_str(), port);
        std::fflush(stdout);
        server.Run();
        spdlog::shutdown();  // writes what is still queued
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorlane-server: %s\n", e.what());
        return 1;
    }
}

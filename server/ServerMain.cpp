/*
 * Starts the server process or runs one operator command on its database. Settings come from the
 * command line or the environment into a ServerConfig and a few locals; then main either hands an
 * admin action to RunAdmin or opens the storage, binds the port, announces it on standard output
 * and serves until the server stops. The order matters: the storage kind decides the automatic
 * shared limits, and these must be settled before the server receives its configuration. The
 * code's own exit codes are 0 for success, 1 for a failure or a hide or unhide that changed
 * nothing, and 2 for unusable settings.
 */
#include <spdlog/async.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "backend/Storage.h"
#include "server/HttpServer.h"

namespace {

// "127.0.0.1:8080" → host and port.
bool ParseListen(const std::string& text, std::string* host, unsigned short* port) {
    // The last colon separates the port, because an IPv6 host has colons of its own: "[::1]:8080"
    // splits into "[::1]" and "8080".
    std::size_t colon = text.rfind(':');
    // A text without a colon, or with nothing before it such as ":8080", is refused: the host must
    // be given.
    if (colon == std::string::npos || colon == 0) return false;
    *host = text.substr(0, colon);
    // Takes the brackets off an IPv6 host, so "[::1]" becomes "::1".
    if (host->size() > 2 && host->front() == '[' && host->back() == ']')
        *host = host->substr(1, host->size() - 2);
    try {
        int p = std::stoi(text.substr(colon + 1));
        // Checked before the cast, which would otherwise wrap: 70000 would become 4464. Port 0
        // passes and asks for a free port.
        if (p < 0 || p > 65535) return false;
        *port = static_cast<unsigned short>(p);
    } catch (...) {
        // stoi throws when the text does not start with a number or the number does not fit an
        // int. *host is already written by then, so callers may use the outputs only after a true
        // result.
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

// Runs one action over a single connection and returns the process's exit code. userId holds an
// object's id for hide and unhide, a player's id for ban and unban, and is not read for stats.
int RunAdmin(const std::string& db, const std::string& action, const std::string& userId) {
    // Opened without StorageOptions, so the statement timeout and read replicas given on the
    // command line are not passed on for admin commands.
    auto storage = backend::Storage::Open(db);
    auto conn = storage->Connect();
    if (action == "hide" || action == "unhide") {
        bool hide = action == "hide";
        bool changed = conn->Hide(userId, hide);
        std::printf("%s %s: %s\n", action.c_str(), userId.c_str(),
                    changed ? "done" : (hide ? "no such visible object" : "no such hidden object"));
        // An unchanged object gives 1, so a script can notice a wrong id or an object already in
        // the wanted state.
        return changed ? 0 : 1;
    }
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
    // The remaining actions are ban and unban; any other word would end up as an unban, so a new
    // action needs its own branch above.
    bool changed = action == "ban" ? conn->Ban(userId) : conn->Unban(userId);
    std::printf("%s %s: %s\n", action.c_str(), userId.c_str(),
                changed ? "done" : (action == "ban" ? "already banned" : "was not banned"));
    // Repeating a ban or unban still succeeds: the wanted state holds either way, and only the
    // printed text differs.
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"vorlane-server - the online service for registered heroes and the ranking"};
    std::string listen = "127.0.0.1:8080";
    std::string db = "sqlite:vorlane-server.db";
    // Many options write straight into this object. One that is given neither as an argument nor
    // in the environment keeps the default from ServerConfig.
    ServerConfig config;
    bool quiet = false;
    int statementTimeoutMs = 2000;
    std::string sharedLimits = "auto";
    // Every option can also come from the environment (the service's environment file).
    app.add_option("--listen", listen, "Address and port to serve (HOST:PORT; port 0 picks a free one)")
        ->envname("VORLANE_LISTEN");
    app.add_option("--db", db, "Database: sqlite:FILE or postgresql://...")->envname("VORLANE_DB");
    std::vector<std::string> readDbs;
    int maxReplicaLagMs = 1000;
    app.add_option("--read-db", readDbs,
                   "PostgreSQL read replica for the opponent query and the top 100 (repeat, or separate with "
                   "spaces); sessions, credentials, owners, limits and writes stay on --db")
        ->delimiter(' ')
        ->envname("VORLANE_READ_DB");
    app.add_option("--max-replica-lag-ms", maxReplicaLagMs,
                   "A replica answers only while it is at most this far behind the primary; else the primary "
                   "answers")
        ->check(CLI::Range(100, 3600000))
        ->envname("VORLANE_MAX_REPLICA_LAG_MS");
    app.add_option("--metrics-allow", config.metricsAllow,
                   "Addresses or networks (a.b.c.d/n) that may read GET /metrics; repeat or separate with "
                   "commas (default: loopback only)")
        ->delimiter(',')
        ->envname("VORLANE_METRICS_ALLOW");
    app.add_option("--threads", config.threads,
                   "I/O threads (parsing, checks, answers from memory; 0: one per CPU, at most 16)")
        ->check(CLI::Range(0, 256))
        ->envname("VORLANE_THREADS");
    app.add_option("--storage-threads", config.storageThreads,
                   "Storage threads, each with its own database connection")
        ->check(CLI::Range(1, 512))
        ->envname("VORLANE_STORAGE_THREADS");
    app.add_option("--storage-queue", config.storageQueue, "Requests waiting for storage before 503")
        ->check(CLI::Range(1, 1000000))
        ->envname("VORLANE_STORAGE_QUEUE");
    app.add_option("--statement-timeout", statementTimeoutMs,
                   "Milliseconds a database statement may take before the request gets 503 (0: no limit)")
        ->check(CLI::Range(0, 600000))
        ->envname("VORLANE_STATEMENT_TIMEOUT_MS");
    app.add_option("--max-connections", config.maxConnections,
                   "Open connections in all (0: from the descriptor limit)")
        ->check(CLI::Range(0, 10000000))
        ->envname("VORLANE_MAX_CONNECTIONS");
    app.add_option("--max-connections-per-address", config.maxConnectionsPerAddress,
                   "Open connections from one address (trusted proxies are not capped)")
        ->check(CLI::Range(1, 10000000))
        ->envname("VORLANE_MAX_CONNECTIONS_PER_ADDRESS");
    app.add_option("--trusted-proxy", config.trustedProxies,
                   "Address or network (a.b.c.d/n) of a reverse proxy whose X-Forwarded-For is believed; "
                   "repeat or separate with commas")
        ->delimiter(',')
        ->envname("VORLANE_TRUSTED_PROXIES");
    app.add_option("--ipv6-prefix", config.limits.ipv6PrefixBits,
                   "Leading bits of an IPv6 address that every per-address limit counts as one client "
                   "(registrations, requests, connections; IPv4 addresses count one by one)")
        ->check(CLI::Range(16, 128))
        ->envname("VORLANE_IPV6_PREFIX");
    app.add_option("--allow-origin", config.allowedOrigins,
                   "Origin of a web page allowed to call the API from the browser (scheme://host[:port]); "
                   "repeat for several")
        ->envname("VORLANE_ALLOW_ORIGINS")
        ->delimiter(',');
    // The upper end is 31536000 seconds, one year of 365 days, which fits an int.
    app.add_option("--session-ttl", config.limits.sessionTtlSec, "Lifetime of a session token in seconds")
        ->check(CLI::Range(1, 365 * 24 * 3600))
        ->envname("VORLANE_SESSION_TTL");
    app.add_option("--rate-address", config.limits.addressPerSecond,
                   "Requests per second per address, in this process (0: off)")
        ->envname("VORLANE_RATE_ADDRESS");
    app.add_option("--burst-address", config.limits.addressBurst, "Burst per address")
        ->envname("VORLANE_BURST_ADDRESS");
    app.add_option("--rate-installation", config.limits.installationPerSecond,
                   "Object requests per second per installation (0: off)")
        ->envname("VORLANE_RATE_INSTALLATION");
    app.add_option("--burst-installation", config.limits.installationBurst, "Burst per installation")
        ->envname("VORLANE_BURST_INSTALLATION");
    app.add_option("--rate-register", config.limits.registerPerMinute,
                   "New installations per minute per address (0: off)")
        ->envname("VORLANE_RATE_REGISTER");
    // Kept as text because "auto" can only be resolved once the storage is open and its kind is
    // known.
    app.add_option("--shared-limits", sharedLimits,
                   "Count the installation and registration limits in the database, across every server "
                   "process on it: on, off or auto (on for PostgreSQL)")
        ->check(CLI::IsMember({"on", "off", "auto"}))
        ->envname("VORLANE_SHARED_LIMITS");
    app.add_option("--heroes-per-day", config.limits.heroesPerDay,
                   "Heroes one installation may register in 24 hours (0: no limit)")
        ->check(CLI::Range(0, 1000000))
        ->envname("VORLANE_HEROES_PER_DAY");
    app.add_option("--ranking-cache-ms", config.limits.rankingCacheMs,
                   "Longest time the top 100 is answered from memory (0: always from the database)")
        ->check(CLI::Range(0, 3600000))
        ->envname("VORLANE_RANKING_CACHE_MS");
    app.add_flag("--quiet", quiet, "Do not log each request")->envname("VORLANE_QUIET");

    // Moderation works on the database directly, never over the public port.
    auto* admin = app.add_subcommand("admin", "Operator commands on the database");
    // Requires exactly one action. A bare "admin" would otherwise get through and run as "stats",
    // the last case of the choice below.
    admin->require_subcommand(1);
    // Lets options of the main program, such as --db, follow the subcommand; the actions need the
    // same setting below so that an option after them can climb through admin to the main program.
    admin->fallthrough();
    // Shared by the four actions that take an id; this works because only one action can be parsed
    // per run.
    std::string userId;
    auto* ban =
        admin->add_subcommand("ban", "Hide a player's heroes and ranking entry and refuse their writes");
    ban->add_option("USERID", userId, "The player's user id")->required();
    auto* unban = admin->add_subcommand("unban", "Lift a ban");
    unban->add_option("USERID", userId, "The player's user id")->required();
    auto* stats = admin->add_subcommand("stats", "Print counts");
    auto* hide = admin->add_subcommand("hide", "Hide one hero or ranking entry from every query");
    hide->add_option("OBJECTID", userId, "The object's id")->required();
    auto* unhide = admin->add_subcommand("unhide", "Show a hidden object again");
    unhide->add_option("OBJECTID", userId, "The object's id")->required();
    for (auto* sub : {ban, unban, stats, hide, unhide}) sub->fallthrough();

    // On a parse error or --help the macro prints the message and returns from main, so nothing
    // below runs with half-read settings.
    CLI11_PARSE(app, argc, argv);
    // Logs go to standard error; standard output carries only the "listening" line. One
    // background thread writes them, so that request threads never wait on each other
    // for the log; when its reader falls behind, the oldest queued lines are dropped (and
    // counted) instead: the log never stops the server.
    spdlog::init_thread_pool(8192, 1);
    // spdlog::thread_pool() returns the pool created just above, so that call must come first. The
    // pool has one thread and room for 8192 queued messages.
    spdlog::set_default_logger(std::make_shared<spdlog::async_logger>(
        "vorlane-server", std::make_shared<spdlog::sinks::stderr_color_sink_mt>(), spdlog::thread_pool(),
        spdlog::async_overflow_policy::overrun_oldest));

    try {
        if (admin->parsed()) {
            // Keeps informational log lines out of an operator command's output.
            spdlog::set_level(spdlog::level::warn);
            std::string action = ban->parsed()      ? "ban"
                                 : unban->parsed()  ? "unban"
                                 : hide->parsed()   ? "hide"
                                 : unhide->parsed() ? "unhide"
                                                    : "stats";
            (void)stats;
            return RunAdmin(db, action, userId);
        }
        // Checked after the admin branch, so an unusable --listen value does not stop an operator
        // command.
        if (!ParseListen(listen, &config.host, &config.port)) {
            std::fprintf(stderr, "vorlane-server: --listen wants HOST:PORT\n");
            return 2;
        }
        config.logRequests = !quiet;
        // Must come before the server is built: with maxConnections at 0, the cap on open
        // connections is taken from the descriptor limit.
        RaiseDescriptorLimit();
        backend::StorageOptions options;
        options.statementTimeoutMs = statementTimeoutMs;
        options.readUrls = readDbs;
        options.maxReplicaLagMs = maxReplicaLagMs;
        // rfind with position 0 tests only the start of the text. The check runs before Open, so a
        // refused combination does not touch the database.
        if (!readDbs.empty() && db.rfind("sqlite:", 0) == 0) {
            std::fprintf(stderr, "vorlane-server: --read-db needs a PostgreSQL --db\n");
            return 2;
        }
        auto storage = backend::Storage::Open(db, options);
        // "on" and "off" decide by themselves; "auto" gives true only when the opened storage
        // reports "postgresql". HttpServer takes the configuration by value, so a change made
        // after its construction would not reach it.
        config.limits.sharedLimits =
            sharedLimits == "on" || (sharedLimits == "auto" && std::string(storage->Kind()) == "postgresql");
        // The server receives the storage by reference. Being declared later, it is destroyed
        // first, so the storage outlives it.
        HttpServer server(config, *storage);
        // Returns the bound port, which differs from config.port when that is 0, so the line
        // printed below must use this value.
        unsigned short port = server.Listen();
        spdlog::info("storage {} ({}), schema version {}", storage->Kind(), ShownDb(db),
                     storage->SchemaVersion());
        for (const std::string& r : readDbs) spdlog::info("read replica {}", ShownDb(r));
        // Tests and scripts read this line to learn the port.
        std::printf("vorlane-server listening on %s:%u\n", config.host.c_str(), port);
        // Output to a pipe or file is buffered and Run blocks until shutdown, so without the flush
        // a waiting script would not see the port.
        std::fflush(stdout);
        server.Run();
        spdlog::shutdown();  // writes what is still queued
        return 0;
    } catch (const std::exception& e) {
        // Failures to open the storage or bind the port arrive here as exceptions and are written
        // directly to standard error, without going through the log queue.
        std::fprintf(stderr, "vorlane-server: %s\n", e.what());
        return 1;
    }
}

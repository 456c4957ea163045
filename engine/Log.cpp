#include "engine/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace Log {
namespace {

struct State {
    Level level = Level::Info;
    bool quiet = false;
    Sink capture;
    std::shared_ptr<spdlog::logger> logger;

    State() {
        logger = spdlog::stderr_color_mt("vorlane");
        logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        logger->set_level(spdlog::level::trace);
        // Libraries that log through spdlog's default logger (the backend) write here too,
        // to standard error: standard output is for what a command prints.
        spdlog::set_default_logger(logger);
        if (const char* env = std::getenv("VORLANE_LOG")) {
            if (!std::strcmp(env, "debug")) level = Level::Debug;
            if (!std::strcmp(env, "warn")) level = Level::Warn;
            if (!std::strcmp(env, "error")) level = Level::Error;
        }
    }
};

State& state() {
    static State s;  // process setting: the log's sinks and level
    return s;
}

// Made at start-up, so that spdlog's default logger is ours before any library logs.
[[maybe_unused]] const bool kStateMade = (state(), true);

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warn:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Write(Level level, std::string_view message) {
    State& s = state();
    if (s.capture) s.capture(level, message);
    if (level < s.level || s.quiet) return;
    s.logger->log(ToSpd(level), "{}", message);
}

void SetLevel(Level level) {
    state().level = level;
}
void SetCapture(Sink sink) {
    state().capture = std::move(sink);
}
void SetQuiet(bool quiet) {
    state().quiet = quiet;
}

}  // namespace Log

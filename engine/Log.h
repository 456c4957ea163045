#pragma once

#include <spdlog/fmt/fmt.h>

#include <functional>
#include <string>
#include <string_view>

// The debug log. Everything the game reports goes through here: diagnostics are never
// shown to the player. Tests may attach a capture to read what was written.
namespace Log {

enum class Level { Debug, Info, Warn, Error };

void Write(Level level, std::string_view message);

template <typename... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Warn(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Warn, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
}

// Messages below this level are dropped (default: Info; VORLANE_LOG=debug|info|warn|error).
void SetLevel(Level level);

// Sends every message to `sink` as well as to standard error; an empty function detaches.
// Only one capture exists at a time (tests use it to read warnings).
using Sink = std::function<void(Level, std::string_view)>;
void SetCapture(Sink sink);

// Silences standard error output (the capture still receives messages).
void SetQuiet(bool quiet);

}  // namespace Log

/*
 * Resolves where files are read from and written to, using one process-wide state: an override for
 * the data folder and an ordered list of resource roots. The setters replace that state and later
 * calls read it afresh, so FindResource finds nothing until SetAssetRoots has been given roots,
 * which ShippedRoots can supply. Most filesystem calls use the error_code overloads, so failure
 * comes back as an empty path, nullopt or a log line.
 */
#include "engine/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "engine/Log.h"

namespace Paths {
namespace {

struct State {
    std::filesystem::path dataDirOverride;
    std::vector<std::filesystem::path> roots;
};

// The function-local static is built on first use, so a call made while other globals are still
// being constructed finds it ready.
State& state() {
    static State s;  // process setting: the folders given on the command line
    return s;
}

std::filesystem::path DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset; otherwise the result would be a path
    // relative to the working folder.
    if (xdg && *xdg) return std::filesystem::path(xdg) / "vorlane";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "vorlane";
    return std::filesystem::current_path() / "vorlane-data";
}

}  // namespace

std::filesystem::path DataDir() {
    const std::filesystem::path dir =
        state().dataDirOverride.empty() ? DefaultDataDir() : state().dataDirOverride;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Failure is only logged and the path is still returned, so callers notice it when they open a
    // file there.
    if (ec) Log::Error("cannot create the data folder {}: {}", dir.string(), ec.message());
    return dir;
}

void SetDataDir(const std::filesystem::path& dir) {
    state().dataDirOverride = dir;
}

void SetAssetRoots(std::vector<std::filesystem::path> roots) {
    state().roots = std::move(roots);
}

const std::vector<std::filesystem::path>& AssetRoots() {
    return state().roots;
}

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path();
}

std::vector<std::filesystem::path> ShippedRoots(const std::filesystem::path& installed,
                                                std::vector<std::filesystem::path> buildRoots) {
    const std::filesystem::path base = ExecutableDir();
    if (!base.empty() && !installed.empty()) {
        // With the executable in /opt/game/bin and "../share/vorlane", this gives
        // /opt/game/share/vorlane.
        const std::filesystem::path dir = (base / installed).lexically_normal();
        std::error_code ec;
        if (std::filesystem::is_directory(dir, ec)) return {dir};
    }
    return buildRoots;
}

std::optional<std::filesystem::path> FindResource(std::string_view resource, std::string_view extension) {
    std::filesystem::path relative = std::filesystem::path(std::string(resource) + std::string(extension));
    // Normalizing comes before the check, so a climb hidden in the middle shows: "maps/../../x"
    // becomes "../x" and is refused, while "a/../b" becomes "b".
    relative = relative.lexically_normal();
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return std::nullopt;
    for (const auto& root : state().roots) {
        if (root.empty()) continue;
        std::filesystem::path candidate = root / relative;
        std::error_code ec;
        // A folder of the same name does not count, and the search goes on to the next root.
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file is not a failure: copying no characters marks the output stream, not `in`, and
    // the result is an empty string.
    if (in.bad()) return std::nullopt;
    return text.str();
}

std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path kept = file;
        kept += ".unreadable." + std::to_string(n);
        // Looks at the link itself, so a dangling symbolic link also counts as a taken name and is
        // not replaced by the rename.
        if (std::filesystem::exists(std::filesystem::symlink_status(kept, ec))) continue;
        std::filesystem::rename(file, kept, ec);
        if (ec) return std::nullopt;
        return kept;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> CreateNewFile(const std::filesystem::path& dir, std::string_view stem,
                                                   std::string_view extension, std::string_view bytes,
                                                   std::string* error) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::uint64_t tag = (static_cast<std::uint64_t>(random()) << 32) ^ random();
        const std::filesystem::path file = dir / fmt::format("{}-{:016x}{}", stem, tag, extension);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;  // taken (a file or a link planted there): another name
            if (error) *error = fmt::format("cannot create {}: {}", file.string(), std::strerror(errno));
            return std::nullopt;
        }
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            // A write may take only part of the bytes or be interrupted by a signal; the loop
            // resumes at `done`.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        // Closing can report a delayed write error, so the file counts as written only when this
        // succeeds too.
        const bool closed = ::close(fd) == 0;
        if (done == bytes.size() && closed) return file;
        if (error) *error = fmt::format("cannot write {}: {}", file.string(), std::strerror(errno));
        ::unlink(file.c_str());
        return std::nullopt;
    }
    if (error) *error = fmt::format("no free name for a new file in {}", dir.string());
    return std::nullopt;
}

}  // namespace Paths

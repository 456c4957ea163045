/*
 * Holds the storage factory and small helpers for storage code. Storage::Open chooses the back end
 * from the prefix of the address alone and throws when none fits. The helpers share no state: they
 * make random tokens, spot a change that would lower a stored level, split a PostgreSQL address
 * that names several hosts, and read the clock.
 */
#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "backend/Digest.h"
#include "backend/Storage.h"

namespace backend {

// Draws random bytes 64 at a time and turns each accepted one into a character. About 1 byte in 32
// is rejected, so the loop refills the buffer until the token is full.
std::string RandomToken(std::size_t chars) {
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string out;
    out.reserve(chars);
    unsigned char buf[64];
    while (out.size() < chars) {
        if (!RandomBytes(buf, sizeof buf)) throw std::runtime_error("no random bytes from the system");
        for (unsigned char b : buf) {
            // 62 * 4 = 248: reject the top values so that every character is equally likely.
            if (b < 248 && out.size() < chars) out += kAlphabet[b % 62];
        }
    }
    return out;
}

bool LowersLevel(const ClassDef& cls, const std::vector<std::pair<int, FieldValue>>& changes,
                 std::optional<std::int64_t> stored) {
    // Without a stored level there is nothing to compare with, so the change passes.
    if (!cls.updatable || !stored) return false;
    const int level = cls.FieldIndex("Level");
    for (const auto& [field, value] : changes) {
        // A value of another type gives a null pointer here and is skipped. With 10 stored, a
        // change to 9 counts as lowering and a change to 10 does not.
        const auto* n = std::get_if<std::int64_t>(&value);
        if (field == level && n && *n < *stored) return true;
    }
    return false;
}

std::vector<std::string> SplitPgHosts(const std::string& url, bool* askedPrimary) {
    *askedPrimary = url.find("target_session_attrs=read-write") != std::string::npos ||
                    url.find("target_session_attrs=primary") != std::string::npos;
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return {url};
    const std::size_t start = scheme + 3;
    // npos is the largest size_t, so min yields whichever mark comes first, and npos only when
    // both are absent.
    const std::size_t end = std::min(url.find('/', start), url.find('?', start));
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string rest = end == std::string::npos ? std::string() : url.substr(end);
    // The last '@' ends the user part, so an earlier one inside it does not cut the host list. The
    // '@' stays with `user`, ready for joining.
    const std::size_t at = authority.rfind('@');
    const std::string user = at == std::string::npos ? std::string() : authority.substr(0, at + 1);
    const std::string hosts = at == std::string::npos ? authority : authority.substr(at + 1);
    // Drop target_session_attrs from the query.
    if (std::size_t q = rest.find('?'); q != std::string::npos) {
        std::string query = rest.substr(q + 1), kept;
        std::size_t pos = 0;
        while (pos <= query.size()) {
            std::size_t amp = query.find('&', pos);
            std::string item = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
            if (!item.empty() && item.rfind("target_session_attrs=", 0) != 0)
                kept += (kept.empty() ? "" : "&") + item;
            if (amp == std::string::npos) break;
            pos = amp + 1;
        }
        // The '?' goes too when no parameter is left.
        rest = rest.substr(0, q) + (kept.empty() ? "" : "?" + kept);
    }
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (true) {
        std::size_t comma = hosts.find(',', pos);
        out.push_back(url.substr(0, start) + user +
                      hosts.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos) + rest);
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return out;
}

// Wall-clock time, which can jump backwards when the system clock is set.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::unique_ptr<Storage> Storage::Open(const std::string& url, const StorageOptions& options) {
    if (url.rfind("sqlite:", 0) == 0) {
        std::string path = url.substr(7);
        if (path.empty()) throw std::runtime_error("sqlite: needs a file name (sqlite:FILE)");
        return OpenSqliteStorage(path, options);
    }
    // The forms with slashes must be tested before the bare "postgresql:" below, which cuts its 11
    // characters off and would strip the scheme from a full URL.
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return OpenPostgresStorage(url, options);
    if (url.rfind("postgresql:", 0) == 0) return OpenPostgresStorage(url.substr(11), options);
    throw std::runtime_error("unknown database address (use sqlite:FILE or postgresql://...)");
}

}  // namespace backend

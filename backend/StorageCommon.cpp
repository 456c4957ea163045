#include <chrono>
#include <stdexcept>

#include "backend/Digest.h"
#include "backend/Storage.h"

namespace backend {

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
    if (!cls.updatable || !stored) return false;
    const int level = cls.FieldIndex("Level");
    for (const auto& [field, value] : changes) {
        const auto* n = std::get_if<std::int64_t>(&value);
        if (field == level && n && *n < *stored) return true;
    }
    return false;
}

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
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return OpenPostgresStorage(url, options);
    if (url.rfind("postgresql:", 0) == 0) return OpenPostgresStorage(url.substr(11), options);
    throw std::runtime_error("unknown database address (use sqlite:FILE or postgresql://...)");
}

}  // namespace backend

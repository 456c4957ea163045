// This C library declares getrandom without providing it; the page answers it from
// getentropy (the browser's crypto.getRandomValues), 256 bytes at a time.
#include <sys/types.h>

#include <cstddef>
// clang-format off
#include <sys/random.h>
// clang-format on
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned /*flags*/) {
    auto* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < length) {
        const size_t take = std::min<size_t>(length - done, 256);
        if (getentropy(out + done, take) != 0) {
            errno = EIO;
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        }
        done += take;
    }
    return static_cast<ssize_t>(done);
}

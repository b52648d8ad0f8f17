#include "platform/entropy.h"

#include <sodium.h>
#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace zo {

void fill_os_random(std::span<uint8_t> out) {
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::getrandom(out.data() + done, out.size() - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // No kernel source: libsodium falls back to /dev/urandom itself.
            randombytes_buf(out.data() + done, out.size() - done);
            return;
        }
        done += static_cast<size_t>(n);
    }
}

unsigned __int128 wall_clock_unix_ns() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    return ns > 0 ? static_cast<unsigned __int128>(ns) : 0;
}


void wipe_secret(std::span<uint8_t> bytes) {
    if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
}

}  // namespace zo

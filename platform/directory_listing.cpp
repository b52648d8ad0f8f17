#include "platform/directory_listing.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include <dirent.h>

namespace zo {

Result<DirectoryListing> open_directory_listing(const std::filesystem::path& dir) {
    DIR* handle = ::opendir(dir.c_str());
    if (!handle) return make_error(std::generic_category().message(errno));
    struct State {
        std::unique_ptr<DIR, int (*)(DIR*)> dir{nullptr, &::closedir};
        bool failed_last = false;
    };
    auto state = std::make_shared<State>();
    state->dir.reset(handle);
    DirectoryListing listing;
    listing.dir = dir;
    listing.next = [state, dir]() -> DirectoryStep {
        for (;;) {
            if (!state->dir) return std::optional<std::filesystem::path>{};
            errno = 0;
            const dirent* entry = ::readdir(state->dir.get());
            if (!entry) {
                const int err = errno;
                if (err == 0 || state->failed_last) {
                    state->dir.reset();
                    return std::optional<std::filesystem::path>{};
                }
                state->failed_last = true;
                return make_error(std::generic_category().message(err));
            }
            state->failed_last = false;
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            return std::optional<std::filesystem::path>(dir / entry->d_name);
        }
    };
    return listing;
}

}  // namespace zo

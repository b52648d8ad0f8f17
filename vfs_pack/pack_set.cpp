// Finds the folder's archives; opening them is not built yet.
#include "vfs_pack/pack_set.h"

#include <algorithm>

#include <fmt/format.h>

namespace zo {

Result<PackSet> open_pack_set(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return make_error(fmt::format("Missing asset packs directory {}", dir.string()));
    PackSet set;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".zpak") set.archives.push_back(entry.path());
    if (set.archives.empty()) return make_error(fmt::format("No .zpak archives found in {}", dir.string()));
    std::sort(set.archives.begin(), set.archives.end());
    return set;
}

}  // namespace zo

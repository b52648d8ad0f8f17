// The mounted pack archives of one folder.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/result.h"

namespace zo {

struct PackSet {
    std::vector<std::filesystem::path> archives;  // sorted by file name; a later one wins per path
};

// Opens every .zpak archive of `dir` in file-name order.
Result<PackSet> open_pack_set(const std::filesystem::path& dir);

}  // namespace zo

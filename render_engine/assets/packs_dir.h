// Where the asset packs are.
#pragma once

#include <filesystem>

#include "platform/result.h"

namespace zo {

// "packs" beside the program, else "dist/packs" two levels above it, else "dist/packs" in the
// working directory. The error names every folder searched.
Result<std::filesystem::path> locate_packs_dir();

}  // namespace zo

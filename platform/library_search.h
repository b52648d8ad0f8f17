// Loading a library by path, or by bare name through the system's search order without ever
// looking in the current folder (a planted library there must not be picked up).
#pragma once

#include <filesystem>

#include "platform/dynamic_library.h"

namespace zo {

Result<DynamicLibrary> load_library_outside_current_dir(const std::filesystem::path& path_or_name);

}  // namespace zo

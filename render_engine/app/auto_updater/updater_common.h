// What the updater's sources share: their log tag and an existence test that follows no link.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/file_system.h"

namespace zo {

inline constexpr std::string_view kUpdaterLogTag = "AutoUpdater";

inline bool entry_exists(const std::filesystem::path& path) { return static_cast<bool>(file_status_nofollow(path)); }

}  // namespace zo

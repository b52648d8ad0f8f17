// Development builds only: effect images read from the source tree's own asset folder when the
// packs lack them. Release builds compile this out; the folder is fixed when building, never taken
// from anything the program reads at run time.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zo {

// The file's bytes, or none when the folder is compiled out, the file is missing or too large.
std::optional<std::vector<uint8_t>> vfx_dev_asset_bytes(std::string_view path);

}  // namespace zo

// Map files on disk: loose maps that override the packs, and the names of walkable meshes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "vfs_pack/pack_set.h"

namespace zo {

// A loose map file is arbitrary local bytes; no real map comes near this size.
inline constexpr uint64_t kMaxLooseMapBytes = 512ull << 20;
inline constexpr std::string_view kUserMapsFolder = "user_maps";

struct MapFileBytes {
    std::vector<uint8_t> bytes;
    bool from_override = false;
};

// `<program folder>/user_maps/<normalised path>` when it is a readable regular file (flag set),
// else the packs' copy (flag clear) or its read error.
Result<MapFileBytes> read_map_file_with_override(const PackSet& packs, std::string_view path);
// The same with the program folder given (none: no override folder).
Result<MapFileBytes> read_map_file_with_override_in(const PackSet& packs, std::string_view path,
                                                    const std::optional<std::filesystem::path>& program_dir);

// Whether the name or path names a walkable surface (bridge, stairs, ...): the words match only
// all lower-case or capitalised.
bool is_walkable_surface_name(std::string_view name);

}  // namespace zo

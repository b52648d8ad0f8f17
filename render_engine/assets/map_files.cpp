#include "render_engine/assets/map_files.h"

#include <array>
#include <string>
#include <system_error>

#include "platform/file_io.h"
#include "platform/log.h"
#include "render_engine/assets/packs_dir.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/path_quote.h"

namespace zo {

namespace {

constexpr std::array<std::string_view, 14> kWalkableSurfaceWords = {
    "bridge", "steps", "stairs", "gate", "floorslab", "walkway", "glacierstep",
    "Bridge", "Steps", "Stairs", "Gate", "FloorSlab", "Walkway", "GlacierStep",
};

}  // namespace

Result<MapFileBytes> read_map_file_with_override_in(const PackSet& packs, std::string_view path,
                                                    const std::optional<std::filesystem::path>& program_dir) {
    const std::string normalised = normalize_asset_path(path);
    if (program_dir && !normalised.empty()) {
        const std::filesystem::path candidate = *program_dir / kUserMapsFolder / std::filesystem::path(normalised);
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) {
            auto bytes = read_file_bytes(candidate, kMaxLooseMapBytes);
            if (bytes) return MapFileBytes{std::move(*bytes), true};
            log_line("Maps", "Ignoring unreadable map override " + quote_path(candidate) + ": " + error_text(bytes.error()));
        }
    }
    auto bytes = read_asset(packs, path);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    return MapFileBytes{std::move(*bytes), false};
}

Result<MapFileBytes> read_map_file_with_override(const PackSet& packs, std::string_view path) {
    return read_map_file_with_override_in(packs, path, program_dir());
}

bool is_walkable_surface_name(std::string_view name) {
    for (std::string_view word : kWalkableSurfaceWords)
        if (name.find(word) != std::string_view::npos) return true;
    return false;
}

}  // namespace zo

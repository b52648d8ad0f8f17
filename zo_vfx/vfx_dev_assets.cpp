#include "zo_vfx/vfx_dev_assets.h"

#include <filesystem>
#include <string>

#include "platform/file_io.h"

namespace zo {

std::optional<std::vector<uint8_t>> vfx_dev_asset_bytes([[maybe_unused]] std::string_view path) {
#if defined(ZO_DEV_ASSETS_DIR) && !defined(NDEBUG)
    // Only plain relative paths below the folder: the layer table's own.
    const std::filesystem::path relative(std::string{path});
    if (relative.is_absolute() || path.find("..") != std::string_view::npos) return std::nullopt;
    constexpr uint64_t kDevImageMaxBytes = 64ull << 20;  // larger is not an effect image
    auto bytes = read_file_bytes(std::filesystem::path(ZO_DEV_ASSETS_DIR) / relative, kDevImageMaxBytes);
    if (bytes) return std::move(*bytes);
#endif
    return std::nullopt;
}

}  // namespace zo

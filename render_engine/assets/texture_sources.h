// Texture sources and GPU textures: images from the packs, the 1 x 1 fallbacks, textures from RGBA
// mip chains and from BC7/BC5 blocks, and the crash-safe writer of the compressed-texture cache.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "ox_formats/ox_bc_texture.h"
#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "vfs_pack/pack_set.h"

namespace zo {

inline constexpr std::string_view kFallbackWhiteLabel = "fallback_white_srgb";
inline constexpr std::string_view kFallbackNormalLabel = "fallback_flat_normal";
inline constexpr std::string_view kFallbackMaskLabel = "fallback_default_mask";
// Channel bytes in memory order R, G, B, A (R in the low byte).
inline constexpr uint32_t kFallbackWhiteRgba = 0xFFFFFFFFu;
inline constexpr uint32_t kFallbackNormalRgba = 0xFFFF8080u;  // 128, 128, 255, 255
inline constexpr uint32_t kFallbackMaskRgba = 0x6C00FF26u;    // 38, 255, 0, 108

// A texture view shared by every material that samples it. The view keeps its texture: both are
// released when the last holder lets go.
struct GpuTextureView {
    gpu::Device device;
    gpu::Texture texture;
    gpu::TextureView view;
    GpuTextureView() = default;
    GpuTextureView(const GpuTextureView&) = delete;
    GpuTextureView& operator=(const GpuTextureView&) = delete;
    ~GpuTextureView();
};
using SharedTextureView = std::shared_ptr<const GpuTextureView>;

// The asset's image from the packs, else the fallback bytes, decoded to RGBA8; undecodable bytes
// give one transparent black texel. Never fails.
RgbaImage load_image_rgba8_or_fallback(const PackSet* packs, std::string_view path, std::span<const uint8_t> fallback);

Result<SharedTextureView> create_solid_texture(const gpu::Device& device, const gpu::Queue& queue, uint32_t rgba,
                                               bool srgb, std::string_view label);
Result<SharedTextureView> create_rgba_mip_texture(const gpu::Device& device, const gpu::Queue& queue,
                                                  std::string_view label, bool srgb, const RgbaMipChain& chain);

struct BcTextureAndView {
    gpu::Texture texture;  // owned by `view`
    SharedTextureView view;
};
Result<BcTextureAndView> create_bc_texture(const gpu::Device& device, const gpu::Queue& queue, std::string_view label,
                                           const OxBcTexture& texture);

// Writes "<target>.<n>.tmp" and renames it over the target; returns at once when anything stands at
// the target, unless `replace` is set (the caller found that file invalid). Failures are dropped:
// the next run encodes again.
void write_ox_bc_cache_file(const std::filesystem::path& target, const OxBcTexture& texture, bool replace = false);

// Removes "<name>.oxbc.<n>.tmp" files that an interrupted writer left in the cache folder; returns
// how many went. Links and folders are left alone.
size_t sweep_stale_cache_temp_files(const std::filesystem::path& dir);

}  // namespace zo

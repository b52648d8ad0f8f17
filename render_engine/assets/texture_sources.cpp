#include "render_engine/assets/texture_sources.h"

#include <fmt/format.h>

#include <atomic>
#include <cctype>

#include "platform/file_io.h"
#include "platform/file_system.h"

namespace zo {

GpuTextureView::~GpuTextureView() {
    if (!device) return;
    if (view) gpu::release(device, view);
    if (texture) gpu::release(device, texture);
}

RgbaImage load_image_rgba8_or_fallback(const PackSet* packs, std::string_view path, std::span<const uint8_t> fallback) {
    std::vector<uint8_t> source;
    bool from_packs = false;
    if (packs) {
        // A missing asset is expected here: the embedded bytes stand in without a word.
        if (auto bytes = read_asset(*packs, path)) {
            source = std::move(*bytes);
            from_packs = true;
        }
    }
    auto image = from_packs ? decode_image_rgba8(source, false, ImageBytes::Authenticated) : decode_image_rgba8(fallback, false);
    if (!image) return RgbaImage{1, 1, {0, 0, 0, 0}};
    return std::move(*image);
}

namespace {

// A texture sampled by shaders and filled once from the CPU; the view comes with it or neither does.
Result<SharedTextureView> make_texture(const gpu::Device& device, std::string_view label, uint32_t width,
                                       uint32_t height, uint32_t levels, gpu::TextureFormat format) {
    gpu::TextureDescriptor desc;
    desc.label = std::string(label);
    desc.size = {width, height, 1};
    desc.mip_level_count = levels;
    desc.format = format;
    desc.usage = gpu::TextureUsageCopyDst | gpu::TextureUsageTextureBinding;
    auto texture = gpu::create_texture(device, desc);
    if (!texture) return forward_error(texture.error());
    auto owner = std::make_shared<GpuTextureView>();
    owner->device = device;
    owner->texture = *texture;
    auto view = gpu::create_texture_view(device, *texture);
    if (!view) return forward_error(view.error());  // the owner releases the texture
    owner->view = *view;
    return SharedTextureView(std::move(owner));
}

Status write_bc_level(const gpu::Queue& queue, gpu::Texture texture, uint32_t level, std::span<const uint8_t> data,
                   uint32_t bytes_per_row, uint32_t rows_per_image, uint32_t width, uint32_t height) {
    gpu::TexelCopyTextureInfo dst;
    dst.texture = texture;
    dst.mip_level = level;
    return gpu::queue_write_texture(queue, dst, data, {0, bytes_per_row, rows_per_image}, {width, height, 1});
}

gpu::TextureFormat bc_format(uint8_t format) {
    switch (format) {
        case kOxBcBc7Srgb: return gpu::TextureFormat::Bc7RgbaUnormSrgb;
        case kOxBcBc7Linear: return gpu::TextureFormat::Bc7RgbaUnorm;
        default: return gpu::TextureFormat::Bc5RgUnorm;
    }
}

std::atomic<uint64_t> g_cache_temp_counter{1};

// "<anything>.oxbc.<digits>.tmp": only what our own writer names.
bool is_cache_temp_name(std::string_view name) {
    constexpr std::string_view kTail = ".tmp", kMid = ".oxbc.";
    if (!name.ends_with(kTail)) return false;
    name.remove_suffix(kTail.size());
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size()) return false;
    for (char c : name.substr(dot + 1))
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return name.substr(0, dot + 1).ends_with(kMid) && dot + 1 > kMid.size();
}

}  // namespace

Result<SharedTextureView> create_solid_texture(const gpu::Device& device, const gpu::Queue& queue, uint32_t rgba,
                                               bool srgb, std::string_view label) {
    auto view = make_texture(device, label, 1, 1, 1,
                             srgb ? gpu::TextureFormat::Rgba8UnormSrgb : gpu::TextureFormat::Rgba8Unorm);
    if (!view) return view;
    const uint8_t texel[4] = {static_cast<uint8_t>(rgba), static_cast<uint8_t>(rgba >> 8),
                              static_cast<uint8_t>(rgba >> 16), static_cast<uint8_t>(rgba >> 24)};
    if (auto st = write_bc_level(queue, (*view)->texture, 0, texel, 4, 1, 1, 1); !st) return forward_error(st.error());
    return view;
}

Result<SharedTextureView> create_rgba_mip_texture(const gpu::Device& device, const gpu::Queue& queue,
                                                  std::string_view label, bool srgb, const RgbaMipChain& chain) {
    if (chain.levels.empty()) return make_error(fmt::format("Texture '{}' has no mip levels", label));
    auto view = make_texture(device, label, chain.width, chain.height, static_cast<uint32_t>(chain.levels.size()),
                             srgb ? gpu::TextureFormat::Rgba8UnormSrgb : gpu::TextureFormat::Rgba8Unorm);
    if (!view) return view;
    for (size_t i = 0; i < chain.levels.size(); ++i) {
        const RgbaImage& level = chain.levels[i];
        if (auto st = write_bc_level(queue, (*view)->texture, static_cast<uint32_t>(i), level.pixels, 4 * level.width,
                                  level.height, level.width, level.height);
            !st)
            return forward_error(st.error());
    }
    return view;
}

Result<BcTextureAndView> create_bc_texture(const gpu::Device& device, const gpu::Queue& queue, std::string_view label,
                                           const OxBcTexture& texture) {
    if (texture.mips.empty()) return make_error(fmt::format("Texture '{}' has no mip levels", label));
    auto view = make_texture(device, label, texture.width, texture.height, static_cast<uint32_t>(texture.mips.size()),
                             bc_format(texture.format));
    if (!view) return forward_error(view.error());
    for (size_t i = 0; i < texture.mips.size(); ++i) {
        const OxBcMip& mip = texture.mips[i];
        if (auto st = write_bc_level(queue, (*view)->texture, static_cast<uint32_t>(i), mip.data, mip.row_bytes,
                                  mip.block_rows, mip.padded_width, mip.padded_height);
            !st)
            return forward_error(st.error());
    }
    return BcTextureAndView{(*view)->texture, *view};
}

void write_ox_bc_cache_file(const std::filesystem::path& target, const OxBcTexture& texture, bool replace) {
    // A cache file is written once; a missing one is the only case a status error means here.
    if (!replace && file_status_nofollow(target)) return;
    const std::vector<uint8_t> bytes = write_ox_bc(texture);
    AtomicWriteOptions options;
    options.temp_suffix = fmt::format(".{}.tmp", g_cache_temp_counter.fetch_add(1));
    // Dropped by design: without the file the next run simply encodes again.
    (void)write_file_atomic(target, bytes, options);
}

size_t sweep_stale_cache_temp_files(const std::filesystem::path& dir) {
    auto entries = list_directory(dir);
    if (!entries) return 0;  // no folder, no leftovers
    size_t removed = 0;
    for (const DirectoryEntry& e : *entries) {
        if (e.kind != FileKind::Regular || !is_cache_temp_name(e.name)) continue;
        if (remove_file(dir / e.name)) ++removed;
    }
    return removed;
}

}  // namespace zo

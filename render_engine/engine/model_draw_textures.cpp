#include "render_engine/engine/model_draw_textures.h"

#include <algorithm>
#include <utility>

namespace zo {
namespace {

constexpr uint32_t kTexelBytes = 16;
constexpr uint32_t kRowBytes = kModelDrawTextureWidth * kTexelBytes;

Result<gpu::Texture> float_rows_texture(const gpu::Device& device, std::string label, uint32_t rows) {
    gpu::TextureDescriptor desc;
    desc.label = std::move(label);
    desc.size = {kModelDrawTextureWidth, rows, 1};
    desc.format = gpu::TextureFormat::Rgba32Float;
    desc.usage = gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst;
    return gpu::create_texture(device, desc);
}

// `bytes` as texels from the first on, cut at `rows` rows (and at a whole texel). A texture that
// does not exist is written nothing, as a buffer that does not exist is.
Status write_texel_rows(const gpu::Queue& queue, gpu::Texture texture, std::span<const uint8_t> bytes, uint32_t rows) {
    if (!texture) return {};
    const size_t texels = std::min<size_t>(bytes.size() / kTexelBytes, size_t{rows} * kModelDrawTextureWidth);
    const auto whole = static_cast<uint32_t>(texels / kModelDrawTextureWidth);
    if (whole > 0) {
        const gpu::TexelCopyTextureInfo dst{texture};
        if (auto st = gpu::queue_write_texture(queue, dst, bytes.first(size_t{whole} * kRowBytes), {0, kRowBytes, whole},
                                               {kModelDrawTextureWidth, whole, 1});
            !st)
            return st;
    }
    const auto rest = static_cast<uint32_t>(texels % kModelDrawTextureWidth);
    if (rest == 0) return {};
    gpu::TexelCopyTextureInfo dst{texture};
    dst.origin = {0, whole, 0};
    return gpu::queue_write_texture(queue, dst, bytes.subspan(size_t{whole} * kRowBytes, size_t{rest} * kTexelBytes),
                                    {0, rest * kTexelBytes, 1}, {rest, 1, 1});
}

template <typename T>
std::span<const uint8_t> bytes_of(std::span<const T> items) {
    return {reinterpret_cast<const uint8_t*>(items.data()), items.size_bytes()};
}

}  // namespace

Result<gpu::Texture> create_skin_palette_texture(const gpu::Device& device, std::string label) {
    return float_rows_texture(device, std::move(label), kSkinPaletteRows);
}

Result<gpu::Texture> create_draw_slot_texture(const gpu::Device& device, std::string label) {
    return float_rows_texture(device, std::move(label), kDrawSlotRows);
}

Status write_skin_palette(const gpu::Queue& queue, gpu::Texture palette, std::span<const glm::mat4> bones) {
    static_assert(sizeof(glm::mat4) == 4 * kTexelBytes, "a bone is its four columns in order");
    return write_texel_rows(queue, palette, bytes_of(bones), kSkinPaletteRows);
}

Status write_draw_slots(const gpu::Queue& queue, gpu::Texture texture, std::span<const ModelDrawSlot> slots) {
    static_assert(sizeof(ModelDrawSlot) == 16 * kTexelBytes, "a slot is its sixteen vec4 fields in order");
    return write_texel_rows(queue, texture, bytes_of(slots), kDrawSlotRows);
}

}  // namespace zo

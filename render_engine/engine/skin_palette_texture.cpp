#include "render_engine/engine/skin_palette_texture.h"

#include <algorithm>
#include <utility>

namespace zo {

Result<gpu::Texture> create_skin_palette_texture(const gpu::Device& device, std::string label) {
    gpu::TextureDescriptor desc;
    desc.label = std::move(label);
    desc.size = {kSkinPaletteWidth, kSkinPaletteRows, 1};
    desc.format = gpu::TextureFormat::Rgba32Float;
    desc.usage = gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst;
    return gpu::create_texture(device, desc);
}

Status write_skin_palette(const gpu::Queue& queue, gpu::Texture palette, std::span<const glm::mat4> bones) {
    static_assert(sizeof(glm::mat4) == 64, "a bone is four RGBA32F texels, its columns in order");
    bones = bones.first(std::min<size_t>(bones.size(), kSkinPaletteBones));
    const auto bytes = [](std::span<const glm::mat4> m) {
        return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(m.data()), m.size_bytes());
    };
    const auto rows = static_cast<uint32_t>(bones.size() / kSkinPaletteBonesPerRow);
    const size_t whole = size_t{rows} * kSkinPaletteBonesPerRow;
    constexpr uint32_t kRowBytes = kSkinPaletteWidth * 16;
    if (rows > 0) {
        gpu::TexelCopyTextureInfo dst{palette};
        if (auto st = gpu::queue_write_texture(queue, dst, bytes(bones.first(whole)), {0, kRowBytes, rows},
                                               {kSkinPaletteWidth, rows, 1});
            !st)
            return st;
    }
    const size_t rest = bones.size() - whole;
    if (rest == 0) return {};
    gpu::TexelCopyTextureInfo dst{palette};
    dst.origin = {0, rows, 0};
    const auto width = static_cast<uint32_t>(rest * 4);
    return gpu::queue_write_texture(queue, dst, bytes(bones.subspan(whole)), {0, width * 16, 1}, {width, 1, 1});
}

}  // namespace zo

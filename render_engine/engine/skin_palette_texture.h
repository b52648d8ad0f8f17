// The skinning palette on the GPU: a float texture of bone matrices, four texels (the columns) a
// bone, 1,024 bones a row. A software rasteriser fetches texels for a whole vertex batch at once,
// where it reads a storage buffer lane by lane.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <glm/mat4x4.hpp>

#include "platform/gpu/gpu.h"
#include "platform/result.h"

namespace zo {

inline constexpr uint32_t kSkinPaletteBonesPerRow = 1024;
inline constexpr uint32_t kSkinPaletteWidth = kSkinPaletteBonesPerRow * 4;
inline constexpr uint32_t kSkinPaletteRows = 144;  // 147,456 bones, 768 pose slots of 192
inline constexpr uint64_t kSkinPaletteBones = uint64_t{kSkinPaletteBonesPerRow} * kSkinPaletteRows;

Result<gpu::Texture> create_skin_palette_texture(const gpu::Device& device, std::string label);

// Writes `bones` from bone 0, the whole rows in one write and the rest of the last row in
// another; what lies past the palette's end is cut. Nothing is written for an empty span.
Status write_skin_palette(const gpu::Queue& queue, gpu::Texture palette, std::span<const glm::mat4> bones);

}  // namespace zo

// What the model shader's vertex stage reads for each draw, as RGBA32F textures: the skinning
// palettes (four texels a bone, its columns, 1,024 bones a row) and the draw slots (16 texels a
// slot, 256 slots a row). A software rasteriser fetches texels for a whole vertex batch at once,
// where it reads a storage buffer lane by lane.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <glm/mat4x4.hpp>

#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "render_engine/engine/scene/model_draw_slot.h"

namespace zo {

inline constexpr uint32_t kModelDrawTextureWidth = 4096;
inline constexpr uint32_t kSkinPaletteBonesPerRow = kModelDrawTextureWidth / 4;
inline constexpr uint32_t kSkinPaletteWidth = kModelDrawTextureWidth;
inline constexpr uint32_t kSkinPaletteRows = 144;  // 147,456 bones, 768 pose slots of 192
inline constexpr uint64_t kSkinPaletteBones = uint64_t{kSkinPaletteBonesPerRow} * kSkinPaletteRows;
inline constexpr uint32_t kDrawSlotsPerRow = kModelDrawTextureWidth / 16;
inline constexpr uint32_t kDrawSlotRows = 64;  // kMaxModelDrawSlots
static_assert(uint64_t{kDrawSlotsPerRow} * kDrawSlotRows == kMaxModelDrawSlots);

Result<gpu::Texture> create_skin_palette_texture(const gpu::Device& device, std::string label);
Result<gpu::Texture> create_draw_slot_texture(const gpu::Device& device, std::string label);

// Write `bones` (or `slots`) from the first texel on, the whole rows in one write and the rest
// of the last row in another; what lies past the texture's end is cut. Nothing is written for an
// empty span or a texture that does not exist.
Status write_skin_palette(const gpu::Queue& queue, gpu::Texture palette, std::span<const glm::mat4> bones);
Status write_draw_slots(const gpu::Queue& queue, gpu::Texture texture, std::span<const ModelDrawSlot> slots);

}  // namespace zo

// The gear shader series: every shader of the catalog (ids 1 to 16) on one armoured knight, then an
// elf in winged gear with shader 7 on everything but the wings; each frame cropped to 1200 x 750.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "shader_ui/panels/premium_shop_ui/cosmetic_catalogs.h"

namespace zo {

struct EngineState;

// One shot per shader of the shop's catalog (kGearShaderCount), then the elf.
inline constexpr uint32_t kGearShaderShotCount = uint32_t{kGearShaderCount} + 1;
inline constexpr uint8_t kElfGearShader = 7;
inline constexpr std::string_view kElfGearShaderFile = "qa_elf_wings_of_spirits.png";
inline constexpr std::string_view kInvalidRgbaBufferSize = "Invalid RGBA buffer size";
inline constexpr std::string_view kGearShaderLinePrefix = "[GearShaders] Captured ";

// The part of the 1920 x 1080 frame each file keeps.
struct CropRect {
    uint32_t x = 0, y = 0, width = 0, height = 0;
};
inline constexpr CropRect kGearShaderCrop{360, 165, 1200, 750};

// Rows y .. y + height - 1 and columns x .. x + width - 1 of tightly packed RGBA rows, top first.
// The rectangle must lie inside the frame and the frame fill the buffer: else kInvalidRgbaBufferSize.
Result<std::vector<uint8_t>> crop_rgba(std::span<const uint8_t> pixels, uint32_t frame_width, uint32_t frame_height,
                                       CropRect rect);

// "shader_01.png" to "shader_16.png", then the elf's file.
std::string gear_shader_file_name(uint32_t shot);

// The preparation's world and knight (up to the mesh prefetch): the scene emptied of creatures, the
// dusk phase locked, the knight in dragon knight gear with a shield and storm wings at its place.
void stage_gear_shader_knight(EngineState& engine);
// What shot 1 to 17 writes before its frames: the slots, drip, clocks, place and camera; shot 17
// first dresses the elf.
void stage_gear_shader_shot(EngineState& engine, uint32_t shot);

// One frame through the game's frame (rate 60, no pointer) in its own encoder, copied whole into the
// readback buffer and returned as 1080 tight rows of 7,680 bytes.
Result<std::vector<uint8_t>> render_and_read_back_rgba(EngineState& engine, const gpu::TextureView& view,
                                                       const gpu::TextureView& linear_view, gpu::Texture texture,
                                                       gpu::Buffer readback);

// capture_gear_shaders is declared with the other tool scripts.

}  // namespace zo

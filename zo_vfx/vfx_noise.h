// The effects' tileable 256 x 256 noise texture, sampled with repeat by the fire shader: R a
// dissolve noise (gradient noise with a ridged octave), G and B a divergence-free curl flow field
// (0..1 for -1..1), A a cellular dissolve mask. The image is generated once per process; each
// upload makes a texture of its own from it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/gpu/gpu.h"
#include "platform/result.h"

namespace zo {

inline constexpr uint32_t kVfxNoiseSide = 256;

struct VfxNoiseTexture {
    gpu::Texture texture;
    gpu::TextureView view;
};

// The process-wide image, RGBA8, 1024 bytes a row; generated on first use (concurrent first
// callers wait for the one generation).
std::span<const uint8_t> fire_packed_noise_image();

// The lattice hash (0..65535) and the two noises the image is made of, exposed for their tests.
uint32_t noise_cell_hash(int32_t cx, int32_t cy, uint32_t px, uint32_t py, uint32_t seed);
float noise_gradient(float x, float y, uint32_t px, uint32_t py, uint32_t seed);
float noise_cellular(float x, float y, uint32_t px, uint32_t py, uint32_t seed_x, uint32_t seed_y);

// A texture of the image (Rgba8Unorm, one level, texture binding and copy destination) and its view.
Result<VfxNoiseTexture> vfx_upload_noise_texture(const gpu::Device& device, const gpu::Queue& queue,
                                                 std::string_view label);

}  // namespace zo

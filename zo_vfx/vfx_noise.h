// The effects' tileable 256 x 256 noise texture, sampled with repeat by the fire shader: R a smooth
// noise, G and B a flow field (0..1 for -1..1), A a cellular field. LEAST FORM until the effects
// core lands its generator: R is a tiling value noise, A a tiling cell-distance field, G and B
// carry no flow (0.5); the texture's size, format, usage and label are final.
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

// The process-wide image, RGBA8, 1024 bytes a row; generated on first use.
std::span<const uint8_t> vfx_noise_image();

// A texture of the image (Rgba8Unorm, one level, texture binding and copy destination) and its view.
Result<VfxNoiseTexture> vfx_upload_noise_texture(const gpu::Device& device, const gpu::Queue& queue,
                                                 std::string_view label);

}  // namespace zo

// LEAST FORM (see the header).
#include "zo_vfx/vfx_noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace zo {
namespace {

constexpr uint32_t kLattice = 16;  // value-noise cells across; divides the side, so it tiles

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x85ebca6bu;
    h ^= h >> 16;
    return h;
}

float lattice_value(uint32_t x, uint32_t y) { return static_cast<float>(hash(x % kLattice, y % kLattice, 1) & 0xffff) / 65535.0f; }

std::vector<uint8_t> generate() {
    std::vector<uint8_t> px(size_t{kVfxNoiseSide} * kVfxNoiseSide * 4);
    constexpr float cell = static_cast<float>(kVfxNoiseSide) / kLattice;
    for (uint32_t y = 0; y < kVfxNoiseSide; ++y)
        for (uint32_t x = 0; x < kVfxNoiseSide; ++x) {
            const float fx = x / cell, fy = y / cell;
            const auto ix = static_cast<uint32_t>(fx), iy = static_cast<uint32_t>(fy);
            const float tx = fx - ix, ty = fy - iy;
            const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
            const float top = std::lerp(lattice_value(ix, iy), lattice_value(ix + 1, iy), sx);
            const float bottom = std::lerp(lattice_value(ix, iy + 1), lattice_value(ix + 1, iy + 1), sx);
            const float smooth = std::lerp(top, bottom, sy);
            // Distance to the nearest jittered point of the 3 x 3 neighbouring cells, wrapped.
            float nearest = 2.0f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const uint32_t cx = (ix + kLattice + dx) % kLattice, cy = (iy + kLattice + dy) % kLattice;
                    const uint32_t h = hash(cx, cy, 2);
                    const float px_ = dx + (h & 0xff) / 255.0f, py_ = dy + ((h >> 8) & 0xff) / 255.0f;
                    nearest = std::min(nearest, std::hypot(px_ - tx, py_ - ty));
                }
            uint8_t* p = &px[(size_t{y} * kVfxNoiseSide + x) * 4];
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(smooth, 0.0f, 1.0f) * 255.0f));
            p[1] = 128;
            p[2] = 128;
            p[3] = static_cast<uint8_t>(std::lround(std::clamp(nearest, 0.0f, 1.0f) * 255.0f));
        }
    return px;
}

}  // namespace

std::span<const uint8_t> vfx_noise_image() {
    static const std::vector<uint8_t> image = generate();
    return image;
}

Result<VfxNoiseTexture> vfx_upload_noise_texture(const gpu::Device& device, const gpu::Queue& queue,
                                                 std::string_view label) {
    gpu::TextureDescriptor d;
    d.label = std::string(label);
    d.size = {kVfxNoiseSide, kVfxNoiseSide, 1};
    d.format = gpu::TextureFormat::Rgba8Unorm;
    d.usage = gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst;
    auto texture = gpu::create_texture(device, d);
    if (!texture) return forward_error(std::move(texture.error()));
    gpu::TexelCopyTextureInfo dst;
    dst.texture = *texture;
    if (auto st = gpu::queue_write_texture(queue, dst, vfx_noise_image(), {0, kVfxNoiseSide * 4, kVfxNoiseSide},
                                           {kVfxNoiseSide, kVfxNoiseSide, 1});
        !st) {
        gpu::release(device, *texture);
        return forward_error(std::move(st.error()));
    }
    auto view = gpu::create_texture_view(device, *texture);
    if (!view) {
        gpu::release(device, *texture);
        return forward_error(std::move(view.error()));
    }
    return VfxNoiseTexture{*texture, *view};
}

}  // namespace zo

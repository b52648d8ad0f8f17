#include "zo_vfx/vfx_noise.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zo {
namespace {

constexpr float kNoiseTwoPi = 6.28318530718f;

uint32_t noise_wrap_cell(int32_t c, uint32_t period) {
    const int64_t p = period == 0 ? 1 : period;
    const int64_t m = c % p;
    return static_cast<uint32_t>(m < 0 ? m + p : m);
}

float noise_fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
float noise_smoothstep(float t) { return t * t * (3.0f - 2.0f * t); }
float noise_clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

int32_t noise_floor(float v) { return static_cast<int32_t>(std::floor(v)); }

float noise_corner(int32_t cx, int32_t cy, uint32_t px, uint32_t py, uint32_t seed, float dx, float dy) {
    const float theta = static_cast<float>(noise_cell_hash(cx, cy, px, py, seed)) / 65535.0f * kNoiseTwoPi;
    return std::cos(theta) * dx + std::sin(theta) * dy;
}

// The flow field's potential.
float noise_potential(float u, float v) {
    return 0.66f * noise_gradient(2.0f * u, 2.0f * v, 2, 2, 0x71B64177u) +
           0.24f * noise_gradient(4.0f * u, 4.0f * v, 4, 4, 0xE36C82EEu) +
           0.10f * noise_gradient(8.0f * u, 8.0f * v, 8, 8, 0x5522C465u);
}

uint8_t noise_byte(float v) { return static_cast<uint8_t>(std::clamp(std::round(255.0f * v), 0.0f, 255.0f)); }

std::vector<uint8_t> generate_fire_noise() {
    std::vector<uint8_t> px(size_t{kVfxNoiseSide} * kVfxNoiseSide * 4);
    constexpr float h = 1.0f / 128.0f;
    for (uint32_t y = 0; y < kVfxNoiseSide; ++y)
        for (uint32_t x = 0; x < kVfxNoiseSide; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / 256.0f;
            const float v = (static_cast<float>(y) + 0.5f) / 256.0f;
            const float g1 = noise_gradient(3.0f * u, 2.0f * v, 3, 2, 0x1A9117E7u);
            const float g2 = noise_gradient(6.0f * u, 3.0f * v, 6, 3, 0xEB0400CEu);
            const float g3 = noise_gradient(6.0f * u, 4.0f * v, 6, 4, 0xBB76E9B5u);
            const float r = noise_clamp01(0.52f * (0.5f * g1 + 0.5f) + 0.14f * (0.5f * g3 + 0.5f) +
                                          0.34f * std::pow(1.0f - std::abs(g2), 1.25f));

            const float dv = noise_potential(u, v + h) - noise_potential(u, v - h);
            const float du = noise_potential(u + h, v) - noise_potential(u - h, v);
            const float g = std::clamp(0.36f * 64.0f * dv, -1.0f, 1.0f) * 0.5f + 0.5f;
            const float b = std::clamp(-0.36f * 64.0f * du, -1.0f, 1.0f) * 0.5f + 0.5f;

            const float f1 = noise_cellular(3.0f * u, 2.0f * v, 3, 2, 0x8BE9D29Cu, 0x2356039Bu);
            const float f2 = noise_cellular(5.0f * u, 4.0f * v, 5, 4, 0x5C5CBB83u, 0x020CF6B4u);
            const float s1 = noise_smoothstep(noise_clamp01((f1 - 0.04f) / 0.82f));
            const float s2 = noise_smoothstep(noise_clamp01((f2 - 0.04f) / 0.82f));
            const float m = 0.7f * (0.5f * noise_gradient(3.0f * u, 3.0f * v, 3, 3, 0x2CCFA46Au) + 0.5f) +
                            0.3f * (0.5f * noise_gradient(6.0f * u, 6.0f * v, 6, 6, 0xB3245E51u) + 0.5f);
            const float a = noise_smoothstep(noise_clamp01((0.5f * s1 + 0.24f * s2 + 0.26f * m - 0.1f) / 0.78f));

            uint8_t* p = &px[(size_t{y} * kVfxNoiseSide + x) * 4];
            p[0] = noise_byte(r);
            p[1] = noise_byte(g);
            p[2] = noise_byte(b);
            p[3] = noise_byte(a);
        }
    return px;
}

}  // namespace

uint32_t noise_cell_hash(int32_t cx, int32_t cy, uint32_t px, uint32_t py, uint32_t seed) {
    uint32_t h = noise_wrap_cell(cx, px) * 0x165667B1u + noise_wrap_cell(cy, py) * 0x27D4EB2Fu;
    h ^= seed;
    h ^= h >> 13;
    h *= 0x4BF19F61u;
    return (h & 0xFFFFu) ^ (h >> 16);
}

float noise_gradient(float x, float y, uint32_t px, uint32_t py, uint32_t seed) {
    const int32_t ix = noise_floor(x), iy = noise_floor(y);
    const float dx = x - static_cast<float>(ix), dy = y - static_cast<float>(iy);
    const float n00 = noise_corner(ix, iy, px, py, seed, dx, dy);
    const float n10 = noise_corner(ix + 1, iy, px, py, seed, dx - 1.0f, dy);
    const float n01 = noise_corner(ix, iy + 1, px, py, seed, dx, dy - 1.0f);
    const float n11 = noise_corner(ix + 1, iy + 1, px, py, seed, dx - 1.0f, dy - 1.0f);
    const float fx = noise_fade(dx), fy = noise_fade(dy);
    const float row0 = n00 + (n10 - n00) * fx;
    const float row1 = n01 + (n11 - n01) * fx;
    return row0 + (row1 - row0) * fy;
}

float noise_cellular(float x, float y, uint32_t px, uint32_t py, uint32_t seed_x, uint32_t seed_y) {
    const int32_t ix = noise_floor(x), iy = noise_floor(y);
    float best = 99.0f;
    for (int32_t j = -1; j <= 1; ++j)
        for (int32_t i = -1; i <= 1; ++i) {
            const int32_t cx = ix + i, cy = iy + j;
            const float hx = static_cast<float>(noise_cell_hash(cx, cy, px, py, seed_x)) / 65535.0f;
            const float hy = static_cast<float>(noise_cell_hash(cx, cy, px, py, seed_y)) / 65535.0f;
            const float fx = static_cast<float>(cx) + 0.14f + 0.72f * hx - x;
            const float fy = static_cast<float>(cy) + 0.14f + 0.72f * hy - y;
            best = std::min(best, fx * fx + fy * fy);
        }
    return std::sqrt(best);
}

std::span<const uint8_t> fire_packed_noise_image() {
    static const std::vector<uint8_t> image = generate_fire_noise();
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
    if (auto st = gpu::queue_write_texture(queue, dst, fire_packed_noise_image(),
                                           {0, kVfxNoiseSide * 4, kVfxNoiseSide}, {kVfxNoiseSide, kVfxNoiseSide, 1});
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

#include "render_engine/assets/bastion_towers_mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/log.h"
#include "render_engine/engine/scene/world/bastion_mesh_builder.h"
#include "vfs_pack/asset_path.h"

namespace zo {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr uint32_t kSide = kBastionTextureSide;

float hash_unit(int32_t h) {
    h = h ^ (h >> 13);  // arithmetic shift: the sign is kept
    h = static_cast<int32_t>(static_cast<uint32_t>(h) * 0x4bf19f61u);
    const uint32_t bits = static_cast<uint32_t>(h);
    return static_cast<float>((bits >> 16) ^ (bits & 0xffffu)) / 65535.0f;
}

int32_t wrap_mod(int32_t a, int32_t k) {
    const int32_t r = a % k;
    return r < 0 ? r + k : r;
}

float lattice(int32_t a, int32_t b, uint32_t t) {
    const uint32_t ha = static_cast<uint32_t>(a) * 0x165667b1u;
    const uint32_t hb = static_cast<uint32_t>(b) * 0x27d4eb2fu;
    return hash_unit(static_cast<int32_t>((ha ^ t) ^ hb));
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// One octave: a smooth-stepped bilinear blend of hashed lattice values, k cells per unit, wrapping.
float value_octave(float u, float v, int32_t k, uint32_t t) {
    const float ku = u * static_cast<float>(k), kv = v * static_cast<float>(k);
    const int32_t x = static_cast<int32_t>(std::floor(ku)), y = static_cast<int32_t>(std::floor(kv));
    const float fx = ku - static_cast<float>(x), fy = kv - static_cast<float>(y);
    const int32_t x0 = wrap_mod(x, k), x1 = wrap_mod(x + 1, k), y0 = wrap_mod(y, k), y1 = wrap_mod(y + 1, k);
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    return lerp(lerp(lattice(x0, y0, t), lattice(x1, y0, t), sx), lerp(lattice(x0, y1, t), lattice(x1, y1, t), sx), sy);
}

float wrap_unit(float a) {
    a = std::fmod(a, 1.0f);
    return a < 0.0f ? a + 1.0f : a;
}

float clampf(float a, float lo, float hi) { return std::min(std::max(a, lo), hi); }
uint8_t to_byte(float a) { return static_cast<uint8_t>(clampf(a, 0.0f, 255.0f)); }  // NaN gives 0

struct Texel {
    std::array<float, 3> albedo;
    std::array<float, 4> mask;  // byte values before conversion
    float height;
};

Texel obsidian(float u, float v) {
    const float row_f = std::floor(6.0f * v);
    const int32_t row = static_cast<int32_t>(row_f);
    const float fy = 6.0f * v - row_f;
    const float ey = 6.0f * std::min(fy, 1.0f - fy);
    const float cv = 4.0f * u + ((row & 1) != 0 ? 0.5f : 0.0f);
    const float col_f = std::floor(cv);
    const int32_t col = static_cast<int32_t>(col_f);
    const float fx = cv - col_f;
    const float ex = 4.0f * std::min(fx, 1.0f - fx);
    const float m = std::min(std::max(std::min(ex, ey), 0.0f), 0.22f) / 0.22f;
    const float s = m * m * (3.0f - 2.0f * m);
    const uint32_t hr = (static_cast<uint32_t>(col & 3) * 0x165667b1u) ^
                        (static_cast<uint32_t>(wrap_mod(row, 6)) * 0x27d4eb2fu) ^ 0xed1fb5e5u;
    const float rnd = hash_unit(static_cast<int32_t>(hr));
    const float z1 = bastion_tile_noise(u, v, 8, 211), z2 = bastion_tile_noise(u, v, 24, 307);
    const float h = clampf(0.14f + 0.62f * s + 0.16f * z1 + 0.08f * z2, 0.0f, 1.0f);
    const float t = 24.0f + 20.0f * s + 10.0f * rnd + 12.0f * z1;
    return {{clampf(0.94f * t, 10, 96), clampf(0.97f * t, 10, 98), clampf(1.12f * t, 3, 112)},
            {18.0f, 255.0f * clampf((0.42f + 0.58f * s) * (0.86f + 0.14f * z1), 0, 1), 255.0f * h,
             255.0f * clampf(0.18f + 0.2f * s + 0.1f * z2, 0.1f, 0.55f)},
            h};
}

Texel forged_iron(float u, float v) {
    const float U = 2.0f * u, V = 2.0f * v;
    const float fu = U - std::floor(U), fv = V - std::floor(V);
    const float p = clampf(std::min(std::min(fu, 1.0f - fu), std::min(fv, 1.0f - fv)) / 0.04f, 0, 1);
    const float du = std::min(std::abs(fu - 0.1f), std::abs(fu - 0.9f));
    const float dv = std::min(std::abs(fv - 0.1f), std::abs(fv - 0.9f));
    const float rv = std::pow(1.0f - std::min(std::sqrt(du * du + dv * dv) / 0.048f, 1.0f), 1.6f);
    const float z1 = bastion_tile_noise(2.0f * u, 0.5f * v, 16, 409), z2 = bastion_tile_noise(u, v, 12, 433);
    const float z = 0.65f * z1 + 0.35f * z2;
    const float h = clampf(0.3f + 0.42f * p + 0.14f * z + 0.24f * rv, 0, 1);
    const float t = 34.0f + 24.0f * p + 18.0f * z + 28.0f * rv;
    return {{clampf(0.92f * t, 16, 140), clampf(0.98f * t, 18, 148), clampf(1.12f * t, 20, 168)},
            {255.0f * clampf(0.76f + 0.14f * p + 0.08f * rv, 0.5f, 0.96f), 255.0f * clampf(0.5f + 0.5f * p, 0, 1),
             255.0f * h, 255.0f * clampf(0.44f + 0.22f * z + 0.18f * rv, 0.25f, 0.85f)},
            h};
}

Texel runic_bronze(float u, float v) {
    const float a = 0.5f * std::sin(8.0f * kPi * v) + 0.5f;
    const float b = std::sin(12.0f * kPi * v);
    const float e = std::min(2.0f * std::abs(v - 0.5f), 1.0f);
    const float k = std::min(std::abs(std::cos(12.0f * kPi * u) * b), 1.0f);
    const float z = bastion_tile_noise(u, v, 10, 521);
    const float h = clampf(0.36f + 0.26f * k + 0.22f * a * a + 0.12f * e + 0.06f * z, 0, 1);
    const float l = 0.62f + 0.38f * h;
    return {{clampf(182.0f * l, 42, 232), clampf(132.0f * l, 30, 178), clampf(54.0f * l, 14, 86)},
            {255.0f * clampf(0.82f + 0.12f * k, 0.6f, 0.96f), 255.0f * clampf(0.58f + 0.42f * h, 0, 1), 255.0f * h,
             255.0f * clampf(0.52f + 0.24f * h, 0.35f, 0.88f)},
            h};
}

Texel arcane_crystal(float u, float v) {
    const float f6 = value_octave(u, v, 6, 0x77eb4c3du);
    const float f10 = value_octave(wrap_unit(u + 0.13f), wrap_unit(v + 0.29f), 10, 0x83c3534fu);
    const float w = std::pow(1.0f - std::min(3.6f * std::min(std::abs(f6 - f10), 1.0f), 1.0f), 2.2f);
    const float z = bastion_tile_noise(u, v, 14, 743);
    const float c = 112.0f + 58.0f * z + 42.0f * w;
    const float h = clampf(0.4f + 0.32f * z + 0.28f * w, 0, 1);
    return {{clampf(c, 80, 220), clampf(c, 80, 220), clampf(1.06f * c, 88, 232)},
            {44.0f, 255.0f * clampf(0.72f + 0.28f * w, 0, 1), 255.0f * h, 224.0f},
            h};
}

}  // namespace

float bastion_tile_noise(float u, float v, int32_t c, uint32_t seed) {
    u = wrap_unit(u);
    v = wrap_unit(v);
    c = std::max(c, 1);
    const uint32_t s = seed * 0x55fdc781u;
    float sum = 0.3f * value_octave(u, v, 2 * c, s - 0x4a25c06fu);
    sum += 0.56f * value_octave(u, v, c, s);
    sum += 0.14f * value_octave(u, v, 4 * c, s - 0x3275b24bu);
    return sum;
}

BastionMaterialImages bastion_generate_material(uint32_t slot) {
    BastionMaterialImages out;
    out.albedo = {kSide, kSide, std::vector<uint8_t>(size_t(kSide) * kSide * 4)};
    out.mask = {kSide, kSide, std::vector<uint8_t>(size_t(kSide) * kSide * 4)};
    out.height.resize(size_t(kSide) * kSide);
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            const float u = static_cast<float>(x) / kSide, v = static_cast<float>(y) / kSide;
            const Texel t = slot == 0 ? obsidian(u, v) : slot == 1 ? forged_iron(u, v) : slot == 2 ? runic_bronze(u, v)
                                                                                                   : arcane_crystal(u, v);
            const size_t i = size_t(y) * kSide + x;
            for (int ch = 0; ch < 3; ++ch) out.albedo.pixels[i * 4 + ch] = to_byte(t.albedo[ch]);
            out.albedo.pixels[i * 4 + 3] = 255;
            for (int ch = 0; ch < 4; ++ch) out.mask.pixels[i * 4 + ch] = to_byte(t.mask[ch]);
            out.height[i] = t.height;
        }
    }
    return out;
}

RgbaImage bastion_normal_image(const std::vector<float>& height, float strength) {
    RgbaImage out{kSide, kSide, std::vector<uint8_t>(size_t(kSide) * kSide * 4)};
    if (height.size() < size_t(kSide) * kSide) return out;
    auto h = [&](uint32_t x, uint32_t y) { return height[size_t(y % kSide) * kSide + (x % kSide)]; };
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            const float dx = h(x + 1, y) - h(x + kSide - 1, y);
            const float dy = h(x, y + 1) - h(x, y + kSide - 1);
            const float gx = -strength * dx, gy = strength * dy;
            const float len = std::sqrt(gx * gx + gy * gy + 1.0f);
            uint8_t* p = &out.pixels[(size_t(y) * kSide + x) * 4];
            p[0] = to_byte(255.0f * clampf(0.5f * gx / len + 0.5f, 0, 1));
            p[1] = to_byte(255.0f * clampf(0.5f * gy / len + 0.5f, 0, 1));
            p[2] = to_byte(255.0f * clampf(0.5f / len + 0.5f, 0, 1));
            p[3] = 255;
        }
    }
    return out;
}

RgbaMipChain bastion_build_mip_chain(RgbaImage image) {
    RgbaMipChain chain;
    chain.width = image.width;
    chain.height = image.height;
    chain.levels.push_back(std::move(image));
    while (chain.levels.back().width >= 2 && chain.levels.back().height >= 2) {
        const RgbaImage& src = chain.levels.back();
        RgbaImage next{src.width / 2, src.height / 2, {}};
        next.pixels.resize(size_t(next.width) * next.height * 4);
        for (uint32_t y = 0; y < next.height; ++y)
            for (uint32_t x = 0; x < next.width; ++x)
                for (uint32_t ch = 0; ch < 4; ++ch) {
                    auto at = [&](uint32_t sx, uint32_t sy) { return uint32_t(src.pixels[(size_t(sy) * src.width + sx) * 4 + ch]); };
                    next.pixels[(size_t(y) * next.width + x) * 4 + ch] = static_cast<uint8_t>(
                        (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) >> 2);
                }
        chain.levels.push_back(std::move(next));
    }
    return chain;
}

void bastion_make_material_textures(const gpu::Device& device, const gpu::Queue& queue, TextureCache& cache,
                                    std::string_view albedo_name, std::string_view normal_name,
                                    std::string_view mask_name, RgbaImage albedo, const std::vector<float>& height,
                                    RgbaImage mask, float normal_strength) {
    RgbaImage normal = bastion_normal_image(height, normal_strength);
    struct Item {
        std::string name;
        RgbaImage* image;
        bool srgb;
        TextureKind kind;
    };
    Item items[] = {{normalize_asset_path(albedo_name), &albedo, true, TextureKind::Color},
                    {normalize_asset_path(normal_name), &normal, false, TextureKind::Normal},
                    {normalize_asset_path(mask_name), &mask, false, TextureKind::Mask}};
    for (Item& item : items) {
        const RgbaMipChain chain = bastion_build_mip_chain(std::move(*item.image));
        auto view = create_rgba_mip_texture(device, queue, item.name, item.srgb, chain);
        if (!view) {
            // The material then draws with the fallback texture, as a texture that failed to load.
            log_line("Bastion", error_text(view.error()));
            continue;
        }
        cache.entries.insert_or_assign(TextureKey{item.name, item.kind}, std::move(*view));
    }
}

// ---- meshes -------------------------------------------------------------------------------------

namespace {

// A frame turned by `angle` about y, standing at `radius` along that direction and height y.
glm::mat4 frame_at(float angle, float radius, float y, float tilt = 0.0f) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(radius * std::cos(angle), y, radius * std::sin(angle)));
    m = glm::rotate(m, -angle, glm::vec3(0, 1, 0));
    if (tilt != 0.0f) m = glm::rotate(m, tilt, glm::vec3(0, 0, 1));
    return m;
}
glm::mat4 lift(float y) { return glm::translate(glm::mat4(1.0f), glm::vec3(0, y, 0)); }
// A frame at height y whose Z axis points up, for the rings that run along their frame's Z.
glm::mat4 upright(float y) { return glm::rotate(lift(y), -kPi / 2, glm::vec3(1, 0, 0)); }

using B = BastionMeshBuilder;

constexpr BastionMaterial kStone{0, {}};
constexpr BastionMaterial kIron{1, {}};
constexpr BastionMaterial kBronze{2, {}};
// Each tower's crystals carry its family's tint.
constexpr BastionMaterial kCrystal[5] = {
    {3, {0.62f, 1.0f, 0.5f}}, {3, {0.55f, 0.85f, 1.0f}}, {3, {1.0f, 0.55f, 0.3f}},
    {3, {0.6f, 0.8f, 1.0f}},  {3, {1.0f, 0.82f, 0.4f}},
};

void pedestal(B& b) {
    const float a = kPi / 8;
    bastion_mesh_add_frustum(b, kStone, 0, 0, 0.0f, 0.14f, 1.18f, 1.06f, 8, a, true);
    bastion_mesh_add_frustum(b, kStone, 0, 0, 0.14f, 0.25f, 0.98f, 0.9f, 8, a, false);
    bastion_mesh_add_cylinder(b, kBronze, 0, 0, 0.22f, 0.055f, 0.68f, 0.84f, 8, a);
    bastion_mesh_add_frustum(b, kIron, 0, 0, 0.23f, 0.27f, 0.66f, 0.64f, 8, a, false);
}

void t1_base(B& b, int r) {
    const float q = static_cast<float>(r - 1);
    const float r0 = 0.68f + 0.04f * q, r1 = 0.56f + 0.03f * q, h = 1.18f + 0.2f * q;
    const float a = kPi / 8;
    bastion_mesh_add_frustum(b, kStone, 0, 0, 0.0f, 0.22f, r0 + 0.12f, r0 + 0.04f, 8, a, true);
    bastion_mesh_add_frustum(b, kStone, 0, 0, 0.22f, h, r0, r1, 8, a, false);
    const int buttresses = r < 3 ? 4 : 8;
    for (int i = 0; i < buttresses; ++i) {
        const float ang = kPi / 4 + static_cast<float>(i) * 2.0f * kPi / static_cast<float>(buttresses);
        bastion_mesh_add_box(b, kIron, frame_at(ang, r0 - 0.02f, 0.22f), 0.16f, 0.09f, 0.05f, 0.06f, 0.55f * (h - 0.22f));
    }
    bastion_mesh_add_cylinder(b, kBronze, 0, 0, h - 0.2f, 0.12f, r1 - 0.02f, r1 + 0.06f, 8, a);
    bastion_mesh_add_box(b, kStone, frame_at(0.0f, r1 + 0.02f, h - 0.5f), 0.09f, 0.135f, 0.072f, 0.115f, 0.28f);
    bastion_mesh_add_frustum(b, kIron, 0, 0, h, h + 0.1f, 0.24f, 0.18f, 8, 0.0f, false);
    bastion_mesh_add_cylinder(b, kBronze, 0, 0, h + 0.02f, 0.08f, 0.18f, 0.3f, 8, a);
}

void t2_base(B& b, int r) {
    const float h = 0.9f + 0.18f * static_cast<float>(r - 1);
    bastion_mesh_add_frustum(b, kStone, 0, 0, 0.0f, 0.24f, 0.86f, 0.74f, 6, 0.0f, true);
    bastion_mesh_add_frustum(b, kStone, 0, 0, 0.24f, h, 0.66f, 0.52f, 6, 0.0f, false);
    bastion_mesh_add_cylinder(b, kIron, 0, 0, h - 0.05f, 0.1f, 0.44f, 0.62f, 6, 0.0f);
    bastion_mesh_add_box(b, kIron, lift(h), 0.16f, 0.16f, 0.1f, 0.1f, 0.12f + 0.03f * static_cast<float>(r));
    bastion_mesh_add_sloped_ring(b, kCrystal[1], lift(h + 0.05f), 0.3f, 0.42f + 0.04f * static_cast<float>(r), 6, false);
}

void t3_base(B& b, int r) {
    const float h = 0.8f + 0.16f * static_cast<float>(r - 1);
    const float a = kPi / 6;
    bastion_mesh_add_frustum(b, kStone, 0, 0, 0.0f, 0.34f, 0.92f, 0.84f, 6, a, true);
    bastion_mesh_add_frustum(b, kIron, 0, 0, 0.34f, h, 0.78f, 0.66f, 6, a, false);
    for (int i = 0; i < 6; ++i)
        bastion_mesh_add_box(b, kIron, frame_at(a + static_cast<float>(i) * kPi / 3, 0.74f, 0.34f), 0.12f, 0.08f,
                             0.05f, 0.05f, 0.5f * (h - 0.34f));
    bastion_mesh_add_cylinder(b, kBronze, 0, 0, h - 0.06f, 0.12f, 0.48f, 0.7f, 8, 0.0f);
    for (int i = 0; i < 6; ++i)
        bastion_mesh_add_sloped_ring(b, kCrystal[2], frame_at(a + static_cast<float>(i) * kPi / 3, 0.58f, h + 0.06f),
                                     0.07f, 0.16f, 6, true);
}

void t4_base(B& b, int r) {
    const float h = 1.0f + 0.22f * static_cast<float>(r - 1);
    const float a = kPi / 8;
    bastion_mesh_add_frustum(b, kStone, 0, 0, 0.0f, 0.24f, 0.84f, 0.66f, 8, a, true);
    bastion_mesh_add_frustum(b, kIron, 0, 0, 0.24f, h, 0.36f, 0.24f, 8, a, false);
    bastion_mesh_add_cylinder(b, kBronze, 0, 0, h - 0.04f, 0.075f, 0.22f, 0.34f, 10, 0.0f);
    for (int i = 0; i < 6; ++i)
        bastion_mesh_add_box(b, kBronze, frame_at(static_cast<float>(i) * kPi / 3, 0.5f, 0.24f, -0.25f), 0.07f, 0.05f,
                             0.03f, 0.03f, 0.4f * h);
}

void t5_base(B& b, int r) {
    const float h = 0.85f + 0.2f * static_cast<float>(r - 1);
    const float a = kPi / 4;
    bastion_mesh_add_frustum(b, kStone, 0, 0, 0.0f, 0.3f, 0.98f, 0.88f, 4, a, true);
    bastion_mesh_add_frustum(b, kStone, 0, 0, 0.3f, h, 0.68f, 0.6f, 4, a, false);
    bastion_mesh_add_cylinder(b, kBronze, 0, 0, h - 0.06f, 0.12f, 0.38f, 0.64f, 8, 0.0f);
    bastion_mesh_add_frustum(b, kIron, 0, 0, h + 0.06f, h + 0.2f, 0.34f, 0.3f, 8, 0.0f, false);
    for (int i = 0; i < 4; ++i) {
        const float ang = a + static_cast<float>(i) * kPi / 2;
        const float cx = 0.62f * std::cos(ang), cz = 0.62f * std::sin(ang);
        const float top = h + 0.1f;
        bastion_mesh_add_frustum(b, kStone, cx, cz, 0.12f, top, 0.22f, 0.19f, 6, 0.0f, false);
        bastion_mesh_add_cylinder(b, kBronze, cx, cz, top - 0.04f, 0.08f, 0.14f, 0.23f, 6, 0.0f);
        bastion_mesh_add_frustum(b, kIron, cx, cz, top + 0.04f, top + 0.3f, 0.18f, 0.04f, 6, 0.0f, false);
    }
}

void t1_turret(B& b, int r, int s) {
    const float k = 1.0f + 0.12f * static_cast<float>(r - 1);
    bastion_mesh_add_frustum(b, kBronze, 0, 0, 0.0f, 0.16f, 0.34f * k, 0.3f * k, 8, kPi / 8, true);
    bastion_mesh_add_box(b, kIron, lift(0.16f), 0.22f * k, 0.18f * k, 0.18f * k, 0.14f * k, 0.22f * k);
    bastion_mesh_add_box(b, kBronze, frame_at(0.0f, 0.2f * k, 0.26f * k, kPi / 2), 0.05f * k, 0.05f * k, 0.04f * k,
                         0.04f * k, (0.4f + 0.1f * static_cast<float>(s)) * k);
    // The bow's limbs, bending back from the stock; a second, smaller pair from rank 3 or in variant 1.
    bastion_mesh_add_box_stack(b, kBronze, 0.3f * k, 0.1f * k, 0.32f * k, 0.16f * k, 0.045f * k);
    if (r >= 3 || s == 1) bastion_mesh_add_box_stack(b, kIron, 0.42f * k, 0.04f * k, 0.2f * k, 0.1f * k, 0.03f * k);
    bastion_mesh_add_sloped_ring(b, kCrystal[0], lift(0.16f), 0.12f * k, 0.3f * k, 8, s == 2);
    bastion_mesh_add_sloped_ring(b, kCrystal[0], frame_at(0.0f, 0.62f * k, 0.3f * k, kPi / 2), 0.05f * k, 0.12f * k, 6,
                                 false);
    bastion_mesh_add_sloped_ring(b, kCrystal[0], frame_at(0.0f, 0.66f * k, 0.3f * k, kPi / 2), 0.035f * k, 0.1f * k, 6,
                                 true);
}

void t2_crown(B& b, int r, int s) {
    const float k = 1.0f + 0.12f * static_cast<float>(r - 1);
    const float fs = static_cast<float>(s);
    bastion_mesh_add_cylinder(b, kBronze, 0, 0, 0.14f, 0.08f, 0.26f * k, 0.38f * k, 6, 0.0f);
    bastion_mesh_add_sloped_ring(b, kCrystal[1], lift(0.22f), 0.24f * k, (0.34f + 0.04f * fs) * k, 6, s != 0);
    bastion_mesh_add_sloped_ring(b, kCrystal[1], lift(0.3f + 0.04f * fs), 0.16f * k, (0.48f + 0.05f * fs) * k, 6, s == 2);
    bastion_mesh_add_sloped_ring(b, kCrystal[1], lift(0.4f + 0.05f * fs), 0.09f * k, (0.62f + 0.06f * fs) * k, 5, true);
}

void t3_turret(B& b, int r, int s) {
    const float k = 1.0f + 0.12f * static_cast<float>(r - 1);
    bastion_mesh_add_box(b, kIron, lift(0.0f), 0.3f * k, 0.26f * k, 0.26f * k, 0.22f * k, 0.16f * k);
    bastion_mesh_add_box(b, kIron, lift(0.16f * k), 0.2f * k, 0.18f * k, 0.16f * k, 0.14f * k, 0.14f * k);
    const int barrels = std::clamp(s + 1, 1, 3);
    for (int i = 0; i < barrels; ++i) {
        const float off = (static_cast<float>(i) - 0.5f * static_cast<float>(barrels - 1)) * 0.14f * k;
        glm::mat4 muzzle = glm::translate(glm::mat4(1.0f), glm::vec3(off, 0.3f * k, 0.0f));
        muzzle = glm::rotate(muzzle, -kPi / 3, glm::vec3(1, 0, 0));
        // The rings run along their frame's Z: turn it onto the barrel's axis.
        const glm::mat4 bore = glm::rotate(muzzle, -kPi / 2, glm::vec3(1, 0, 0));
        bastion_mesh_add_ring(b, kIron, bore, 0.0f, 0.08f * k, 0.075f * k, 0.07f * k, 10, true, false);
        bastion_mesh_add_ring(b, kBronze, bore, 0.08f * k, 0.34f * k, 0.06f * k, 0.055f * k, 10, false, true);
        // A sighting fin on the barrel's back, seen from both sides.
        const glm::vec3 p0 = glm::vec3(muzzle * glm::vec4(0.0f, 0.04f * k, 0.06f * k, 1.0f));
        const glm::vec3 p1 = glm::vec3(muzzle * glm::vec4(0.0f, 0.26f * k, 0.06f * k, 1.0f));
        const glm::vec3 p2 = glm::vec3(muzzle * glm::vec4(0.0f, 0.2f * k, 0.12f * k, 1.0f));
        const glm::vec3 side = glm::vec3(muzzle * glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
        bastion_mesh_add_quad(b, kBronze, p0, p1, p2, {0, 0}, {1, 0}, {1, 1}, {1, side});
        bastion_mesh_add_quad(b, kBronze, p0, p2, p1, {0, 0}, {1, 1}, {1, 0}, {1, -side});
    }
    bastion_mesh_add_ring(b, kCrystal[2], upright(0.02f), 0.0f, 0.05f, 0.36f * k, 0.3f * k, 8, false, true);
}

void t4_crown(B& b, int r, int s) {
    const float k = 1.0f + 0.12f * static_cast<float>(r - 1);
    const float fs = static_cast<float>(s);
    bastion_mesh_add_cylinder(b, kBronze, 0, 0, 0.0f, 0.11f, 0.16f * k, 0.3f * k, 10, 0.0f);
    bastion_mesh_add_cylinder(b, kIron, 0, 0, 0.28f, 0.09f, 0.2f * k, 0.26f * k, 10, kPi / 10);
    bastion_mesh_add_sloped_ring(b, kCrystal[3], lift(0.11f), 0.14f * k, 0.3f * k, 10, s == 1);
    bastion_mesh_add_box(b, kBronze, lift(0.11f), 0.06f * k, 0.06f * k, 0.02f * k, 0.02f * k, (0.4f + 0.08f * fs) * k);
    bastion_mesh_add_sloped_ring(b, kCrystal[3], lift(0.5f * k), 0.1f * k, (0.26f + 0.05f * fs) * k, 5, s == 2);
}

void t5_hammer(B& b, int r, int s) {
    const float k = 1.0f + 0.12f * static_cast<float>(r - 1);
    bastion_mesh_add_frustum(b, kIron, 0, 0, 0.0f, 0.12f, 0.3f * k, 0.26f * k, 8, kPi / 8, true);
    bastion_mesh_add_box(b, kIron, frame_at(0.0f, 0.0f, 0.12f, -0.3f * static_cast<float>(s)), 0.16f * k, 0.1f * k,
                         0.24f * k, 0.12f * k, 0.3f * k);
    bastion_mesh_add_cylinder(b, kBronze, 0, 0, 0.12f, 0.06f, 0.18f * k, 0.28f * k, 8, 0.0f);
    bastion_mesh_add_frustum(b, kBronze, 0, 0, 0.42f * k, 0.7f * k, 0.05f, 0.03f, 6, 0.0f, false);
    bastion_mesh_add_sloped_ring(b, kCrystal[4], lift(0.18f), 0.16f * k, 0.26f * k, 8, s == 1);
}

struct TowerNames {
    const char* base_name;
    const char* base_path;
    const char* top_name;
    const char* top_path;
    void (*base)(B&, int);
    void (*top)(B&, int, int);
};
constexpr TowerNames kTowers[] = {
    {"BastionSentinelBaseR", "t1_base_r", "BastionSentinelTurretR", "t1_turret_r", t1_base, t1_turret},
    {"BastionFrostBaseR", "t2_base_r", "BastionFrostCrownR", "t2_crown_r", t2_base, t2_crown},
    {"BastionMortarBaseR", "t3_base_r", "BastionMortarTurretR", "t3_turret_r", t3_base, t3_turret},
    {"BastionPylonBaseR", "t4_base_r", "BastionPylonCrownR", "t4_crown_r", t4_base, t4_crown},
    {"BastionCitadelBaseR", "t5_base_r", "BastionCitadelHammerR", "t5_hammer_r", t5_base, t5_hammer},
};

BastionMesh finish(B& b, const std::string& name, const std::string& path) {
    return {normalize_asset_path(path), bastion_mesh_finish(std::move(b), name)};
}

}  // namespace

std::vector<BastionMesh> bastion_build_meshes() {
    std::vector<BastionMesh> out;
    out.reserve(kBastionMeshCount);
    {
        B b;
        pedestal(b);
        out.push_back(finish(b, "BastionPedestalPlinth", "__bastion/pedestal_plinth.oxmesh"));
    }
    for (int r = 1; r <= 4; ++r) {
        for (const TowerNames& t : kTowers) {
            B b;
            t.base(b, r);
            out.push_back(finish(b, fmt::format("{}{}", t.base_name, r), fmt::format("__bastion/{}{}.oxmesh", t.base_path, r)));
        }
        for (int s = 0; s <= 2; ++s)
            for (const TowerNames& t : kTowers) {
                B b;
                t.top(b, r, s);
                out.push_back(finish(b, fmt::format("{}{}S{}", t.top_name, r, s),
                                     fmt::format("__bastion/{}{}_s{}.oxmesh", t.top_path, r, s)));
            }
    }
    return out;
}

void build_bastion_assets(const gpu::Device& device, const gpu::Queue& queue, const EnginePipelines& pipelines,
                          const PackSet& packs, TextureCache& texture_cache, MeshRegistry& mesh_registry,
                          MeshIdList& meshes_by_id, const SharedTextureView& fallback_white,
                          const SharedTextureView& fallback_normal, const SharedTextureView& fallback_mask) {
    for (uint32_t slot = 0; slot < kBastionMaterialSlots; ++slot) {
        BastionMaterialImages images = bastion_generate_material(slot);
        const BastionMaterialNames& names = kBastionMaterials[slot];
        bastion_make_material_textures(device, queue, texture_cache, names.albedo, names.normal, names.mask,
                                       std::move(images.albedo), images.height, std::move(images.mask),
                                       kBastionNormalStrength[slot]);
    }
    for (BastionMesh& m : bastion_build_meshes()) {
        GpuMesh gpu_mesh = upload_gpu_mesh(device, queue, pipelines, packs, texture_cache, m.path, m.mesh, false,
                                                 fallback_white, fallback_normal, fallback_mask);
        register_gpu_mesh(mesh_registry, meshes_by_id, std::move(m.path), std::move(gpu_mesh));
    }
}

}  // namespace zo

#include "zo_vfx/vfx_terrain_primitives.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_prim_common.h"

namespace zo {

using vfxp::push_vertex;

namespace {

const glm::vec3 kTerrainUp(0.0f, 1.0f, 0.0f);

// Grid coordinate c of an n-wide grid across [centre - a, centre + a].
float terrain_grid_offset(uint32_t c, uint32_t n, float a) {
    return (2.0f * static_cast<float>(c) / static_cast<float>(n - 1) - 1.0f) * a;
}

// A flat n x n patch at ground + lift with u = c/(n-1), v = r/(n-1).
void terrain_flat_patch(VfxLayer& layer, const OxMap& map, float cx, float cz, float a, uint32_t n, float lift,
                        uint32_t sub_mode, float phase, float third, float style_id, const glm::vec4& colour) {
    OxHeightSampler heights{map};
    const uint32_t base = vfxp::layer_base(layer);
    const float div = static_cast<float>(n - 1);
    for (uint32_t r = 0; r < n; ++r) {
        const float z = cz + terrain_grid_offset(r, n, a);
        for (uint32_t c = 0; c < n; ++c) {
            const float x = cx + terrain_grid_offset(c, n, a);
            push_vertex(layer, {x, ox_map_height_sampled(heights, x, z) + lift, z}, sub_mode, kTerrainUp, phase,
                        static_cast<float>(c) / div, static_cast<float>(r) / div, third, style_id, colour);
        }
    }
    vfx_layer_push_grid_indices(layer, base, n, n);
}

}  // namespace

void push_terrain_sacred_seal(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float half_size, float angle,
                              uint32_t style_id, float phase, const glm::vec4& colour) {
    if (!vfxp::layer_within(layer, 130631, 390816)) return;
    const float s = std::sin(angle);
    const float k = std::cos(angle);
    const uint32_t base = vfxp::layer_base(layer);
    // The grid's columns share x and its rows z: the ground under all of it read in one grid query.
    std::array<float, 21> xs, zs;
    for (uint32_t c = 0; c < 21; ++c) {
        xs[c] = centre.x + terrain_grid_offset(c, 21, half_size);
        zs[c] = centre.z + terrain_grid_offset(c, 21, half_size);
    }
    std::array<float, 21 * 21> ground;
    ox_map_heights_on_grid(map, xs, zs, ground.data());
    for (uint32_t r = 0; r < 21; ++r) {
        const float z = zs[r];
        const float dv = static_cast<float>(r) / 20.0f - 0.5f;
        for (uint32_t c = 0; c < 21; ++c) {
            const float x = xs[c];
            const float du = static_cast<float>(c) / 20.0f - 0.5f;
            // This sign convention is shared with the seal's light streams; keep both in step.
            const float u = 0.5f + du * k - dv * s;
            const float v = 0.5f + du * s + dv * k;
            push_vertex(layer, {x, ground[r * 21 + c] + 0.026f, z}, 1, kTerrainUp, phase, u, v, 0.052f,
                        static_cast<float>(style_id), colour);
        }
    }
    vfx_layer_push_grid_indices(layer, base, 21, 21);
}

void push_terrain_frost_sheet(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float half_size, float phase,
                              const glm::vec4& colour) {
    if (!vfxp::layer_within(layer, 130631, 390816)) return;
    terrain_flat_patch(layer, map, centre.x, centre.z, half_size, 21, 0.028f, 16, phase, half_size, 1.0f, colour);
}

void push_terrain_acid_pool(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float half_size, float phase,
                            const glm::vec4& colour) {
    if (!vfxp::layer_within(layer, 130543, 390312)) return;
    terrain_flat_patch(layer, map, centre.x, centre.z, half_size, 23, 0.03f, 16, phase, half_size, 2.0f, colour);
}

void push_terrain_scorched_crater(VfxLayer& veil, VfxLayer& add, const OxMap& map, float cx, float cz, float half_size,
                                  float style_id, float phase, const glm::vec4& veil_colour,
                                  const glm::vec4& add_colour) {
    OxHeightSampler heights{map};
    const glm::vec4 add_used = add_colour.a > 0.005f ? add_colour : veil_colour * glm::vec4(1.18f, 1.35f, 1.18f, 1.0f);
    const bool draw_veil = veil_colour.a > 0.005f && vfxp::layer_within(veil, 130711, 391272);
    const bool draw_add = add_used.a > 0.005f && vfxp::layer_within(add, 130711, 391272);
    if (!draw_veil && !draw_add) return;
    const uint32_t veil_base = vfxp::layer_base(veil);
    const uint32_t add_base = vfxp::layer_base(add);
    // The rim divisor floors at 0.1 so a crater of half size 0 collapses to its centre.
    const float rim_div = std::max(half_size, 0.1f);
    for (uint32_t r = 0; r < 19; ++r) {
        const float dz = terrain_grid_offset(r, 19, half_size);
        for (uint32_t c = 0; c < 19; ++c) {
            const float dx = terrain_grid_offset(c, 19, half_size);
            const float rho = std::sqrt(dx * dx + dz * dz) / rim_div;
            const float t = (std::min(rho, 1.2f) - 0.78f) * 4.8f;
            const float ground = ox_map_height_sampled(heights, cx + dx, cz + dz) + 0.09f * std::exp(-t * t);
            const float u = static_cast<float>(c) / 18.0f;
            const float v = static_cast<float>(r) / 18.0f;
            if (draw_veil)
                push_vertex(veil, {cx + dx, ground + 0.028f, cz + dz}, 21, kTerrainUp, phase, u, v, 0.0f, style_id,
                            veil_colour);
            if (draw_add)
                push_vertex(add, {cx + dx, ground + 0.044f, cz + dz}, 21, kTerrainUp, phase, u, v, 0.0f, style_id,
                            add_used);
        }
    }
    if (draw_veil) vfx_layer_push_grid_indices(veil, veil_base, 19, 19);
    if (draw_add) vfx_layer_push_grid_indices(add, add_base, 19, 19);
}

void push_terrain_magma_extrusion(VfxLayer& layer, const OxMap& map, float cx, float cz, float half_size, float height,
                                  float style_id, float phase, const glm::vec4& colour) {
    if (!vfxp::layer_within(layer, 127922, 376752)) return;
    for (uint32_t s = 1; s <= 14; ++s) {
        const float f = std::pow(static_cast<float>(s) / 14.0f, 1.18f);
        terrain_flat_patch(layer, map, cx, cz, half_size, 15, f * height + 0.038f, 21, phase, f, style_id, colour);
    }
}

void push_terrain_fire_crown(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float radius, float height,
                             float angle_offset, float phase, const glm::vec4& colour) {
    OxHeightSampler heights{map};
    if (!vfxp::layer_within(layer, 130533, 390336)) return;
    const uint32_t base = vfxp::layer_base(layer);
    // The columns' angles are the same on every row: their sines worked out once.
    std::array<float, 49> cts, sts;
    for (uint32_t k = 0; k <= 48; ++k) {
        // Column 48 repeats column 0's angle (k % 48) so the ring closes exactly, with u = 1.
        const float theta = vfxp::kTau * static_cast<float>(k % 48) / 48.0f + angle_offset;
        cts[k] = std::cos(theta);
        sts[k] = std::sin(theta);
    }
    std::array<float, 49> xs, zs, ground;
    for (uint32_t r = 0; r <= 10; ++r) {
        const float w = static_cast<float>(r) / 10.0f;
        const float rho = radius * (1.0f + 0.045f * w);
        for (uint32_t k = 0; k <= 48; ++k) {
            xs[k] = centre.x + rho * cts[k];
            zs[k] = centre.z + rho * sts[k];
        }
        ox_map_heights_sampled(heights, xs, zs, ground.data());
        for (uint32_t k = 0; k <= 48; ++k)
            push_vertex(layer, {xs[k], ground[k] + 0.022f + height * w, zs[k]}, 8, {cts[k], 0.0f, sts[k]}, phase,
                        static_cast<float>(k) / 48.0f, w, 0.0f, 1.0f, colour);
    }
    vfx_layer_push_grid_indices(layer, base, 49, 11);
}

void push_terrain_curling_wave(VfxLayer& veil, VfxLayer& add, const OxMap& map, float front_x, float front_z,
                               float dir_x, float dir_z, float length, float half_width, float crest_height, float time,
                               bool is_viper, float phase, float alpha) {
    OxHeightSampler heights{map};
    if (!vfxp::layer_within(veil, 130852, 392076) || !vfxp::layer_within(add, 130852, 392076)) return;
    constexpr uint32_t kStations = 20;
    constexpr uint32_t kAcross = 11;
    auto unit2 = [](float x, float z, glm::vec2 fallback) {
        const float inv = 1.0f / std::sqrt(x * x + z * z);
        if (!(std::isfinite(inv) && inv > 0.0f)) return fallback;
        return glm::vec2(x * inv, z * inv);
    };
    const glm::vec2 d = unit2(dir_x, dir_z, {0.0f, 1.0f});
    const glm::vec2 p = unit2(-d.y, d.x, {1.0f, 0.0f});
    const glm::vec2 front(front_x, front_z);

    std::array<glm::vec3, kStations * kAcross> P{};
    for (uint32_t i = 0; i < kStations; ++i) {
        const float t = static_cast<float>(i) / 19.0f;
        float sway_amp, sway_angle, Y, height_factor, curl;
        if (is_viper) {
            sway_amp = 0.2f * (1.0f - 0.45f * std::abs(t - 0.52f));
            sway_angle = 9.6f * t - 15.0f * time + 1.7f * phase;
            Y = std::sin(13.5f * t - 15.5f * time + 2.1f * phase);
            height_factor = 0.66f + 0.34f * Y;
            curl = 0.145f * std::clamp(std::cos(sway_angle), -1.0f, 1.0f);
        } else {
            sway_amp = 0.055f;
            sway_angle = 4.4f * t - 9.0f * time + phase;
            Y = std::sin(11.0f * t - 13.0f * time + 1.5f * phase);
            height_factor = 0.62f + 0.38f * Y;
            curl = 0.165f * (0.85f * std::sin(4.8f * t - 8.5f * time + phase) + 0.28f);
        }
        const float back = (1.0f - t) * length - 0.22f;
        const glm::vec2 spine = front - d * back + p * (sway_amp * std::sin(sway_angle));
        const float fall = std::pow(std::max(t - 0.78f, 0.0f) / 0.22f, 1.65f);
        const float H = std::pow(t, 0.58f) * crest_height * std::clamp(1.0f - fall, 0.0f, 1.0f) * height_factor;
        const float W = (0.36f + 0.64f * std::pow(std::sin(0.9f * vfxp::kPi * t), 0.52f)) * half_width;
        const float q = 0.35f + 0.65f * t;
        for (uint32_t j = 0; j < kAcross; ++j) {
            const float m = 2.0f * static_cast<float>(j) / 10.0f - 1.0f;
            const float b = std::max(1.0f - (m / 0.64f) * (m / 0.64f), 0.0f);
            const float n = std::pow(b, 1.45f);
            const float side = m * W + curl * n * q;
            const float fwd = 0.28f * crest_height * t * n - 0.58f * q * m * m;
            const float am = std::abs(m);
            const float dip = am < 0.16f ? 0.04f * (1.0f - am / 0.16f) : 0.0f;
            const float lip = (am - 0.64f) * 5.8f;
            const float V = H * std::max(std::pow(b, 1.22f) + 0.25f * std::exp(-lip * lip) - dip, 0.0f);
            const glm::vec2 xz = spine + p * side + d * fwd;
            P[i * kAcross + j] = {xz.x, ox_map_height_sampled(heights, xz.x, xz.y) + 0.024f + V, xz.y};
        }
    }

    const uint32_t veil_base = vfxp::layer_base(veil);
    const uint32_t add_base = vfxp::layer_base(add);
    const float style = is_viper ? 1.0f : 0.0f;
    const glm::vec4 veil_colour(1.0f, 1.0f, 1.0f, 0.96f * alpha);
    const glm::vec4 add_colour(1.0f, 1.0f, 1.0f, 0.9f * alpha);
    for (uint32_t i = 0; i < kStations; ++i) {
        for (uint32_t j = 0; j < kAcross; ++j) {
            const glm::vec3 A = P[i * kAcross + std::min(j + 1, 10u)] - P[i * kAcross + (j == 0 ? 0 : j - 1)];
            const glm::vec3 B = P[std::min(i + 1, 19u) * kAcross + j] - P[(i == 0 ? 0 : i - 1) * kAcross + j];
            glm::vec3 normal = vfxp::normalize_or(glm::cross(A, B), kTerrainUp);
            if (normal.y < 0.0f) normal = -normal;
            const glm::vec3& pos = P[i * kAcross + j];
            const float u = static_cast<float>(i) / 19.0f;
            const float v = static_cast<float>(j) / 10.0f;
            push_vertex(veil, pos, 19, normal, phase, u, v, 0.026f, style, veil_colour);
            push_vertex(add, pos, 19, normal, phase, u, v, 0.028f, style, add_colour);
        }
    }
    vfx_layer_push_grid_indices(veil, veil_base, kAcross, kStations);
    vfx_layer_push_grid_indices(add, add_base, kAcross, kStations);
}

}  // namespace zo

#include "zo_vfx/vfx_terrain_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_prim_common.h"
#include "zo_vfx/vfx_rocks_ice.h"
#include "zo_vfx/vfx_shape_grid.h"

namespace zo {

using vfxp::kPi;
using vfxp::kTau;
using vfxp::shape_vertex;

namespace {

const glm::vec3 kShapeUp(0.0f, 1.0f, 0.0f);

// Ground point at horizontal (x, z) lifted by `lift`.
glm::vec3 on_ground(OxHeightSampler& heights, float x, float z, float lift) {
    return {x, ox_map_height_sampled(heights, x, z) + lift, z};
}

// The ground under every column of a ring of radius `rho` (cos/sin per column): stacked rings
// whose columns stand on the same ground points sample each point once, not once a row.
template <uint32_t Cols>
std::array<glm::vec3, Cols> ring_ground(OxHeightSampler& heights, const glm::vec3& centre, float rho,
                                        const vfxp::RingColumns<Cols>& cols) {
    std::array<float, Cols> xs, zs, ys;
    for (uint32_t c = 0; c < Cols; ++c) {
        xs[c] = centre.x + rho * cols.cos[c];
        zs[c] = centre.z + rho * cols.sin[c];
    }
    ox_map_heights_sampled(heights, xs, zs, ys.data());
    std::array<glm::vec3, Cols> out;
    for (uint32_t c = 0; c < Cols; ++c) out[c] = {xs[c], ys[c], zs[c]};
    return out;
}

// The squares' grids have at most this many vertices a side.
constexpr uint32_t kGroundSquareMaxSide = 39;

// The x (and z) of the n points across a square of side 2e about `centre` (column s = c/(n-1)),
// and the ground under the n x n grid they span (row t, column s as the grid writes them), read
// at once: the grid's columns share x and its rows share z.
struct SquareGround {
    std::array<float, kGroundSquareMaxSide> xs, zs;
    std::array<float, kGroundSquareMaxSide * kGroundSquareMaxSide> heights;
};

void read_square_ground(SquareGround& g, const OxMap& map, const glm::vec3& centre, float e, uint32_t n) {
    const float span = static_cast<float>(n - 1);
    for (uint32_t k = 0; k < n; ++k) {
        const float f = static_cast<float>(k) / span;
        g.xs[k] = centre.x + (2.0f * f - 1.0f) * e;
        g.zs[k] = centre.z + (2.0f * f - 1.0f) * e;
    }
    ox_map_heights_on_grid(map, std::span<const float>(g.xs.data(), n), std::span<const float>(g.zs.data(), n),
                           g.heights.data());
}

// The ground under an n x n square grid of side 2e, sampled once for every slice stacked on it.
template <uint32_t N>
std::array<glm::vec3, N * N> square_ground(const OxMap& map, const glm::vec3& centre, float e) {
    static_assert(N >= 2 && N <= kGroundSquareMaxSide);
    SquareGround g;
    read_square_ground(g, map, centre, e, N);
    std::array<glm::vec3, N * N> out;
    for (uint32_t r = 0; r < N; ++r)
        for (uint32_t c = 0; c < N; ++c) out[r * N + c] = {g.xs[c], g.heights[r * N + c], g.zs[r]};
    return out;
}

// A ground point sampled earlier, lifted by `lift` (the same sum a direct sample makes).
glm::vec3 lifted(const glm::vec3& ground, float lift) { return {ground.x, ground.y + lift, ground.z}; }

// A flat square grid of side 2e on the ground; u grows with x, v with z.
void ground_square(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float e, uint32_t n, float lift,
                   uint32_t sub_mode, float third, float style, float phase, const glm::vec4& colour) {
    if (n < 2 || n > kGroundSquareMaxSide) {
        OxHeightSampler heights{map};
        vfxp::push_shape_grid(layer, n, n, [&](uint32_t, uint32_t, float t, float s) {
            const glm::vec3 p =
                on_ground(heights, centre.x + (2.0f * s - 1.0f) * e, centre.z + (2.0f * t - 1.0f) * e, lift);
            return shape_vertex(p, sub_mode, kShapeUp, phase, s, t, third, style, colour);
        });
        return;
    }
    SquareGround g;
    read_square_ground(g, map, centre, e, n);
    vfxp::push_shape_grid(layer, n, n, [&](uint32_t r, uint32_t c, float t, float s) {
        const glm::vec3 p(g.xs[c], g.heights[size_t(r) * n + c] + lift, g.zs[r]);
        return shape_vertex(p, sub_mode, kShapeUp, phase, s, t, third, style, colour);
    });
}

// Fraction f of slice j out of `slices`: slices crowd toward the ground.
float slice_fraction(uint32_t j, uint32_t slices) {
    return std::pow(static_cast<float>(j) / static_cast<float>(slices), 1.22f);
}

}  // namespace

void push_terrain_god_ray_shaft(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float r0, float r1, float h,
                                float a0, float progress, float phase, const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, kGodRayShaftVertices, kGodRayShaftIndices)) return;
    OxHeightSampler heights{map};
    // The normal leans with the flank; a flat shaft still gets a bounded lean.
    const float lean = std::clamp((r0 - r1) / std::max(h, 0.25f), -0.35f, 0.35f);
    const auto cols = vfxp::ring_columns<45>(a0);
    vfxp::push_shape_grid(layer, 9, 45, [&](uint32_t, uint32_t c, float t, float s) {
        const float rho = r0 + (r1 - r0) * t;
        const float cs = cols.cos[c], sn = cols.sin[c];
        const glm::vec3 p = on_ground(heights, centre.x + rho * cs, centre.z + rho * sn, 0.02f + h * t);
        const glm::vec3 n = vfxp::normalize_or(glm::vec3(cs, std::isfinite(lean) ? lean : 0.0f, sn), kShapeUp);
        return shape_vertex(p, 5, n, phase, s, t, progress, 7.0f, colour);
    });
}

void push_terrain_heal_sanctuary(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float half_size,
                                 float phase, const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, kHealSanctuaryVertices, kHealSanctuaryIndices)) return;
    ground_square(layer, map, centre, half_size, 39, 0.028f, 6, 0.048f, 5.0f, phase, colour);
}

void push_terrain_contrast_bed(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float half_size, float style,
                               float phase, const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, kContrastBedVertices, kContrastBedIndices)) return;
    ground_square(layer, map, centre, half_size, 21, 0.02f, 9, 0.044f, style, phase, colour);
}

void push_terrain_wind_tornado(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float r0, float r1,
                               float bulge, float h, float a0, float style, float phase, const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, kWindTornadoVertices, kWindTornadoIndices)) return;
    OxHeightSampler heights{map};
    // The radius depends on the row only: worked out once a row, not once a vertex.
    std::array<float, 17> row_rho{};
    for (uint32_t r = 0; r < 17; ++r) {
        const float t = static_cast<float>(r) / 16.0f;
        row_rho[r] = r0 + (r1 - r0) * std::pow(t, 0.88f) + bulge * std::sin(kPi * t);
    }
    // A row's ground points are worked out, and the ground under them read in one query, as the row
    // starts.
    std::array<float, 45> xs, zs, cs, sn, ground;
    vfxp::push_shape_grid(layer, 17, 45, [&](uint32_t r, uint32_t c, float t, float s) {
        if (c == 0) {
            const float rho = row_rho[r];
            for (uint32_t k = 0; k < 45; ++k) {
                const float sk = static_cast<float>(k) / 44.0f;  // the s the grid passes for column k
                const float phi = kTau * vfxp::ring_angle_param(k, 45, sk) + a0 + 1.15f * t;  // the funnel twists as it rises
                cs[k] = std::cos(phi);
                sn[k] = std::sin(phi);
                xs[k] = centre.x + rho * cs[k];
                zs[k] = centre.z + rho * sn[k];
            }
            ox_map_heights_sampled(heights, xs, zs, ground.data());
        }
        const glm::vec3 p(xs[c], ground[c] + (0.025f + h * t), zs[c]);
        return shape_vertex(p, 7, {cs[c], 0.0f, sn[c]}, phase, s, t, 0.0f, style, colour);
    });
}

void push_terrain_hellfire_star(VfxLayer& veil, VfxLayer& add, const OxMap& map, const glm::vec3& centre, float radius,
                                float h, float rotation, float phase, const glm::vec4& veil_colour,
                                const glm::vec4& add_colour) {
    const glm::vec2 c(centre.x, centre.z);
    auto at = [&](float angle, float distance) { return c + distance * glm::vec2(std::cos(angle), std::sin(angle)); };
    std::array<glm::vec2, 8> tips{}, notches{};
    for (int k = 0; k < 8; ++k) {
        tips[k] = at(static_cast<float>(k) * kPi / 4.0f - rotation, 0.9f * radius);
        notches[k] = at(kPi / 8.0f + static_cast<float>(k) * kPi / 4.0f - rotation, 0.44f * radius);
    }
    for (int k = 0; k < 8; ++k) {
        const glm::vec2 tip = tips[k], notch = notches[k], next = tips[(k + 1) % 8];
        const glm::vec2 d = tip - c;
        const float len = std::sqrt(glm::dot(d, d));
        const float inv = 1.0f / len;
        const glm::vec2 spoke = (std::isfinite(inv) && inv > 0.0f) ? c + 0.14f * radius * d * inv : c;
        push_3d_hellfire_ray_curtain(veil, veil_colour, &add, add_colour, map, phase, tip.x, tip.y, notch.x, notch.y, h,
                                     1.28f, 0.0f);
        push_3d_hellfire_ray_curtain(veil, veil_colour, &add, add_colour, map, phase, notch.x, notch.y, next.x, next.y,
                                     h, 1.28f, 0.0f);
        push_3d_hellfire_ray_curtain(veil, veil_colour, &add, add_colour, map, phase, spoke.x, spoke.y, tip.x, tip.y,
                                     1.1f * h, 1.34f, 1.0f);
    }
    if (!vfx_layer_has_room(veil, kStarRingVertices, kStarRingIndices)) return;
    OxHeightSampler heights{map};
    const bool with_add = add_colour.a > 0.004f && vfx_layer_has_room(add, kStarRingVertices, kStarRingIndices);
    const float rho = 0.41f * radius;
    const auto first = static_cast<uint32_t>(veil.vertices.size());
    const auto cols = vfxp::ring_columns<49>(0.0f);
    const auto ground = ring_ground(heights, glm::vec3(c.x, 0.0f, c.y), rho, cols);
    vfxp::push_shape_grid(veil, 8, 49, [&](uint32_t, uint32_t col, float t, float s) {
        const float cs = cols.cos[col], sn = cols.sin[col];
        const glm::vec3 p = lifted(ground[col], 0.024f + 0.76f * h * t);
        return shape_vertex(p, 29, {cs, 0.0f, sn}, phase, s, t, 0.92f, 3.0f, veil_colour);
    });
    if (with_add) vfxp::copy_shape_grid(add, veil, first, 8, 49, [&](VfxVertex& v) { v.color_primary = add_colour; });
}

void push_terrain_aura_curtain(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float radius, float h,
                               float a0, float style, float phase, const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, kAuraCurtainVertices, kAuraCurtainIndices)) return;
    OxHeightSampler heights{map};
    const auto cols = vfxp::ring_columns<45>(a0);
    const auto ground = ring_ground(heights, centre, radius, cols);
    vfxp::push_shape_grid(layer, 11, 45, [&](uint32_t, uint32_t c, float t, float s) {
        const float cs = cols.cos[c], sn = cols.sin[c];
        const glm::vec3 p = lifted(ground[c], 0.024f + h * t);
        return shape_vertex(p, 2, {cs, 0.0f, sn}, phase, s, t, 0.0f, style, colour);
    });
}

void push_terrain_seal_light_extrusion(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float half_size,
                                       float h, float texture_rotation, uint32_t texture_layer, float phase,
                                       const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, kSealExtrusionVertices, kSealExtrusionIndices)) return;
    OxHeightSampler heights{map};
    const float e = half_size;
    const float cr = std::cos(texture_rotation), sr = std::sin(texture_rotation);
    const float style = static_cast<float>(texture_layer);
    // The seal texture turned about its middle, so every piece samples the same painted lines.
    auto seal_uv = [&](float a, float b) { return glm::vec2(0.5f + a * cr - b * sr, 0.5f + a * sr + b * cr); };
    const auto ground = square_ground<13>(map, centre, e);
    for (uint32_t j = 1; j <= 22; ++j) {
        const float f = slice_fraction(j, 22);
        vfxp::push_shape_grid(layer, 13, 13, [&](uint32_t r, uint32_t c, float t, float s) {
            const glm::vec3 p = lifted(ground[r * 13 + c], 0.024f + f * h);
            const glm::vec2 uv = seal_uv(s - 0.5f, t - 0.5f);
            return shape_vertex(p, 13, kShapeUp, phase, uv.x, uv.y, f, style, colour);
        });
    }
    const float inv_span = 1.0f / (2.0f * e);
    for (uint32_t plane = 0; plane < 6; ++plane) {
        const float psi = static_cast<float>(plane) * kPi / 6.0f;
        const float cp = std::cos(psi), sp = std::sin(psi);
        std::array<float, 15> plane_ground{};
        for (uint32_t c = 0; c < 15; ++c) {
            const float w = 2.0f * (static_cast<float>(c) / 14.0f) - 1.0f;
            plane_ground[c] = ox_map_height_sampled(heights, centre.x + cp * w * e, centre.z + sp * w * e);
        }
        vfxp::push_shape_grid(layer, 6, 15, [&](uint32_t, uint32_t c, float t, float s) {
            const float w = 2.0f * s - 1.0f;
            const float dx = cp * w * e, dz = sp * w * e;
            const glm::vec3 p(centre.x + dx, plane_ground[c] + (0.022f + h * t), centre.z + dz);
            const glm::vec2 uv = seal_uv(dx * inv_span, dz * inv_span);
            return shape_vertex(p, 13, {-sp, 0.0f, cp}, phase, uv.x, uv.y, t, style, colour);
        });
    }
}

void push_terrain_heal_light_extrusion(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float half_size,
                                       float h, float phase, const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, kHealExtrusionVertices, kHealExtrusionIndices)) return;
    OxHeightSampler heights{map};
    const float e = half_size;
    const auto ground = square_ground<19>(map, centre, e);
    for (uint32_t j = 1; j <= 12; ++j) {
        const float f = slice_fraction(j, 12);
        vfxp::push_shape_grid(layer, 19, 19, [&](uint32_t r, uint32_t c, float t, float s) {
            const glm::vec3 p = lifted(ground[r * 19 + c], f * h + 0.032f);
            return shape_vertex(p, 14, kShapeUp, phase, s, t, f, 5.0f, colour);
        });
    }
    constexpr std::array<float, 6> kWallRadii = {0.648f, 0.702f, 0.73f, 0.752f, 0.78f, 0.832f};
    const auto cols = vfxp::ring_columns<65>(0.0f);
    for (const float m : kWallRadii) {
        const float rho = m * e;
        const auto ground = ring_ground(heights, centre, rho, cols);
        vfxp::push_shape_grid(layer, 7, 65, [&](uint32_t, uint32_t c, float t, float) {
            const float cs = cols.cos[c], sn = cols.sin[c];
            const glm::vec3 p = lifted(ground[c], 0.028f + h * t);
            // The ground square's own coordinates under the wall: 0.5 + 0.5 m cos, without dividing by e.
            return shape_vertex(p, 14, {cs, 0.0f, sn}, phase, 0.5f + 0.5f * m * cs, 0.5f + 0.5f * m * sn, t, 5.0f,
                                colour);
        });
    }
}

void push_terrain_seal_light_streams(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float seal_radius,
                                     float stream_height, float spin, uint32_t texture_layer, float animation_phase,
                                     const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, kSealStreamsVertices, kSealStreamsIndices)) return;
    const float g = ox_map_height_at(map, centre.x, centre.z) + 0.02f;
    const float a = std::max(seal_radius, 0.4f), b = std::max(stream_height, 0.35f);
    const float rim = a + 1.65f * b;
    const float y = g + b;
    const glm::vec3 ground_centre(centre.x, g, centre.z);  // the shader marches from here
    const glm::vec4 params(a, b, animation_phase, static_cast<float>(texture_layer));
    const auto base = static_cast<uint32_t>(layer.vertices.size());
    auto push = [&](float x, float z) {
        layer.vertices.push_back(VfxVertex{{x, y, z}, 30, glm::vec4(ground_centre, spin), params, colour});
    };
    push(centre.x, centre.z);
    for (uint32_t k = 0; k < 32; ++k) {
        const float angle = static_cast<float>(k) * kPi / 16.0f;
        push(centre.x + rim * std::cos(angle), centre.z + rim * std::sin(angle));
    }
    for (uint32_t j = 1; j <= 32; ++j) layer.indices.insert(layer.indices.end(), {base, base + j, base + 1 + (j % 32)});
}

}  // namespace zo

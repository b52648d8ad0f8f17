#include "zo_vfx/vfx_rocks_ice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_fire_emitters.h"
#include "zo_vfx/vfx_prim_common.h"
#include "zo_vfx/vfx_terrain_primitives.h"

namespace zo {

using vfxp::kPi;
using vfxp::kTau;
using vfxp::normalize_or;
using vfxp::push_vertex;

namespace {

const glm::vec3 kRockUp(0.0f, 1.0f, 0.0f);

// Flat facet normal turned away from `inside`.
glm::vec3 rock_facet_normal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& inside) {
    glm::vec3 n = normalize_or(glm::cross(b - a, c - a), kRockUp);
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) n = -n;
    return n;
}

struct RockCorner {
    glm::vec3 pos;
    float u;
    float v;
};

// Three own vertices sharing one outward flat normal.
void rock_push_facet_vertices(VfxLayer& layer, const RockCorner& a, const RockCorner& b, const RockCorner& c,
                              const glm::vec3& inside, uint32_t sub_mode, float phase, float third, float style_id,
                              const glm::vec4& colour) {
    const glm::vec3 n = rock_facet_normal(a.pos, b.pos, c.pos, inside);
    for (const RockCorner* k : {&a, &b, &c}) push_vertex(layer, k->pos, sub_mode, n, phase, k->u, k->v, third, style_id, colour);
}

// The facet's vertices and its three indices.
void rock_push_facet(VfxLayer& layer, const RockCorner& a, const RockCorner& b, const RockCorner& c,
                     const glm::vec3& inside, uint32_t sub_mode, float phase, float third, float style_id,
                     const glm::vec4& colour) {
    const uint32_t base = vfxp::layer_base(layer);
    rock_push_facet_vertices(layer, a, b, c, inside, sub_mode, phase, third, style_id, colour);
    layer.indices.insert(layer.indices.end(), {base, base + 1, base + 2});
}

// The faceted rock's facets: 10 pole triangles at each end and 40 quads between.
constexpr uint32_t kFacetedRockVertices = 3 * (2 * 10 + 2 * 40);

// The unit directions of the faceted rock's inner rings (k = 1 to 5 of 6, m = 0 to 9 of 10), the
// same for every rock: worked out once.
struct RockSphere {
    std::array<std::array<glm::vec3, 10>, 7> p{};
};

// The rock's points before its turn and move (unit direction x half extents x bumped radius): they
// depend on the phase and the half extents only, and a cast's rocks keep both from frame to frame
// while they turn, so the last few shapes are kept (the same values, without four sines a point).
struct RockShape {
    float phase = 0.0f;
    glm::vec3 half_extents{0.0f};
    std::array<std::array<glm::vec3, 10>, 7> local{};
};

const RockShape& rock_shape(float ph, const glm::vec3& half_extents);

const RockSphere& rock_sphere() {
    static const RockSphere s = [] {
        RockSphere out;
        for (int k = 1; k <= 5; ++k) {
            const float theta = static_cast<float>(k) * kPi / 6.0f;
            for (int m = 0; m < 10; ++m) {
                const float phi = kTau * static_cast<float>(m) / 10.0f;
                out.p[k][m] = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            }
        }
        return out;
    }();
    return s;
}

const RockShape& rock_shape(float ph, const glm::vec3& half_extents) {
    thread_local std::array<RockShape, 16> cache{};
    thread_local size_t filled = 0, next = 0;
    for (size_t k = 0; k < filled; ++k)
        if (std::memcmp(&cache[k].phase, &ph, sizeof ph) == 0 &&
            std::memcmp(&cache[k].half_extents, &half_extents, sizeof half_extents) == 0)
            return cache[k];
    RockShape& out = cache[next];
    next = (next + 1) % cache.size();
    filled = std::min(filled + 1, cache.size());
    out.phase = ph;
    out.half_extents = half_extents;
    const RockSphere& sphere = rock_sphere();
    for (int k = 0; k <= 6; ++k) {
        const bool pole = k == 0 || k == 6;
        const float pole_r = pole ? 0.72f + 0.2f * std::sin(static_cast<float>(k) + 2.9f * ph) : 0.0f;
        for (int m = 0; m < 10; ++m) {
            glm::vec3 p;
            float r;
            if (pole) {
                p = {0.0f, k == 0 ? 1.0f : -1.0f, 0.0f};
                r = pole_r;
            } else {
                p = sphere.p[k][m];
                r = 0.7f + 0.1f * std::sin(6.1f * p.x - 5.4f * p.z + 2.3f * ph) -
                    0.18f * std::abs(std::sin(3.1f * p.z + 5.2f * p.y + 7.3f * ph)) +
                    0.22f * std::cos(4.3f * p.z - 2.1f * p.x + 3.7f * ph) + 0.3f * std::sin(3.7f * p.x + 2.9f * p.y + 5.1f * ph);
            }
            out.local[k][m] = p * half_extents * r;
        }
    }
    return out;
}

glm::vec4 rock_quat_mul(const glm::vec4& a, const glm::vec4& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Yaw about y, then pitch about x, then roll about z.
glm::vec4 rock_quat_yaw_pitch_roll(float yaw, float pitch, float roll) {
    const glm::vec4 qy(0.0f, std::sin(0.5f * yaw), 0.0f, std::cos(0.5f * yaw));
    const glm::vec4 qx(std::sin(0.5f * pitch), 0.0f, 0.0f, std::cos(0.5f * pitch));
    const glm::vec4 qz(0.0f, 0.0f, std::sin(0.5f * roll), std::cos(0.5f * roll));
    return rock_quat_mul(rock_quat_mul(qy, qx), qz);
}

struct IceFrame {
    glm::vec3 n, U, V;
};

IceFrame ice_frame(const glm::vec3& axis) {
    IceFrame f;
    f.n = normalize_or(axis, kRockUp);
    const glm::vec3 ref = std::abs(f.n.y) >= 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : kRockUp;
    f.U = normalize_or(glm::cross(f.n, ref), glm::vec3(1.0f, 0.0f, 0.0f));
    f.V = normalize_or(glm::cross(f.U, f.n), glm::vec3(0.0f, 0.0f, 1.0f));
    return f;
}

}  // namespace

void push_3d_faceted_rock(VfxLayer& layer, const glm::vec3& centre, const glm::vec4& rotation,
                          const glm::vec3& half_extents, float phase, float heat, float style_id,
                          const glm::vec4& colour) {
    if (!vfxp::layer_within(layer, 130712, 392856)) return;
    const float ph = phase;
    const float vdiv = 1.7f * std::max({half_extents.x, half_extents.y, half_extents.z, 0.05f});
    const RockShape& shape = rock_shape(ph, half_extents);
    std::array<std::array<glm::vec3, 10>, 7> world{};
    std::array<std::array<float, 10>, 7> height_v{};  // each point's v, used by up to six facets
    for (int k = 0; k <= 6; ++k) {
        for (int m = 0; m < 10; ++m) {
            world[k][m] = centre + vfxp::quat_rotate(rotation, shape.local[k][m]);
            height_v[k][m] = std::clamp((world[k][m].y - centre.y) / vdiv + 0.5f, 0.0f, 1.0f);
        }
    }
    auto corner = [&](int k, int m) {
        return RockCorner{world[k][m % 10], static_cast<float>(m) / 10.0f, height_v[k][m % 10]};
    };
    // Sized once; the facets' indices run on from the first vertex, written in place.
    const uint32_t base = vfxp::layer_base(layer);
    vfxp::reserve_more(layer.vertices, kFacetedRockVertices);
    for (int k = 0; k < 6; ++k) {
        for (int m = 0; m < 10; ++m) {
            // The pole bands keep one triangle each; the other would be degenerate at the pole.
            if (k == 0) {
                rock_push_facet_vertices(layer, corner(0, m), corner(1, m), corner(1, m + 1), centre, 21, ph, heat, style_id,
                                         colour);
            } else if (k == 5) {
                rock_push_facet_vertices(layer, corner(5, m), corner(6, m), corner(5, m + 1), centre, 21, ph, heat, style_id,
                                         colour);
            } else {
                rock_push_facet_vertices(layer, corner(k, m), corner(k + 1, m), corner(k + 1, m + 1), centre, 21, ph, heat,
                                         style_id, colour);
                rock_push_facet_vertices(layer, corner(k, m), corner(k + 1, m + 1), corner(k, m + 1), centre, 21, ph, heat,
                                         style_id, colour);
            }
        }
    }
    uint32_t* idx = vfxp::append_in_place(layer.indices, kFacetedRockVertices);
    for (uint32_t i = 0; i < kFacetedRockVertices; ++i) idx[i] = base + i;
}

void push_3d_basalt_monolith(VfxLayer& layer, const glm::vec3& base, const glm::vec4& rotation, float radius,
                             float height, float phase, float heat, const glm::vec4& colour) {
    if (!vfxp::layer_within(layer, 130652, 392796)) return;
    const float ph = phase;
    std::array<std::array<glm::vec3, 10>, 8> world{};
    for (int r = 0; r <= 7; ++r) {
        const float h = static_cast<float>(r) / 7.0f;
        const float g = r == 0 ? 1.14f : r == 7 ? 0.04f : std::max(0.1f, 1.12f - 0.86f * std::pow(h, 1.22f));
        for (int m = 0; m < 10; ++m) {
            const float phi = kTau * static_cast<float>(m) / 10.0f;
            const float e = std::sin(3.0f * phi + 4.2f * h + 4.7f * ph);
            const float C = std::clamp(0.76f + 0.28f * e + 0.18f * std::cos(5.0f * phi - 5.8f * h + 3.1f * ph) -
                                           0.14f * std::abs(std::sin(2.0f * phi + 6.3f * ph)),
                                       0.45f, 1.35f);
            const float hf = r <= 5 ? 1.0f + 0.08f * e : 0.84f + 0.34f * std::cos(2.0f * phi + 5.3f * ph);
            const glm::vec3 local(radius * g * C * std::cos(phi), height * h * hf - 0.06f * height,
                                  radius * g * C * std::sin(phi));
            world[r][m] = base + vfxp::quat_rotate(rotation, local);
        }
    }
    const glm::vec3 inside = base + vfxp::quat_rotate(rotation, glm::vec3(0.0f, 0.45f * height, 0.0f));
    auto corner = [&](int r, int m) {
        return RockCorner{world[r][m % 10], static_cast<float>(m) / 10.0f, static_cast<float>(r) / 7.0f};
    };
    for (int r = 0; r < 7; ++r) {
        for (int m = 0; m < 10; ++m) {
            rock_push_facet(layer, corner(r, m), corner(r + 1, m), corner(r + 1, m + 1), inside, 21, ph, heat, 14.0f, colour);
            rock_push_facet(layer, corner(r, m), corner(r + 1, m + 1), corner(r, m + 1), inside, 21, ph, heat, 14.0f, colour);
        }
    }
}

void push_3d_glacier_shards(VfxLayer& layer, const glm::vec3& base, const glm::vec3& axis, float radius, float height,
                            float shard_phase, float cluster_phase, const glm::vec4& colour) {
    constexpr std::array<float, 5> kT = {0.0f, 0.24f, 0.52f, 0.76f, 0.9f};
    constexpr std::array<float, 5> kRho = {1.12f, 0.98f, 0.76f, 0.48f, 0.22f};
    const float ph = shard_phase;
    const float written_phase = cluster_phase + shard_phase;
    const IceFrame f = ice_frame(axis);
    const glm::vec3 L = 0.095f * height * (std::cos(1.7f * ph) * f.U + std::sin(1.7f * ph) * f.V);
    auto centre_line = [&](float t) { return base + t * height * f.n + t * t * L; };

    std::array<glm::vec3, 7> dirs{};
    for (int k = 0; k < 7; ++k) {
        const float fk = static_cast<float>(k);
        const float alpha = 0.8975979f * fk + 0.92f * ph + 0.18f * std::sin(3.1f * ph + 2.41f * fk);
        const float s = 0.78f + 0.34f * (0.5f * std::cos(2.3f * ph + 1.91f * fk) + 0.5f);
        dirs[k] = s * (1.16f * std::cos(alpha) * f.U + 0.88f * std::sin(alpha) * f.V);
    }
    std::array<std::array<glm::vec3, 7>, 5> ring{};
    std::array<std::array<glm::vec3, 7>, 5> smooth{};
    for (int i = 0; i < 5; ++i) {
        const glm::vec3 c = centre_line(kT[i]);
        for (int k = 0; k < 7; ++k) {
            const float fk = static_cast<float>(k);
            const float jag = 1.0f + 0.11f * std::sin(2.7f * fk + 1.6f * static_cast<float>(i) + 3.5f * ph);
            ring[i][k] = c + radius * kRho[i] * jag * dirs[k] +
                         0.068f * height * kT[i] * std::cos(kTau * fk / 7.0f + 1.3f * ph) * f.n;
            smooth[i][k] = normalize_or(0.9f * normalize_or(ring[i][k] - c, glm::vec3(0.0f)) + (0.3f * kT[i] + 0.2f) * f.n,
                                        f.n);
        }
    }
    auto push = [&](const glm::vec3& pos, const glm::vec3& n, float u, float v, float third) {
        push_vertex(layer, pos, 16, n, written_phase, u, v, third, 0.0f, colour);
    };
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 mid = centre_line(0.5f * (kT[i] + kT[i + 1]));
        for (int k = 0; k < 7; ++k) {
            const int k1 = (k + 1) % 7;
            const glm::vec3 q[4] = {ring[i][k], ring[i][k1], ring[i + 1][k1], ring[i + 1][k]};
            const glm::vec3 sm[4] = {smooth[i][k], smooth[i][k1], smooth[i + 1][k1], smooth[i + 1][k]};
            glm::vec3 facet = normalize_or(glm::cross(q[1] - q[0], q[3] - q[0]), f.n);
            if (glm::dot(facet, (q[0] + q[1] + q[2] + q[3]) * 0.25f - mid) < 0.0f) facet = -facet;
            const float u0 = static_cast<float>(k) / 7.0f;
            const float u1 = static_cast<float>(k + 1) / 7.0f;
            const float us[4] = {u0, u1, u1, u0};
            const float vs[4] = {kT[i], kT[i], kT[i + 1], kT[i + 1]};
            const float thirds[4] = {0.0f, 1.0f, 1.0f, 0.0f};
            const uint32_t b = vfxp::layer_base(layer);
            for (int c = 0; c < 4; ++c) push(q[c], normalize_or(0.62f * sm[c] + 0.38f * facet, facet), us[c], vs[c], thirds[c]);
            layer.indices.insert(layer.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
    }
    const glm::vec3 apex = base + height * f.n + 1.14f * L +
                           radius * (0.14f * std::sin(2.1f * ph) * f.U + 0.1f * std::cos(3.3f * ph) * f.V);
    const glm::vec3 top = centre_line(0.9f);
    for (int k = 0; k < 7; ++k) {
        const int k1 = (k + 1) % 7;
        glm::vec3 facet = normalize_or(glm::cross(ring[4][k1] - ring[4][k], apex - ring[4][k]), f.n);
        if (glm::dot(facet, (ring[4][k] + ring[4][k1] + apex) / 3.0f - top) < 0.0f) facet = -facet;
        const uint32_t b = vfxp::layer_base(layer);
        const float fk = static_cast<float>(k);
        push(ring[4][k], normalize_or(0.6f * smooth[4][k] + 0.4f * facet, facet), fk / 7.0f, 0.9f, 0.0f);
        push(ring[4][k1], normalize_or(0.6f * smooth[4][k1] + 0.4f * facet, facet), (fk + 1.0f) / 7.0f, 0.9f, 1.0f);
        push(apex, normalize_or(0.6f * f.n + 0.4f * facet, facet), (fk + 0.5f) / 7.0f, 1.0f, 0.5f);
        layer.indices.insert(layer.indices.end(), {b, b + 1, b + 2});
    }
}

void push_3d_ice_cluster(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& up, float radius, float height,
                         float phase, const glm::vec4& colour) {
    if (!vfxp::layer_within(layer, 130304, 391716)) return;
    struct Satellite { float tilt, radius, height; };
    constexpr Satellite kSatellites[4] = {{0.32f, 0.74f, 0.7f}, {0.48f, 0.66f, 0.52f}, {0.64f, 0.58f, 0.36f}, {0.54f, 0.5f, 0.24f}};
    const float ph = phase;
    const IceFrame f = ice_frame(up);
    const glm::vec3 main_axis = normalize_or(f.n + 0.14f * (std::cos(1.7f * ph) * f.U + std::sin(1.7f * ph) * f.V), f.n);
    push_3d_glacier_shards(layer, centre, main_axis, 0.96f * radius, 1.02f * height, ph, ph, colour);
    for (int i = 0; i < 4; ++i) {
        const float fi = static_cast<float>(i);
        const Satellite& s = kSatellites[i];
        const glm::vec3 d = std::sin(1.9f * fi + ph) * f.U + std::cos(1.9f * fi + ph) * f.V;
        const glm::vec3 base = centre + (0.26f + 0.11f * fi) * radius * d - 0.06f * f.n;
        const glm::vec3 axis = normalize_or(s.tilt * d + (1.0f - 0.34f * s.tilt) * f.n, f.n);
        push_3d_glacier_shards(layer, base, axis, radius * s.radius, height * s.height, 1.73f * fi + ph + 1.4f, ph, colour);
    }
}

void push_3d_hellfire_ray_curtain(VfxLayer& first, const glm::vec4& first_colour, VfxLayer* second,
                                  const glm::vec4& second_colour, const OxMap& map, float phase, float x0, float z0,
                                  float x1, float z1, float height, float boost, float style_id) {
    OxHeightSampler heights{map};
    if (!vfxp::layer_within(first, 130991, 392832)) return;
    const bool both = second != nullptr && second_colour.a > 0.004f && vfxp::layer_within(*second, 130991, 392832);
    const float dx = x1 - x0;
    const float dz = z1 - z0;
    const glm::vec3 normal = normalize_or(glm::vec3(-dz, 0.0f, dx), glm::vec3(1.0f, 0.0f, 0.0f));
    const uint32_t first_base = vfxp::layer_base(first);
    const uint32_t second_base = both ? vfxp::layer_base(*second) : 0;
    for (int r = 0; r <= 8; ++r) {
        const float v = static_cast<float>(r) / 8.0f;
        for (int c = 0; c <= 8; ++c) {
            const float s = static_cast<float>(c) / 8.0f;
            const float x = x0 + s * dx;
            const float z = z0 + s * dz;
            const glm::vec3 pos(x, ox_map_height_sampled(heights, x, z) + 0.024f + height * v, z);
            push_vertex(first, pos, 29, normal, phase, s, v, boost, style_id, first_colour);
            if (both) push_vertex(*second, pos, 29, normal, phase, s, v, boost, style_id, second_colour);
        }
    }
    vfx_layer_push_grid_indices(first, first_base, 9, 9);
    if (both) vfx_layer_push_grid_indices(*second, second_base, 9, 9);
}

MagmaRockTiers magma_eruption_tiers(uint64_t rock_count) {
    MagmaRockTiers t;
    t.count = static_cast<uint32_t>(std::min<uint64_t>(rock_count, kMagmaEruptionMaxRocks));
    t.inner = std::max(4u, t.count / 4);
    t.middle_end = std::max(3 * t.count / 5, t.inner + 4);
    return t;
}

void push_terrain_magma_eruption(VfxLayer& veil, VfxLayer& add, std::vector<WorldFireIn>& fire, const OxMap& map,
                                 float cx, float cz, float spin, float radius, float extrusion_factor,
                                 uint64_t rock_count, float time, float p, float a) {
    OxHeightSampler heights{map};
    if (!(p > 0.005f) || !(a > 0.005f)) return;
    const float R2 = radius * (0.54f * std::pow(p, 0.38f) + 0.48f);
    const float w = 2.2f * p + 0.3f * spin;
    push_terrain_scorched_crater(veil, add, map, cx, cz, R2, 0.0f, w, {1.68f, 0.07f, 0.006f, 0.96f * a},
                                 {2.15f, 0.22f, 0.014f, 0.92f * a});
    // The magma swells in, then sinks after p = 0.72.
    const float slice_height = std::min(1.0f, 5.2f * p) * std::max(0.25f, 1.0f - 2.1f * std::max(0.0f, p - 0.72f)) *
                               std::clamp(0.26f * extrusion_factor, 0.14f, 0.26f);
    push_terrain_magma_extrusion(add, map, cx, cz, R2, slice_height, 3.0f, w, {2.18f, 0.24f, 0.016f, 0.68f * a});

    const MagmaRockTiers tiers = magma_eruption_tiers(rock_count);
    std::array<glm::vec3, 34> centres{};
    size_t collected = 0;
    for (uint32_t k = 0; k < tiers.count; ++k) {
        const float fk = static_cast<float>(k);
        const float e = vfxp::frac(0.414214f * fk + 0.53f);
        const float q = std::clamp((p - 0.04f * e) / (1.0f - 0.04f * e), 0.0f, 1.0f);
        if (q <= 0.01f) continue;
        const float fa = vfxp::frac(0.618034f * fk + 0.13f);
        const float fb = vfxp::frac(0.754877f * fk + 0.29f);
        const float theta = vfxp::kGoldenAngle * fk + spin;
        const float rho = (0.56f * fb + 0.28f) * q + (0.74f * fa + 0.16f) * R2;
        const float gx = cx + rho * std::sin(theta);
        const float gz = cz + rho * std::cos(theta);
        const float y0 = ox_map_height_sampled(heights, gx, gz);
        const float lambda = std::max(0.0f, 4.0f * q * (1.0f - 0.74f * q));
        float rise, S;
        if (k < tiers.inner) {
            rise = 0.92f * fb + 0.42f;
            S = 0.12f * e + 0.22f;
        } else if (k < tiers.middle_end) {
            rise = 1.38f * fb + 0.68f;
            S = 0.08f * e + 0.11f;
        } else {
            rise = 1.85f * fb + 0.85f;
            S = 0.05f * e + 0.045f;
        }
        const glm::vec3 centre(gx, y0 + 0.09f + lambda * rise, gz);
        const glm::vec3 half(S * (0.44f * fa + 0.82f), S * (0.5f * fb + 0.68f), S * (0.38f * e + 0.86f));
        const glm::vec4 rot = rock_quat_yaw_pitch_roll(theta + (3.2f * fa + 3.8f) * q, fk + (3.8f * fb + 4.6f) * q,
                                                  3.6f * (e - 0.5f) * q);
        push_3d_faceted_rock(veil, centre, rot, half, 1.31f * fk, std::clamp(1.0f - 0.28f * q, 0.48f, 1.0f), 1.0f,
                             {1.82f, 0.1f, 0.01f, 0.98f * a});
        if (k < tiers.middle_end + 4 && collected < centres.size()) centres[collected++] = centre;
    }
    const float yc = ox_map_height_sampled(heights, cx, cz);
    push_fire_cluster(fire, {cx, yc, cz}, yc, std::span<const glm::vec3>(centres.data(), collected), time, p, a);
}

}  // namespace zo

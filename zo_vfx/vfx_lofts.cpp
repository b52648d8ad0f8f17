#include "zo_vfx/vfx_lofts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include <glm/geometric.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_prim_common.h"

namespace zo {

using vfxp::kPi;
using vfxp::kTau;
using vfxp::normalize_or;

namespace {

const glm::vec3 kLoftX(1.0f, 0.0f, 0.0f);
const glm::vec3 kLoftY(0.0f, 1.0f, 0.0f);
const glm::vec3 kLoftZ(0.0f, 0.0f, 1.0f);

// The add twin is drawn only when `add` is given, its colour visible and its layer has room.
void loft_into(VfxLayer& veil, VfxLayer* add, std::span<const LoftRing> rings, uint32_t sides, float style_id,
               float phase, const glm::vec4& veil_colour, const glm::vec4& add_colour) {
    const size_t n = rings.size();
    // Rejected before any product is formed, so no count can overflow the room test.
    if (n < 2 || sides < 1 || n > kVfxLayerMaxVertices || sides > kVfxLayerMaxVertices) return;
    const uint64_t vertices = uint64_t{n} * (uint64_t{sides} + 1);
    const uint64_t indices = 6 * uint64_t{sides} * (uint64_t{n} - 1);
    if (!vfx_layer_has_room(veil, vertices, indices)) return;
    VfxLayer* twin = add != nullptr && add_colour.a > 0.005f && vfx_layer_has_room(*add, vertices, indices) ? add : nullptr;
    const uint32_t veil_base = vfxp::layer_base(veil);
    const uint32_t add_base = twin ? vfxp::layer_base(*twin) : 0;
    const float fs = static_cast<float>(sides);
    for (size_t i = 0; i < n; ++i) {
        const LoftRing& ring = rings[i];
        const float u = static_cast<float>(i) / static_cast<float>(n - 1);
        for (uint32_t j = 0; j <= sides; ++j) {
            // The seam vertex repeats the first one's angle exactly.
            const float theta = kTau * static_cast<float>(j % sides) / fs;
            const float c = std::cos(theta);
            const float sn = std::sin(theta);
            const glm::vec3 pos = ring.centre + c * ring.radius_u * ring.axis_u + sn * ring.radius_v * ring.axis_v;
            const glm::vec3 normal = normalize_or(c * ring.axis_u + sn * ring.axis_v, kLoftY);
            const float v = static_cast<float>(j) / fs;
            vfxp::push_vertex(veil, pos, 21, normal, phase, u, v, ring.zone, style_id, veil_colour);
            if (twin) vfxp::push_vertex(*twin, pos, 21, normal, phase, u, v, ring.zone, style_id, add_colour);
        }
    }
    vfx_layer_push_grid_indices(veil, veil_base, sides + 1, static_cast<uint32_t>(n));
    if (twin) vfx_layer_push_grid_indices(*twin, add_base, sides + 1, static_cast<uint32_t>(n));
}

// A creature-table entry (r, u, f) in the frame, scaled by the size.
struct LoftEntry {
    glm::vec3 ruf;
    float radius_u, radius_v, zone;
};

template <size_t N>
std::array<LoftRing, N> creature_rings(const CreatureFrame& f, const glm::vec3& position, float size,
                                       const std::array<LoftEntry, N>& entries, const glm::vec3& axis_u,
                                       const glm::vec3& axis_v, float mirror = 1.0f) {
    std::array<LoftRing, N> rings{};
    for (size_t i = 0; i < N; ++i) {
        const LoftEntry& e = entries[i];
        rings[i] = LoftRing{position + size * (mirror * e.ruf.x * f.right + e.ruf.y * f.up + e.ruf.z * f.forward), axis_u,
                            axis_v, size * e.radius_u, size * e.radius_v, e.zone};
    }
    return rings;
}

glm::vec3 loft_turn_about(const glm::vec3& v, const glm::vec3& axis, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return v * c + glm::cross(axis, v) * s + axis * glm::dot(axis, v) * (1.0f - c);
}

}  // namespace

CreatureFrame creature_frame(const glm::vec3& heading) {
    CreatureFrame f;
    f.forward = normalize_or(heading, kLoftZ);
    f.right = normalize_or(glm::cross(kLoftY, f.forward), kLoftX);
    f.up = normalize_or(glm::cross(f.forward, f.right), kLoftY);
    return f;
}

void push_3d_sculpted_loft(VfxLayer& veil, VfxLayer& add, std::span<const LoftRing> rings, uint32_t ring_count,
                           uint32_t sides, float style_id, float phase, const glm::vec4& veil_colour,
                           const glm::vec4& add_colour) {
    loft_into(veil, &add, rings.first(std::min<size_t>(ring_count, rings.size())), sides, style_id, phase, veil_colour,
              add_colour);
}

void push_3d_sculpted_dragon_head(VfxLayer& veil, VfxLayer& add, const glm::vec3& position, const glm::vec3& heading,
                                  float size, float jaw_opening, float phase, float intensity) {
    const CreatureFrame f = creature_frame(heading);
    const glm::vec4 veil_colour(2.1f, 0.28f, 0.015f, 0.96f * intensity);
    const glm::vec4 add_colour(2.48f, 0.86f, 0.08f, 0.88f * intensity);
    const float l = 0.16f + 0.14f * std::clamp(jaw_opening, 0.0f, 1.0f);
    const std::array<LoftEntry, 5> skull = {{{{0, 0.04f, -0.48f}, 0.24f, 0.22f, 0.52f},
                                             {{0, 0.12f, -0.14f}, 0.38f, 0.32f, 0.82f},
                                             {{0, 0.08f, 0.24f}, 0.28f, 0.22f, 0.98f},
                                             {{0, 0.06f, 0.62f}, 0.20f, 0.15f, 1.18f},
                                             {{0, 0.08f, 0.84f}, 0.06f, 0.06f, 1.35f}}};
    const std::array<LoftEntry, 3> jaw = {{{{0, -0.08f, -0.08f}, 0.24f, 0.09f, 0.38f},
                                           {{0, -0.6f * l - 0.14f, 0.32f}, 0.18f, 0.08f, 0.86f},
                                           {{0, -0.12f - l, 0.68f}, 0.05f, 0.04f, 1.30f}}};
    const std::array<LoftEntry, 3> horn = {{{{-0.22f, 0.22f, -0.06f}, 0.085f, 0.085f, 0.78f},
                                            {{-0.36f, 0.42f, -0.42f}, 0.055f, 0.055f, 1.12f},
                                            {{-0.46f, 0.58f, -0.84f}, 0.012f, 0.012f, 1.38f}}};
    const auto loft = [&](std::span<const LoftRing> rings, uint32_t sides, float ph) {
        loft_into(veil, &add, rings, sides, 10.0f, ph, veil_colour, add_colour);
    };
    loft(creature_rings(f, position, size, skull, f.right, f.up), 7, phase);
    loft(creature_rings(f, position, size, jaw, f.right, f.up), 5, phase + 0.4f);
    loft(creature_rings(f, position, size, horn, f.right, f.up), 5, phase - 1.0f);
    loft(creature_rings(f, position, size, horn, f.right, f.up, -1.0f), 5, phase + 1.0f);
}

void push_3d_sculpted_phoenix(VfxLayer& veil, VfxLayer& add, const glm::vec3& position, const glm::vec3& heading,
                              float size, float wing_beat, float phase, float intensity) {
    const CreatureFrame f = creature_frame(heading);
    const glm::vec4 veil_colour(2.15f, 0.32f, 0.018f, 0.96f * intensity);
    const glm::vec4 add_colour(2.52f, 0.96f, 0.12f, 0.88f * intensity);
    const float s = std::sin(wing_beat);
    const std::array<LoftEntry, 5> body = {{{{0, -0.02f, -0.78f}, 0.06f, 0.05f, 0.85f},
                                            {{0, 0.02f, -0.25f}, 0.22f, 0.18f, 0.68f},
                                            {{0, 0.06f, 0.22f}, 0.24f, 0.20f, 0.95f},
                                            {{0, 0.12f, 0.56f}, 0.14f, 0.13f, 1.15f},
                                            {{0, 0.07f, 0.86f}, 0.02f, 0.025f, 1.38f}}};
    const std::array<LoftEntry, 4> wing = {{{{0.16f, 0.06f, 0.14f}, 0.26f, 0.05f, 0.72f},
                                            {{0.64f, 0.22f + 0.42f * 0.55f * s, 0.02f}, 0.34f, 0.045f, 1.02f},
                                            {{1.18f, 0.38f + 0.42f * s, -0.26f}, 0.24f, 0.035f, 1.22f},
                                            {{1.56f, 0.46f + 0.42f * 1.25f * s, -0.62f}, 0.04f, 0.015f, 1.38f}}};
    loft_into(veil, &add, creature_rings(f, position, size, body, f.right, f.up), 6, 10.0f, phase, veil_colour, add_colour);
    loft_into(veil, &add, creature_rings(f, position, size, wing, f.forward, f.up, -1.0f), 4, 10.0f, phase - 0.5f,
              veil_colour, add_colour);
    loft_into(veil, &add, creature_rings(f, position, size, wing, f.forward, f.up), 4, 10.0f, phase + 0.5f, veil_colour,
              add_colour);
}

void push_3d_sculpted_raven(VfxLayer& veil, const glm::vec3& position, const glm::vec3& heading, float size,
                            float wing_beat, float phase, float intensity) {
    if (!(size > 0.01f) || !(intensity > 0.004f)) return;
    const CreatureFrame f = creature_frame(heading);
    const glm::vec4 colour(0.02f, 0.015f, 0.035f, 0.99f * intensity);
    const glm::vec4 none(0.0f);
    const float s = std::sin(wing_beat);
    const float S = std::sin(wing_beat + 0.9f);
    const auto loft = [&](std::span<const LoftRing> rings, uint32_t sides, float ph) {
        loft_into(veil, nullptr, rings, sides, 13.0f, ph, colour, none);
    };
    const std::array<LoftEntry, 7> body = {{{{0, 0, -0.48f}, 0.075f, 0.065f, 0.40f},
                                            {{0, 0.02f, -0.18f}, 0.175f, 0.155f, 0.30f},
                                            {{0, 0.03f, 0.10f}, 0.165f, 0.15f, 0.36f},
                                            {{0, 0.08f, 0.30f}, 0.095f, 0.092f, 0.55f},
                                            {{0, 0.12f, 0.43f}, 0.105f, 0.102f, 0.68f},
                                            {{0, 0.10f, 0.56f}, 0.048f, 0.042f, 1.02f},
                                            {{0, 0.06f, 0.70f}, 0.009f, 0.009f, 1.28f}}};
    loft(creature_rings(f, position, size, body, f.right, f.up), 6, phase);

    const glm::vec3 tail_root = position + size * (-0.42f * f.forward);
    for (int k = 0; k < 5; ++k) {
        const glm::vec3 d = normalize_or(-f.forward + 0.16f * static_cast<float>(k - 2) * f.right, -f.forward);
        const std::array<LoftRing, 3> feather = {{
            {tail_root, f.right, f.up, size * 0.04f, size * 0.013f, 0.58f},
            {tail_root + 0.28f * size * d, f.right, f.up, size * 0.056f, size * 0.011f, 0.88f},
            {tail_root + size * (0.48f * d - 0.02f * f.up), f.right, f.up, size * 0.008f, size * 0.005f, 1.15f},
        }};
        loft(feather, 4, phase + 0.3f * static_cast<float>(k));
    }

    const std::array<LoftEntry, 4> wing = {{{{0.10f, 0.08f, 0.06f}, 0.17f, 0.032f, 0.48f},
                                            {{0.48f, 0.15f + 0.36f * s, -0.02f * S}, 0.22f, 0.026f, 0.68f},
                                            {{0.86f, 0.19f + 0.68f * s, -0.11f - 0.05f * S}, 0.18f, 0.019f, 0.90f},
                                            {{1.20f, 0.17f + 0.95f * s, -0.43f - 0.11f * S}, 0.035f, 0.009f, 1.18f}}};
    for (float side : {-1.0f, 1.0f}) {
        const std::array<LoftRing, 4> rings = creature_rings(f, position, size, wing, f.forward, f.up, side);
        loft(rings, 4, phase + 0.5f * side);
        const glm::vec3 third = rings[2].centre;
        const glm::vec3 fourth = rings[3].centre;
        const glm::vec3 T = normalize_or(fourth - third, f.right * side);
        for (int j = 0; j < 4; ++j) {
            const float fj = static_cast<float>(j);
            const glm::vec3 root = third + (0.28f + 0.19f * fj) * (fourth - third);
            const glm::vec3 d = normalize_or((0.58f - 0.11f * fj) * T - (0.42f + 0.16f * fj) * f.forward, T);
            const std::array<LoftRing, 3> primary = {{
                {root, f.forward, f.up, size * 0.034f, size * 0.007f, 0.80f},
                {root + 0.32f * size * d, f.forward, f.up, size * 0.024f, size * 0.006f, 1.02f},
                {root + 0.5f * size * d, f.forward, f.up, size * 0.005f, size * 0.003f, 1.20f},
            }};
            loft(primary, 3, phase + side + fj);
        }
    }
}

void push_3d_cursed_thorn(VfxLayer& veil, VfxLayer& add, const OxMap& map, const glm::vec3& centre, float spread,
                          float progress, float time_value, float intensity) {
    const glm::vec4 veil_colour(1.85f, 0.04f, 0.22f, 0.98f * intensity);
    const glm::vec4 add_colour(2.25f, 0.22f, 0.56f, 0.86f * intensity);
    constexpr float kLean[4] = {0.0f, 0.35f, 0.85f, 1.45f};
    constexpr float kRise[4] = {0.0f, 0.36f, 0.72f, 1.0f};
    constexpr float kRadU[4] = {0.2f, 0.14f, 0.075f, 0.01f};
    constexpr float kRadV[4] = {0.26f, 0.2f, 0.12f, 0.014f};
    constexpr float kZone[4] = {0.30f, 0.68f, 1.05f, 1.38f};
    for (int i = 0; i < 9; ++i) {
        const float fi = static_cast<float>(i);
        const float g = static_cast<float>(i % 3);
        const float p = std::clamp((progress - 0.07f * g) / (1.0f - 0.07f * g), 0.0f, 1.0f);
        if (!(p > 0.01f)) continue;
        // Shoot up fast, hold, sink back over the last third.
        const float e = std::clamp(3.2f * (1.0f - p), 0.0f, 1.0f) * std::pow(std::min(5.2f * p, 1.0f), 0.45f);
        if (!(e > 0.02f)) continue;
        const bool middle = i == 0;
        const float distance = middle ? 0.0f : (0.46f + 0.34f * static_cast<float>(i % 2)) * spread;
        const float alpha = fi * kPi / 4.0f + 0.25f * time_value;
        const float x = centre.x + distance * std::cos(alpha);
        const float z = centre.z + distance * std::sin(alpha);
        const glm::vec3 foot(x, ox_map_height_at(map, x, z) - 0.08f, z);
        const glm::vec3 n = middle ? kLoftX : glm::vec3(std::cos(alpha), 0.0f, std::sin(alpha));
        const float k = middle ? 0.14f : -0.32f;
        const float L = middle ? 2.65f : 1.85f + 0.45f * g;
        const glm::vec3 axis_u = normalize_or(glm::cross(kLoftY, n), kLoftZ);
        std::array<LoftRing, 4> rings{};
        for (int m = 0; m < 4; ++m)
            rings[m] = {foot + k * kLean[m] * n + L * e * kRise[m] * kLoftY, axis_u, n, kRadU[m], kRadV[m], kZone[m]};
        loft_into(veil, &add, rings, 4, 11.0f, time_value + 0.8f * fi, veil_colour, add_colour);
    }
}

void push_3d_chain_link(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::vec3& long_axis,
                        const glm::vec3& side_axis, float half_length, float half_width, float thickness,
                        float style_id, float end_zone, float phase, const glm::vec4& veil_colour,
                        const glm::vec4& add_colour) {
    const glm::vec3 A = normalize_or(long_axis, kLoftZ);
    const glm::vec3 B = normalize_or(side_axis - glm::dot(side_axis, A) * A, kLoftY);
    const glm::vec3 N = glm::cross(A, B);
    // A rounded, slightly squared oval.
    auto outline = [&](float theta) {
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        return centre + std::copysign(std::pow(std::abs(c), 0.72f), c) * half_length * A +
               std::copysign(std::pow(std::abs(s), 0.86f), s) * half_width * B;
    };
    std::array<LoftRing, 11> rings{};
    for (int k = 0; k <= 10; ++k) {
        const float theta = kTau * static_cast<float>(k % 10) / 10.0f;  // ring 10 closes the loop exactly
        const glm::vec3 T = outline(theta + 0.05f) - outline(theta - 0.05f);
        const float zone = 0.62f + (end_zone - 0.62f) * std::pow(std::abs(std::cos(theta)), 3.0f);
        rings[k] = {outline(theta), normalize_or(glm::cross(T, N), A), N, thickness, thickness, zone};
    }
    loft_into(veil, &add, rings, 5, style_id, phase, veil_colour, add_colour);
}

void push_3d_chain_ring(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::vec3& facing,
                        float ring_radius, uint32_t link_count, float spin, float phase, const glm::vec4& veil_colour,
                        const glm::vec4& add_colour) {
    const uint32_t n = std::clamp(link_count, 6u, 18u);
    const glm::vec3 D = normalize_or(glm::vec3(facing.x, 0.0f, facing.z), kLoftZ);
    const glm::vec3 P = glm::cross(kLoftY, D);
    const float nf = static_cast<float>(n);
    const float spacing = kTau * ring_radius / nf;
    const float thickness = std::max(0.055f * ring_radius, 0.012f);
    for (uint32_t k = 0; k < n; ++k) {
        const float phi = spin + kTau * static_cast<float>(k) / nf;
        const glm::vec3 radial = std::cos(phi) * D + std::sin(phi) * kLoftY;
        const glm::vec3 tangent = std::sin(phi) * D - std::cos(phi) * kLoftY;
        // Neighbours interlock at right angles.
        push_3d_chain_link(veil, add, centre + ring_radius * radial, tangent, k % 2 == 0 ? P : radial, 0.66f * spacing,
                           0.3f * spacing, thickness, 12.0f, 1.15f, phase + 0.41f * static_cast<float>(k), veil_colour,
                           add_colour);
    }
}

void push_3d_chain_span(VfxLayer& veil, VfxLayer& add, std::span<const glm::vec3> points, uint32_t point_count,
                        float start_distance, float end_distance, float spacing, float half_width, float thickness,
                        float twist, float style_id, float phase, const glm::vec4& veil_colour,
                        const glm::vec4& add_colour) {
    constexpr size_t kMaxSegments = 64;
    constexpr int kMaxLinks = 128;
    const size_t n = std::min<size_t>(point_count, points.size());
    if (!(start_distance < end_distance) || n < 2 || !(spacing > 0.01f)) return;
    const size_t segments = std::min(n - 1, kMaxSegments);
    std::array<float, kMaxSegments> seg_len{};
    float total = 0.0f;
    for (size_t s = 0; s < segments; ++s) {
        seg_len[s] = glm::length(points[s + 1] - points[s]);
        total += seg_len[s];
    }
    const float o = std::clamp(start_distance, 0.0f, total);
    const float t = std::min(end_distance, total);
    if (!(o + 0.25f * spacing < t)) return;
    const double first = std::floor(double(o) / double(spacing));
    const double last = std::floor(double(t) / double(spacing));
    size_t seg = 0;
    float seg_start = 0.0f;
    for (int step = 0; step < kMaxLinks && first + step < last; ++step) {
        const double j = first + step;
        const float C = static_cast<float>((j + 0.5) * double(spacing));
        if (C < o || C > t) continue;
        while (seg + 1 < segments && seg_start + seg_len[seg] < C) seg_start += seg_len[seg++];
        const float f = std::clamp((C - seg_start) / std::max(seg_len[seg], 0.0001f), 0.0f, 1.0f);
        const glm::vec3 centre = points[seg] + (points[seg + 1] - points[seg]) * f;
        const glm::vec3 along = normalize_or(points[seg + 1] - points[seg], kLoftZ);
        const glm::vec3 H = std::abs(along.y) < 0.92f ? kLoftY : kLoftX;
        const glm::vec3 side0 = normalize_or(glm::cross(along, H), kLoftX);
        const bool odd = std::fmod(j, 2.0) != 0.0;
        const glm::vec3 side = loft_turn_about(side0, along, twist + (odd ? 0.5f * kPi : 0.0f));
        // Links grow brighter toward the far end.
        const float w = (C - o) / std::max(t - o, 0.05f);
        push_3d_chain_link(veil, add, centre, along, side, 0.66f * spacing, half_width, thickness, style_id,
                           0.95f + 0.4f * std::pow(w, 1.6f), phase + 0.37f * static_cast<float>(j), veil_colour,
                           add_colour);
    }
}

}  // namespace zo

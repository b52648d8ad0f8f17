#include "zo_vfx/vfx_arrow_pieces.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "zo_vfx/vfx_prim_common.h"
#include "zo_vfx/vfx_primitives_basic.h"
#include "zo_vfx/vfx_shape_grid.h"

namespace zo {

using vfxp::kPi;
using vfxp::normalize_or;

namespace {

const glm::vec3 kPieceUp(0.0f, 1.0f, 0.0f);
const glm::vec3 kPieceForward(0.0f, 0.0f, 1.0f);

struct EyeFrame {
    glm::vec3 facing, right, up;
};

// Facing the eye from `at`. The snowflake's right axis points the other way round; up is the same.
EyeFrame eye_frame(const glm::vec3& eye, const glm::vec3& at, bool snowflake) {
    EyeFrame f;
    f.facing = normalize_or(eye - at, kPieceForward);
    if (snowflake) {
        f.right = normalize_or(glm::cross(f.facing, kPieceUp), glm::vec3(1.0f, 0.0f, 0.0f));
        f.up = normalize_or(glm::cross(f.right, f.facing), kPieceUp);
    } else {
        f.right = normalize_or(glm::cross(kPieceUp, f.facing), glm::vec3(1.0f, 0.0f, 0.0f));
        f.up = normalize_or(glm::cross(f.facing, f.right), kPieceUp);
    }
    return f;
}

// The two rolled side axes of a frame about an axis.
struct Rolled {
    glm::vec3 a1, a2;
};

Rolled roll_frame(const VfxShapeFrame& f, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * f.s1 + s * f.s2, c * f.s2 - s * f.s1};
}

}  // namespace

void push_3d_feather(VfxLayer& layer, const glm::vec3& base, const glm::vec3& length_axis, const glm::vec3& width_axis,
                     const glm::vec3& bend_axis, float half_length, float half_width, float bend, float time,
                     float style, float phase, const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, kFeatherVertices, kFeatherIndices)) return;
    vfxp::push_shape_grid(layer, 9, 5, [&](uint32_t, uint32_t, float b, float g) {
        const float h = 2.0f * g - 1.0f;
        const float along = (0.5f - b) * 2.0f * half_length;
        // A bow peaking mid-feather plus a ripple travelling toward the tip rows.
        const float spine = -0.3f * bend * b * b + bend * std::sin(kPi * b) +
                            0.42f * bend * b * b * std::sin(4.2f * b - 7.2f * time + 1.9f * phase);
        const float edge = 1.0f - std::abs(h);
        const float lift = spine - 0.24f * bend * h * h + 0.34f * bend * edge * edge;
        const glm::vec3 p = base + along * length_axis + (half_width * h) * width_axis + lift * bend_axis;
        const glm::vec3 n = normalize_or(bend_axis + 0.34f * h * width_axis, glm::vec3(0.0f));
        return vfxp::shape_vertex(p, 12, n, phase, b, g, 0.024f, style, colour);
    });
}

void push_3d_crossed_vane_arrow(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::vec3& direction,
                                float length, float width, float roll, float style, float phase,
                                const glm::vec4& veil_colour, const glm::vec4& add_colour) {
    if (!vfx_layer_has_room(veil, 8, 12)) return;
    const glm::vec3 d = normalize_or(direction, kPieceForward);
    const Rolled r = roll_frame(vfx_shape_frame(d), roll);
    const glm::vec3 vanes[2] = {normalize_or(r.a1, glm::vec3(0.0f)), normalize_or(r.a2, glm::vec3(0.0f))};
    const float reach = 0.64f * length, e = 0.6f * width;
    for (int g = 0; g < 2; ++g) {
        const glm::vec3& vane = vanes[g];
        const glm::vec3& other = vanes[1 - g];
        vfx_push_quad_words(veil, centre, d, vane, reach, e, 17, other, phase, 0.032f, style, veil_colour);
        if (add_colour.a > 0.01f && vfx_layer_has_room(add, 4, 6))
            vfx_push_quad_words(add, centre, d, vane, reach, 1.12f * e, 17, other, phase, 0.035f, style, add_colour);
    }
}

void push_3d_mach_vapor_cone(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& direction, float rim_radius,
                             float length, float phase, const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, kVaporConeVertices, kVaporConeIndices)) return;
    const glm::vec3 d = normalize_or(direction, kPieceForward);
    const VfxShapeFrame f = vfx_shape_frame(d);
    const float s = 0.24f * length;
    const auto base = static_cast<uint32_t>(layer.vertices.size());
    vfxp::push_vertex(layer, centre + 0.25f * s * d, 17, d, phase, 0.5f, 0.5f, 0.03f, 5.0f, colour);
    for (uint32_t i = 0; i < 16; ++i) {
        const float theta = static_cast<float>(i) * kPi / 8.0f;
        const float c = std::cos(theta), sn = std::sin(theta);
        vfxp::push_vertex(layer, centre + rim_radius * (c * f.s1 + sn * f.s2) - s * d, 17, d, phase, 0.5f + 0.495f * c,
                          0.5f + 0.495f * sn, 0.03f, 5.0f, colour);
    }
    for (uint32_t j = 1; j <= 16; ++j) layer.indices.insert(layer.indices.end(), {base, base + j, base + 1 + (j % 16)});
}

void push_3d_snowflake(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::vec3& eye, float size,
                       float time, float phase, const glm::vec4& veil_colour, const glm::vec4& add_colour) {
    if (!vfx_layer_has_room(veil, 4, 6)) return;
    const EyeFrame f = eye_frame(eye, centre, true);
    // Turned about Up first, then about Rt: the flake wobbles on two slow, unrelated beats.
    const glm::quat wobble = glm::angleAxis(0.36f * std::sin(1.7f * time), f.right) *
                             glm::angleAxis(0.36f * std::cos(2.3f * time), f.up);
    const glm::vec3 right = wobble * f.right, up = wobble * f.up;
    const glm::vec3 n = normalize_or(glm::cross(right, up), glm::vec3(0.0f));
    const float half = 0.68f * size;
    vfx_push_quad_words(veil, centre, right, up, half, half, 17, n, phase, 0.03f, 10.0f, veil_colour);
    if (add_colour.a > 0.01f && vfx_layer_has_room(add, 4, 6))
        vfx_push_quad_words(add, centre, right, up, 1.12f * half, 1.12f * half, 17, n, phase, 0.034f, 10.0f,
                            add_colour);
}

void push_3d_slipstream_ringlet(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& axis, float half_size,
                                float roll, float phase, const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, 4, 6)) return;
    const glm::vec3 d = normalize_or(axis, kPieceForward);
    const Rolled r = roll_frame(vfx_shape_frame(d, true), roll);
    vfx_push_quad_words(layer, centre, r.a1, r.a2, half_size, half_size, 17, d, phase, 0.022f, 13.0f, colour);
}

void push_3d_water_bubble(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::vec3& eye,
                          float half_size, float phase, const glm::vec3& rgb, float alpha) {
    if (!vfx_layer_has_room(veil, 4, 6)) return;
    const EyeFrame f = eye_frame(eye, centre, false);
    vfx_push_quad_words(veil, centre, f.right, f.up, half_size, half_size, 17, f.facing, phase, 0.028f, 12.0f,
                        glm::vec4(rgb, 0.94f * alpha));
    push_3d_quad(add, centre, f.right, f.up, 1.08f * half_size, 1.08f * half_size, 3, 18.0f, phase,
                 glm::vec4(rgb, 0.9f * alpha));
}

void push_3d_venom_droplet(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::vec3& eye, float size,
                           float spin, float phase, float alpha) {
    if (!vfx_layer_has_room(veil, 4, 6)) return;
    const EyeFrame f = eye_frame(eye, centre, false);
    const float c = std::cos(spin), s = std::sin(spin);
    const glm::vec3 a1 = c * f.right + s * f.up, a2 = c * f.up - s * f.right;
    vfx_push_quad_words(veil, centre, a1, a2, 0.6f * size, 0.78f * size, 17, f.facing, phase, 0.032f, 11.0f,
                        glm::vec4(0.16f, 1.44f, 0.22f, 0.96f * alpha));
    push_3d_quad(add, centre, a1, a2, 1.12f * 0.6f * size, 1.12f * 0.78f * size, 3, 17.0f, phase,
                 glm::vec4(0.26f, 1.62f, 0.28f, 0.9f * alpha));
}

void push_3d_arrow_flight_rings(VfxLayer& layer, const glm::vec3& head, const glm::vec3& direction, float trail_length,
                                const glm::vec3& eye, float time, float seed, const glm::vec4& colour_a,
                                const glm::vec4& colour_b) {
    const glm::vec3 d = normalize_or(direction, kPieceForward);
    const VfxShapeFrame f = vfx_shape_frame(d, true);
    const float span = std::isfinite(trail_length) ? std::clamp(trail_length, 0.45f, 3.15f) : 0.45f;
    const float offset = vfxp::frac(3.8f * time + 0.43f * seed);
    for (uint32_t k = 0; k < 7; ++k) {
        if (!vfx_layer_has_room(layer, 4, 6)) return;
        const float fk = static_cast<float>(k);
        const float s = (offset + fk) / 7.0f;
        const glm::vec3 at = head - (0.08f + 0.92f * span * s) * d;
        // Fades in just behind the head and out toward the end; rings widen as they fall back.
        const float envelope = std::min(1.0f, std::max(0.0f, 5.6f * s)) * std::pow(1.0f - s, 0.76f);
        const float r = 0.145f + 0.075f * s;
        const Rolled rolled = roll_frame(f, 1.15f * fk + 4.5f * time + seed);
        const glm::vec4& tint = k % 2 == 0 ? colour_a : colour_b;
        const float ring_alpha = std::clamp(0.68f * envelope * std::max(colour_a.a, 0.85f * colour_b.a), 0.0f, 0.78f);
        vfx_push_quad_words(layer, at, rolled.a1, rolled.a2, r, r, 17, d, seed + 1.37f * fk, 0.022f, 13.0f,
                            glm::vec4(glm::vec3(tint), ring_alpha));
        // Successive glints step round by the golden angle.
        const float phi = vfxp::kGoldenAngle * fk + 5.6f * time + 1.7f * seed;
        const float rho = r * (0.64f + 0.3f * std::sin(1.9f * fk + 3.1f * time));
        const glm::vec3 glint = at + rho * (std::cos(phi) * f.s1 + std::sin(phi) * f.s2);
        const EyeFrame g = eye_frame(eye, glint, false);
        const float h = 0.036f + 0.01f * static_cast<float>(k % 3);
        push_3d_quad(layer, glint, g.right, g.up, h, h, 3, 11.0f, seed + 2.1f * fk,
                     glm::vec4(glm::vec3(colour_b), std::clamp(0.88f * envelope * colour_b.a, 0.0f, 0.92f)));
    }
}

}  // namespace zo

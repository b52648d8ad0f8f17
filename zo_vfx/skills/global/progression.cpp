#include "zo_vfx/skills/global/progression.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr glm::vec3 kProgUp{0.0f, 1.0f, 0.0f};
constexpr float kProgPi = 3.14159265358979f;

glm::vec4 prog_colour(const glm::vec3& rgb, float alpha) { return glm::vec4(rgb, alpha); }

// ---- level-up column ----

void level_up_ground_rings(const SkillPrimitives& P, VfxBatch& b, const OxMap& map, const glm::vec3& at,
                           const glm::vec3& eye, float t, float u, float s) {
    if (!(u < 0.68f)) return;
    const float w = skill_clamp(u / 0.68f, 0.0f, 1.0f);
    const float o = 1.0f - w;
    P.terrain_ribbon_ring(b.add, map, at, 0.038f, 0.44f + 1.92f * (1.0f - o * o * o), eye, 0.052f * (1.0f - 0.42f * w),
                          0.85f * t, 7.0f, 1.0f, {1.42f, 1.0f, 0.3f, 0.94f * s * std::pow(o, 1.3f)});
    if (w > 0.08f) {
        const float c2 = 1.0f - skill_clamp((w - 0.08f) / 0.92f, 0.0f, 1.0f);
        P.terrain_ribbon_ring(b.add, map, at, 0.034f, 0.36f + 1.44f * (1.0f - c2 * c2 * c2), eye, 0.036f, -0.65f * t,
                              7.0f, 2.4f, {1.48f, 1.16f, 0.46f, 0.78f * s * c2});
    }
    if (w > 0.2f) {
        const float c3 = 1.0f - skill_clamp((w - 0.2f) / 0.8f, 0.0f, 1.0f);
        P.terrain_ribbon_ring(b.add, map, at, 0.03f, 0.3f + 1.02f * (1.0f - c3 * c3 * c3), eye, 0.028f, 1.1f * t, 7.0f,
                              3.8f, {1.54f, 1.28f, 0.62f, 0.64f * s * c3});
    }
}

void level_up_helices(const SkillPrimitives& P, VfxBatch& b, float px, float g, float pz, const glm::vec3& eye,
                      float t, float u, float s) {
    std::array<glm::vec3, 21> strand;
    for (int j = 0; j < 3; ++j) {
        const float fj = static_cast<float>(j);
        const float f = skill_fract(fj / 3.0f + 1.35f * u);
        const float e = ramp_envelope(f, 0.14f, 0.24f);
        if (!(e > 0.01f)) continue;
        const float head = 0.26f + 2.42f * f;
        const float alpha = 3.6f * f + 2.0943952f * fj + 1.05f * t;
        for (size_t i = 0; i < strand.size(); ++i) {
            const float fi = static_cast<float>(i);
            const float h = std::max(head - 0.046f * fi, 0.08f);
            const float r = std::max(0.78f - 0.3f * h / 2.8f, 0.32f);
            const float th = alpha - 0.0725f * fi;
            strand[i] = {px + r * std::cos(th), g + h, pz + r * std::sin(th)};
        }
        P.ribbon(b.add, strand, eye, 0.048f, 7.0f, 1.7f * fj + 0.3f, {1.42f, 1.04f, 0.32f, 0.88f * s * e});
        P.faceted_crystal(b.veil, strand[0], rot_yxz(alpha + 2.8f * t, 0.38f, 2.1f * t + fj), 0.056f, 0.118f, 7.0f,
                          fj + 2.0f, {1.56f, 1.18f, 0.38f, 0.98f * s * e});
    }
}

void level_up_feathers(const SkillPrimitives& P, VfxBatch& b, float px, float g, float pz, float t, float u, float s) {
    for (int i = 0; i < 10; ++i) {
        const float fi = static_cast<float>(i);
        const float f = skill_fract(fi / 10.0f + 1.32f * u + 0.14f * t);
        const float e = ramp_envelope(f, 0.15f, 0.25f);
        if (!(e > 0.01f)) continue;
        const float beta = 0.6283185f * fi - 0.72f * t - 0.95f * f;
        const float rho = 0.54f + 0.44f * (0.5f + 0.5f * std::cos(1.91f * fi));
        const glm::vec3 base{px + rho * std::cos(beta), g + 0.22f + 2.38f * f, pz + rho * std::sin(beta)};
        const glm::vec3 d = normalize_or_zero({0.68f * std::sin(beta), 0.74f, -0.68f * std::cos(beta)});
        const glm::vec3 o = normalize_or_zero({std::cos(beta), 0.22f, std::sin(beta)});
        const glm::vec3 bb = normalize_or(glm::cross(d, o), kProgUp);
        const glm::vec3 cc = normalize_or(glm::cross(bb, d), o);
        const float phi = 0.34f + 0.34f * std::sin(1.75f * fi + 2.9f * t);
        const glm::vec3 across = std::cos(phi) * bb + std::sin(phi) * cc;
        const glm::vec3 normal = std::cos(phi) * cc - std::sin(phi) * bb;
        const float k = 0.85f + 0.3f * (0.5f + 0.5f * std::sin(2.19f * fi));
        P.feather(b.veil, base, d, across, normal, 0.205f * k, 0.084f * k, 0.048f * k, t, 7.0f, fi + 3.0f,
                  {1.48f, 1.12f, 0.36f, 0.96f * s * e});
    }
}

void level_up_sparkles(const SkillPrimitives& P, VfxBatch& b, float px, float g, float pz, const glm::vec3& eye,
                       float t, float u, float s) {
    for (int i = 0; i < 10; ++i) {
        const float fi = static_cast<float>(i);
        const float f = skill_fract(fi / 10.0f + 1.28f * u + 0.18f * t);
        const float e = ramp_envelope(f, 0.16f, 0.26f);
        const float gamma = 0.6283185f * fi + 0.48f * t + 0.65f * f;
        const float rho = 0.68f + 0.24f * std::abs(std::sin(2.3f * fi));
        const glm::vec3 q{px + rho * std::cos(gamma), g + 0.26f + 2.16f * f, pz + rho * std::sin(gamma)};
        const glm::vec3 view = normalize_or(eye - q, {0.0f, 0.0f, 1.0f});
        glm::vec3 a = normalize_or_zero(glm::cross(kProgUp, view));
        // The eye straight above: the horizontal across the line from the player to the eye.
        if (a == glm::vec3(0.0f)) a = normalize_or({-(eye.z - pz), 0.0f, eye.x - px}, {1.0f, 0.0f, 0.0f});
        const glm::vec3 bb = normalize_or(glm::cross(view, a), kProgUp);
        P.quad(b.add, q, a, bb, 0.088f, 0.088f, 3, 12.0f, 3.0f * fi + 2.35f, {1.48f, 1.12f, 0.36f, 0.94f * s * e});
    }
    for (int i = 0; i < 34; ++i) {
        const float fi = static_cast<float>(i);
        const float f = skill_fract(fi / 34.0f + 1.62f * u + 0.28f * t);
        const float e = ramp_envelope(f, 0.12f, 0.28f);
        const float th = 2.39996f * fi + 0.95f * f + 0.55f * t;
        const float rho = 0.22f + 0.78f * (0.5f + 0.5f * std::sin(1.73f * fi));
        const glm::vec3 c{px + rho * std::cos(th), g + 0.1f + 2.86f * f, pz + rho * std::sin(th)};
        const glm::vec3 dir{-0.42f * std::sin(th), 1.35f, 0.42f * std::cos(th)};
        const glm::vec4 colour = i % 3 == 0 ? glm::vec4(1.62f, 1.42f, 0.78f, 0.94f * s * e)
                                            : glm::vec4(1.46f, 1.06f, 0.28f, 0.94f * s * e);
        P.spark_streak(b.add, c, dir, 0.013f, 0.068f * (0.75f + 0.45f * (1.0f - f)), fi, colour);
    }
}

// ---- progression markers ----

struct MarkerPalette {
    glm::vec3 c1, c2, c3, c4, c5;
};
constexpr MarkerPalette kMarkerBlue{{0.08f, 0.62f, 1.56f}, {0.34f, 0.96f, 1.66f}, {0.06f, 0.5f, 1.42f},
                                    {0.42f, 1.08f, 1.64f}, {0.64f, 1.24f, 1.68f}};
constexpr MarkerPalette kMarkerGreen{{0.04f, 1.42f, 0.24f}, {0.36f, 1.62f, 0.54f}, {0.03f, 1.22f, 0.18f},
                                     {0.38f, 1.56f, 0.48f}, {0.58f, 1.62f, 0.68f}};

void marker_chevrons(const SkillPrimitives& P, VfxLayer& add, std::span<const glm::vec3> path, const glm::vec3& d,
                     const glm::vec3& s1, const glm::vec3& s2, float time, float k, float a, const glm::vec3& c4) {
    const size_t n = path.size();
    const float last = static_cast<float>(n - 1);
    for (int i = 0; i < 8; ++i) {
        const float fi = static_cast<float>(i);
        // A NaN clock clamps to the first stop, so the index below stays in the path.
        const float f = skill_clamp(skill_fract(0.125f * fi + 2.6f * time + 0.23f * k), 0.04f, 0.94f);
        const float s = f * last;
        const size_t j0 = std::min(static_cast<size_t>(std::floor(s)), n - 1);
        const size_t j1 = std::min(j0 + 1, n - 1);
        const float t = s - std::trunc(s);
        const glm::vec3 on_path = (1.0f - t) * path[j0] + t * path[j1];
        const float psi = 2.39996f * fi + 8.4f * time + 1.7f * k;
        const float rho = 0.025f + 0.085f * f;
        const glm::vec3 orbit = rho * (std::cos(psi) * s1 + std::sin(psi) * s2);
        const glm::vec3 dir = normalize_or(0.35f * normalize_or_zero(orbit) - 0.85f * d, kProgUp);
        const float w = std::pow(1.0f - f, 0.75f);
        P.spark_streak(add, on_path + orbit, dir, 0.009f, 0.038f * (0.65f + 0.45f * w), fi + 3.0f * k,
                       prog_colour(c4, 0.92f * a * w));
    }
}

void draw_marker(const SkillPrimitives& P, VfxBatch& b, const ProgressionMarker& m, float k, const glm::vec3& eye,
                 float time, std::vector<glm::vec3>& scratch) {
    float a = 1.0f;
    if (m.transitioning) {
        const float x = std::max(0.0f, m.timer / 0.18f);
        if (!(x > 0.01f)) return;
        a = x > 1.0f ? 1.0f : x;
    }
    const MarkerPalette& pal = m.variant == 0 ? kMarkerBlue : kMarkerGreen;
    const float var = static_cast<float>(m.variant);
    const glm::vec3 d = normalize_or(m.axis, kProgUp);
    const glm::vec3 h = std::abs(d.y) < 0.92f ? kProgUp : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 s1 = normalize_or(glm::cross(d, h), {1.0f, 0.0f, 0.0f});
    const glm::vec3 s2 = normalize_or_zero(glm::cross(d, s1));

    if (m.path.size() >= 2) {
        scratch.assign(m.path.rbegin(), m.path.rend());
        P.ribbon(b.add, scratch, eye, 0.066f, 8.0f, var + 1.7f * k, prog_colour(pal.c3, 0.92f * a));
        P.ribbon(b.add, scratch, eye, 0.026f, 8.0f, 0.8f + 2.3f * k, prog_colour(pal.c5, 0.92f * a));
        marker_chevrons(P, b.add, scratch, d, s1, s2, time, k, a, pal.c4);
    }

    const float g = m.transitioning ? 1.0f + 0.55f * (1.0f - a) : 1.0f + 0.06f * std::sin(2.1f * k + 9.0f * time);
    const glm::quat qa = rot_arc(kProgUp, d);
    const glm::quat qs = glm::angleAxis(7.2f * time + 1.9f * k + 2.4f * var, d);
    P.faceted_crystal(b.veil, m.position, qs * qa, 0.048f * g, 0.112f * g, 8.0f, 3.1f * var + 1.9f * k,
                      prog_colour(pal.c1, 0.98f * a));
    const glm::quat qe = rot_yxz(2.7f * k - 5.8f * time, 1.18f, 1.5f * var + 4.6f * time);
    P.faceted_crystal(b.veil, m.position, qa * qe, 0.04f * g, 0.082f * g, 8.0f, 2.7f * k + 1.4f,
                      prog_colour(pal.c2, 0.92f * a));

    const glm::vec3 v = eye - m.position;
    const glm::vec3 ga = normalize_or({v.z, 0.0f, -v.x}, {1.0f, 0.0f, 0.0f});
    glm::vec3 gb = normalize_or_zero(glm::cross(v, ga));
    if (gb.y < 0.0f) gb = -gb;
    if (gb == glm::vec3(0.0f)) gb = kProgUp;
    P.quad(b.add, m.position, ga, gb, 0.088f * g, 0.088f * g, 3, 11.0f, 1.7f * var + 2.1f * k,
           prog_colour(pal.c5, 0.92f * a));

    if (!m.transitioning) return;
    const float e3 = 1.0f - a * a * a;
    P.ribbon_ring(b.add, m.position, 0.08f + 0.42f * e3, eye, 0.026f * a, 2.4f * time + k, 8.0f, k + 1.5f,
                  prog_colour(pal.c5, 0.92f * a));
    for (int j = 0; j < 8; ++j) {
        const float fj = static_cast<float>(j);
        const float beta = kProgPi / 4.0f * fj + 0.9f * k;
        const glm::vec3 n =
            normalize_or_zero(std::cos(beta) * s1 + std::sin(beta) * s2 + glm::vec3(0.0f, 0.28f, 0.0f));
        P.spark_streak(b.add, m.position + (0.05f + 0.34f * e3) * n, n, 0.012f, 0.058f * a, fj + k,
                       prog_colour(pal.c5, 0.95f * a));
    }
}

}  // namespace

LevelUpPhase level_up_phase(float timer) {
    LevelUpPhase out;
    out.progress = skill_clamp(1.0f - timer / 3.2f, 0.0f, 1.0f);
    out.strength = std::max(0.0f, 1.0f - std::pow(out.progress, 1.65f)) * std::min(1.0f, out.progress / 0.07f);
    return out;
}

void vfx_level_up(VfxBatch& batch, const OxMap& map, const glm::vec3& position, const glm::vec3& eye, float time,
                  float progress, float strength) {
    const float s = strength, u = progress, t = time;
    if (!(s > 0.004f)) return;
    const SkillPrimitives& P = skill_primitives();
    const float px = position.x, pz = position.z;
    const float g = ox_map_height_at(map, px, pz) + 0.022f;
    const glm::vec3 at = position;
    const glm::vec3 ground{px, g, pz};
    const float half = 0.96f + 0.2f * u;

    P.contrast_bed(batch.veil, map, at, 1.06f * half, 7.0f, 0.42f * t, {1.34f, 0.92f, 0.22f, 0.9f * s});
    P.terrain_sacred_seal(batch.add, map, at, half, 0.36f * t, 8, 1.6f * u, {1.34f, 0.9f, 0.22f, 0.98f * s});
    P.seal_light_extrusion(batch.add, map, at, half, 0.66f, 0.36f * t, 8, 1.9f, {1.38f, 0.96f, 0.26f, 0.92f * s});
    level_up_ground_rings(P, batch, map, at, eye, t, u, s);
    P.god_ray_shaft(batch.veil, map, ground, 0.84f, 0.58f, 3.95f, 0.18f * t, u, 0.7f, {1.28f, 0.88f, 0.22f, 0.5f * s});
    P.god_ray_shaft(batch.veil, map, ground, 0.38f, 0.22f, 3.5f, -0.24f * t, u, 2.3f, {1.44f, 1.1f, 0.42f, 0.58f * s});
    level_up_helices(P, batch, px, g, pz, eye, t, u, s);

    constexpr float kRingAngles[3] = {0.0f, 2.09f, 4.18f};
    constexpr float kRingPhases[3] = {3.1f, 4.8f, 6.5f};
    for (int k = 0; k < 3; ++k) {
        const float f = skill_fract(1.45f * u + static_cast<float>(k) / 3.0f);
        const float e = ramp_envelope(f, 0.14f, 0.28f);
        P.ribbon_ring(batch.add, {px, g + 0.08f + 2.36f * f, pz}, 0.82f - 0.36f * f, eye, 0.036f * (1.0f - 0.25f * f),
                      0.65f * t + kRingAngles[k], 7.0f, kRingPhases[k], {1.42f, 1.04f, 0.34f, 0.86f * s * e});
    }
    for (int i = 0; i < 14; ++i) {
        const float fi = static_cast<float>(i);
        const float f = skill_fract(fi / 14.0f + 1.5f * u + 0.16f * t);
        const float e = ramp_envelope(f, 0.14f, 0.26f);
        if (!(e > 0.01f)) continue;
        const float a = 2.39996f * fi + 0.85f * f + 0.45f * t;
        const float rho = (1.0f - 0.22f * f) * 0.56f * (0.5f + 0.5f * std::sin(1.83f * fi)) + 0.38f;
        const glm::quat q = rot_yxz(a + 1.9f * t + fi, 0.34f * std::sin(1.4f * fi + 2.2f * t),
                                    0.28f * std::cos(2.1f * fi + 1.8f * t));
        const float k = 0.82f + 0.36f * (0.5f + 0.5f * std::cos(2.47f * fi));
        P.faceted_crystal(batch.veil, {px + rho * std::cos(a), g + 0.18f + 2.48f * f, pz + rho * std::sin(a)}, q,
                          0.044f * k, 0.112f * k, 7.0f, fi + 7.0f, {1.52f, 1.12f, 0.32f, 0.98f * s * e});
    }
    level_up_feathers(P, batch, px, g, pz, t, u, s);
    level_up_sparkles(P, batch, px, g, pz, eye, t, u, s);
}

void vfx_progression_markers(VfxBatch& batch, std::span<const ProgressionMarker> markers, const glm::vec3& eye,
                             float time, std::vector<glm::vec3>& scratch) {
    const SkillPrimitives& P = skill_primitives();
    for (size_t k = 0; k < markers.size(); ++k)
        draw_marker(P, batch, markers[k], static_cast<float>(k), eye, time, scratch);
}

}  // namespace zo

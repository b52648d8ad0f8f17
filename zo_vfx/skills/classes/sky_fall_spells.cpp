#include "zo_vfx/skills/classes/sky_fall_spells.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kSkyPi = 3.14159265358979f;

float sky_h(const OxMap& map, float x, float z) { return ox_map_height_at(map, x, z); }

// Two quads sharing the long axis D: the across axes are perpendicular to D and to a reference.
void sky_crossed_spark(const SkillPrimitives& P, VfxLayer& layer, const glm::vec3& at, const glm::vec3& D,
                       float half_across, float half_along, float phase, const glm::vec4& colour) {
    const glm::vec3 ref = std::fabs(D.y) >= 0.92f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 a1 = normalize_or_zero(glm::cross(D, ref));
    const glm::vec3 a2 = normalize_or_zero(glm::cross(D, a1));
    P.quad(layer, at, a1, D, half_across, half_along, 3, 15.0f, phase, colour);
    P.quad(layer, at, a2, D, half_across, half_along, 3, 15.0f, phase + 1.57f, colour);
}

// A ground ribbon of 15 points winding round (X, Z) as it rises: the vortex of the pools and fields.
template <typename Radius>
std::array<glm::vec3, 15> sky_vortex(const OxMap& map, float X, float Z, float turn, float a0, Radius radius,
                                     float lift, float rise) {
    std::array<glm::vec3, 15> pts;
    for (int n = 0; n < 15; ++n) {
        const float u = float(n) / 14.0f;
        const float a = turn * u + a0, r = radius(u);
        const float x = X + r * std::cos(a), z = Z + r * std::sin(a);
        pts[size_t(n)] = glm::vec3(x, sky_h(map, x, z) + lift + rise * u, z);
    }
    return pts;
}

struct SkyDecayMeteor {
    float dx, dz, a, b, c;
};
constexpr SkyDecayMeteor kDecayMeteors[3] = {{-0.32f, -0.18f, 0.0f, 0.36f, 1.04f},
                                          {0.22f, 0.16f, 0.1f, 0.56f, 1.16f},
                                          {0.76f, -0.32f, 0.2f, 0.72f, 0.94f}};

void sky_decay_meteor(const SkillPrimitives& P, VfxBatch& batch, const FallFrame& fr, const glm::vec3& H, int k, float c,
                  const glm::vec3& eye, float t, float f) {
    const float fk = float(k);
    P.faceted_rock(batch.veil, H, quat_xyzw(rot_yxz(8.0f * t + fk, 11.0f * t, fk)), {0.38f * c, 0.29f * c, 0.34f * c},
                   0.5f + 2.7f * fk, 1.16f, 6.0f, {0.28f, 1.72f, 0.2f, 0.99f * f});
    P.streaming_plume(batch.veil, H, fr.d, 0.34f * c, 0.96f * c, 4.65f * c, 0.24f * c, -0.3f, t, 1.0f, 1.9f * fk + 0.4f,
                      {0.34f, 1.54f, 0.18f, 0.94f * f});
    for (int m = 0; m < 2; ++m) {
        std::array<glm::vec3, 15> pts;
        for (int n = 0; n < 15; ++n) {
            const float u = float(n) / 14.0f;
            pts[size_t(n)] = fall_point_behind(fr, H, 4.278f * c * u, (0.14f + 0.42f * u) * c,
                                               8.5f * u - 9.5f * t + fk + float(m) * kSkyPi) -
                             glm::vec3(0.0f, 0.24f * u * u, 0.0f);
        }
        P.ribbon(batch.veil, pts, eye, 0.22f * c, 23.0f, 1.9f * fk + float(m), {0.26f, 1.58f, 0.22f, 0.92f * f});
    }
    for (int j = 0; j < 14; ++j) {
        const float fj = float(j);
        const float u = skill_fract(fj / 14.0f + 2.6f * t);
        const glm::vec3 Pj = fall_point_behind(fr, H, 3.72f * c * u, (0.2f + 0.54f * u) * c, 2.39996f * fj + 3.8f * t) -
                             glm::vec3(0.0f, 0.42f * u, 0.0f);
        P.venom_droplet(batch.veil, batch.add, Pj, eye, 0.095f * c, 0.12f, 1.37f * fj + fk, (1.0f - 0.45f * u) * f);
    }
    const glm::vec3 D = normalize_or(fr.d + glm::vec3(0.0f, -0.35f, 0.0f), glm::vec3(0, 1, 0));
    for (int j = 0; j < 10; ++j) {
        const float fj = float(j);
        const float u = skill_fract(0.1f * fj + 3.1f * t);
        sky_crossed_spark(P, batch.add, fall_point_behind(fr, H, 3.9525f * c * u, 0.24f + 0.48f * u, 2.39996f * fj - 4.2f * t),
                          D, 0.018f, 0.24f, fj + fk, {0.52f, 1.82f, 0.2f, 0.9f * (1.0f - 0.6f * u) * f});
    }
}

void sky_decay_pool(const SkillPrimitives& P, VfxBatch& batch, const OxMap& map, float X, float Z, float h0, float radius,
                const glm::vec3& eye, float t, float p, float f) {
    const float q = skill_clamp((p - 0.25f) / 0.75f, 0.0f, 1.0f);
    const float Rd = skill_clamp(radius, 2.6f, 3.3f);
    const float Rg = Rd * (0.45f + 0.55f * std::fmin(1.0f, 2.4f * q));
    const glm::vec3 C(X, h0 + 0.03f, Z);
    P.contrast_bed(batch.veil, map, C, 1.08f * Rg, 5.0f, -0.8f * t, {0.015f, 0.2f, 0.04f, 0.88f * f});
    P.terrain_sacred_seal(batch.add, map, C, Rg, -0.42f * t, 23, 0.7f, {0.32f, 1.66f, 0.3f, 0.96f * f});
    P.seal_light_extrusion(batch.add, map, C, Rg, 1.22f * (1.0f - 0.35f * q), -0.42f * t, 23, 0.7f,
                           {0.28f, 1.54f, 0.26f, 0.88f * f});
    P.terrain_ribbon_ring(batch.add, map, C, 0.045f, 0.96f * Rg, eye, 0.046f, -2.1f * t, 5.0f, 1.9f,
                          {0.42f, 1.74f, 0.28f, 0.9f * f});
    for (int k = 0; k < 4; ++k) {
        const float a = float(k) * kSkyPi / 2.0f - 1.6f * t;
        const float r = 0.55f + 0.82f * Rg * q;
        P.curling_wave(batch.veil, batch.add, map, X + r * std::cos(a), Z + r * std::sin(a), std::cos(a), std::sin(a), 1.85f,
                       0.82f, 0.56f * (1.0f - 0.3f * q), 1.15f * t, true, 1.7f * float(k), 0.88f * f);
    }
    for (int m = 0; m < 4; ++m) {
        const auto pts = sky_vortex(map, X, Z, -4.8f, float(m) * kSkyPi / 2.0f - 3.8f * t,
                                    [Rg](float u) { return (0.88f - 0.52f * u) * Rg; }, 0.1f, 1.85f);
        P.ribbon(batch.veil, pts, eye, 0.2f, 23.0f, 1.6f * float(m), {0.24f, 1.52f, 0.2f, 0.88f * f});
    }
    for (int j = 0; j < 10; ++j) {
        const float fj = float(j);
        const float a = fj * kSkyPi / 5.0f + 0.31f;
        const float r = 0.45f + (0.45f + 0.52f * skill_fract(0.754f * fj)) * Rg * q;
        const float lift = q < 0.62f ? (0.78f + 0.28f * skill_fract(0.41f * fj)) * std::sin(kSkyPi * q / 0.62f)
                                     : 0.24f * std::sin(kSkyPi * (q - 0.62f) / 0.38f);
        const float x = X + r * std::cos(a), z = Z + r * std::sin(a);
        P.faceted_rock(batch.veil, glm::vec3(x, sky_h(map, x, z) + 0.08f + lift, z),
                       quat_xyzw(rot_yxz(a + 8.0f * q, 11.0f * q + fj, fj)), {0.115f, 0.086f, 0.102f}, 0.7f + 1.93f * fj,
                       0.96f, 6.0f, {0.24f, 1.56f, 0.18f, 0.96f * f});
    }
    for (int j = 0; j < 20; ++j) {
        const float fj = float(j);
        const float a = 2.39996f * fj - 1.8f * t;
        const float r = 0.25f + 0.88f * Rg * skill_fract(0.754f * fj);
        const float x = X + r * std::cos(a), z = Z + r * std::sin(a);
        P.venom_droplet(batch.veil, batch.add,
                        glm::vec3(x, sky_h(map, x, z) + 0.14f + 1.15f * std::sin(kSkyPi * skill_fract(0.17f * fj + 1.4f * q)), z),
                        eye, 0.1f, 0.06f * (fj - 8.0f), 1.5f * fj, f);
    }
}

}  // namespace

FallFrame fall_frame(const glm::vec3& start, const glm::vec3& landing) {
    FallFrame fr;
    fr.start = start;
    fr.landing = landing;
    fr.d = normalize_or(landing - start, glm::vec3(0, -1, 0));
    fr.U = normalize_or(glm::vec3(fr.d.z, 0.0f, -fr.d.x), glm::vec3(1, 0, 0));
    fr.V = normalize_or(glm::cross(fr.d, fr.U), glm::vec3(0, 0, 1));
    return fr;
}

glm::vec3 fall_head(const FallFrame& frame, float s) { return frame.start + s * (frame.landing - frame.start); }

glm::vec3 fall_point_behind(const FallFrame& frame, const glm::vec3& head, float behind, float r, float psi) {
    return head - behind * frame.d + r * (std::cos(psi) * frame.U + std::sin(psi) * frame.V);
}

void vfx_skill_decay(glm::vec3& out, VfxBatch& batch, std::vector<VfxInstance>& /*alpha*/, const OxMap& map,
                     const glm::vec3& target_ground, float radius, const glm::vec3& eye, float time, float progress,
                     float fade) {
    const float X = target_ground.x, Z = target_ground.z, h0 = sky_h(map, X, Z);
    const float p = skill_clamp(progress, 0.0f, 1.0f), t = time, f = fade;
    const bool draw = f > kSkillFxMinEnvelope;
    const SkillPrimitives& P = skill_primitives();
    out = glm::vec3(X, h0 + 1.08f, Z);
    for (int k = 0; k < 3; ++k) {
        const SkyDecayMeteor& m = kDecayMeteors[k];
        if (!(p >= m.a && p < m.b)) continue;
        const float fk = float(k);
        const float lx = X + m.dx, lz = Z + m.dz;
        const glm::vec3 L(lx, sky_h(map, lx, lz) + 0.14f, lz);
        const FallFrame fr = fall_frame(L + glm::vec3(3.35f + 0.32f * fk, 4.25f + 0.48f * fk, 1.44f + 0.24f * fk), L);
        const glm::vec3 H = fall_head(fr, skill_clamp((p - m.a) / (m.b - m.a), 0.0f, 1.0f));
        out = H;
        if (draw) sky_decay_meteor(P, batch, fr, H, k, m.c, eye, t, f);
    }
    if (draw && p >= 0.25f) sky_decay_pool(P, batch, map, X, Z, h0, radius, eye, t, p, f);
}

void vfx_skill_cometfall(glm::vec3& out, VfxBatch& batch, const OxMap& map, const glm::vec3& target_ground,
                         float radius, const glm::vec3& eye, float time, float progress, float fade) {
    const float X = target_ground.x, Z = target_ground.z, h0 = sky_h(map, X, Z);
    const float p = skill_clamp(progress, 0.0f, 1.0f), t = time, f = fade;
    const glm::vec3 I(X, h0 + 0.18f, Z);
    const FallFrame fr = fall_frame(I + glm::vec3(3.55f, 4.55f, 1.56f), I);
    const bool falling = p < 0.52f;
    const glm::vec3 H = fall_head(fr, p / 0.52f);
    out = falling ? H : glm::vec3(X, h0 + 1.29f, Z);
    if (!(f > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const float Rs = skill_clamp(radius, 2.6f, 3.5f);
    const float Rg = (0.52f + 0.44f * std::fmin(1.0f, 1.9f * p)) * Rs;
    const glm::vec3 G(X, h0 + 0.04f, Z);
    const glm::vec3& d = fr.d;
    P.contrast_bed(batch.veil, map, G, 1.05f * Rg, 0.0f, t, {0.015f, 0.14f, 0.48f, 0.76f * f});
    P.terrain_sacred_seal(batch.add, map, G, 0.94f * Rg, -0.55f * t, 22, 0.8f, {0.38f, 1.32f, 2.32f, 0.88f * f});
    P.terrain_ribbon_ring(batch.add, map, G, 0.042f, Rg, eye, 0.04f, 2.6f * t, 0.0f, 0.9f, {0.48f, 1.46f, 2.38f, 0.85f * f});
    if (falling) {
        P.faceted_rock(batch.veil, H, quat_xyzw(rot_yxz(3.8f * t, 5.2f * t, 0.6f)), {0.68f, 0.54f, 0.82f}, 2.3f, 1.18f,
                       8.0f, {0.28f, 1.32f, 2.48f, 0.99f * f});
        P.ice_cluster(batch.veil, H - 0.28f * d, -d, 0.42f, 1.35f, 1.7f, {0.22f, 1.18f, 2.38f, 0.95f * f});
        for (int k = 0; k < 7; ++k) {
            const float ph = 2.0f * kSkyPi * float(k) / 7.0f + 4.5f * t;
            const glm::vec3 e = normalize_or_zero(0.38f * (std::cos(ph) * fr.U + std::sin(ph) * fr.V) - 0.86f * d);
            P.faceted_crystal(batch.veil, H + 0.44f * e, rot_arc(glm::vec3(0, 1, 0), e), 0.13f, 0.46f, 6.0f,
                              1.3f * float(k), {0.34f, 1.38f, 2.52f, 0.96f * f});
        }
        P.streaming_plume(batch.veil, H, d, 0.42f, 1.08f, 5.65f, 0.16f, 0.0f, t, 3.0f, 0.7f,
                          {0.24f, 1.24f, 2.42f, 0.94f * f});
        std::array<glm::vec3, 15> axis, strand_a, strand_c;
        for (int n = 0; n < 15; ++n) {
            const float u = float(n) / 14.0f;
            const float r = 0.2f + 0.44f * u, psi = 10.5f * u - 12.0f * t;
            const glm::vec3 across = std::cos(psi) * fr.U + std::sin(psi) * fr.V;
            axis[size_t(n)] = H - 5.424f * u * d;
            strand_a[size_t(n)] = axis[size_t(n)] + r * across;
            strand_c[size_t(n)] = axis[size_t(n)] - 0.85f * r * across;
        }
        P.arrow_sheath(batch.veil, axis, 15, eye, 0.34f, {0.02f, 0.16f, 0.56f, 0.84f * f});
        P.ribbon(batch.add, strand_a, eye, 0.11f, 0.0f, 0.6f, {0.34f, 1.42f, 2.48f, 0.92f * f});
        P.ribbon(batch.add, strand_c, eye, 0.095f, 6.0f, 1.3f, {0.72f, 0.96f, 2.52f, 0.88f * f});
        for (int j = 0; j < 28; ++j) {
            const float fj = float(j);
            const float u = skill_fract(fj / 28.0f + 2.9f * t);
            P.spark_streak(batch.add, fall_point_behind(fr, H, 5.876f * u, 0.22f + 0.72f * u, 2.39996f * fj - 4.5f * t), d,
                           0.022f, 0.38f * (1.0f - 0.35f * u), 1.13f * fj,
                           {0.64f, 1.68f, 2.55f, 0.96f * (1.0f - 0.65f * u) * f});
        }
        for (int j = 0; j < 10; ++j) {
            const float fj = float(j);
            const float u = 0.88f * skill_fract(0.19f * fj + 2.1f * t);
            P.faceted_crystal(batch.veil,
                              fall_point_behind(fr, H, 0.28f + 4.633f * u, 0.26f + 0.56f * u, 2.39996f * fj + 3.4f * t),
                              rot_yxz(8.0f * t + fj, 11.0f * t, fj), 0.078f, 0.18f, 6.0f, fj,
                              {0.28f, 1.26f, 2.38f, 0.95f * (1.0f - 0.55f * u) * f});
        }
        return;
    }
    const float q = skill_clamp((p - 0.52f) / 0.48f, 0.0f, 1.0f);
    const float f2 = f * (1.0f - 0.5f * q);
    const float Ri = Rs * (0.38f + 0.62f * std::fmin(1.0f, 2.2f * q));
    P.scorched_crater(batch.veil, batch.add, map, X, Z, 0.96f * Ri, 4.0f, 0.8f * t, {0.18f, 0.92f, 2.18f, 0.92f * f2},
                      {0.52f, 1.54f, 2.52f, 0.88f * f2});
    P.terrain_sacred_seal(batch.add, map, I, 0.92f * Ri, 1.8f * t, 27, 0.7f, {0.46f, 1.42f, 2.35f, 0.94f * f2});
    P.nova_dome(batch.veil, batch.add, I, Ri, 0.62f * Ri, 2.5f * t, {0.06f, 0.52f, 1.85f, 0.54f * f2},
                {0.42f, 1.42f, 2.45f, 0.82f * f2});
    P.lightning_tendrils(batch.add, eye, glm::vec3(X, h0 + 4.58f, Z), I, 22, 0.26f, 0.036f, 0.0f, t, 0.7f,
                         {0.68f, 1.58f, 2.48f, 0.92f * f2});
    for (int j = 0; j < 12; ++j) {
        const float fj = float(j);
        const float a = fj * kSkyPi / 6.0f + 0.3f;
        const float r = (1.85f + 0.55f * skill_fract(0.618f * fj)) * q;
        const float x = X + r * std::cos(a), z = Z + r * std::sin(a);
        P.faceted_crystal(batch.veil, glm::vec3(x, sky_h(map, x, z) + 0.14f + 1.15f * std::sin(kSkyPi * q), z),
                          rot_yxz(6.0f * t + fj, 9.0f * q, fj), 0.098f, 0.22f, 6.0f, fj,
                          {0.28f, 1.24f, 2.32f, 0.95f * f2});
    }
}

void vfx_skill_ice_storm(VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map,
                         const glm::vec3& target_ground, float radius, const glm::vec3& eye, float time,
                         float progress, float fade) {
    const float p = skill_clamp(progress, 0.0f, 1.0f), t = time, f = fade;
    if (!(f > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const float X = target_ground.x, Z = target_ground.z, h0 = sky_h(map, X, Z);
    const float Rs = skill_clamp(radius, 2.8f, 3.6f);
    const glm::vec3 C(X, h0 + 0.03f, Z);
    P.frost_sheet(batch.veil, map, C, 1.08f * Rs, 1.3f, {0.26f, 0.92f, 1.62f, 0.9f * f});
    P.terrain_sacred_seal(batch.add, map, C, 0.95f * Rs, -0.38f * t, 12, 0.5f, {0.38f, 1.18f, 1.96f, 0.86f * f});
    P.terrain_ribbon_ring(batch.add, map, C, 0.042f, Rs, eye, 0.042f, -1.9f * t, 0.0f, 1.4f, {0.48f, 1.32f, 2.15f, 0.84f * f});
    for (int i = 0; i < 24; ++i) {
        const float fi = float(i);
        const float phi = 2.39996f * fi + 0.35f;
        const float r = i == 0 ? 0.1f : (0.12f + 0.9f * std::sqrt(skill_fract(0.618034f * fi))) * Rs;
        const float lx = X + r * std::cos(phi), lz = Z + r * std::sin(phi);
        const glm::vec3 L(lx, sky_h(map, lx, lz) + 0.06f, lz);
        const float c = skill_fract(fi / 24.0f + 1.8f * p + 0.14f * skill_fract(0.37f * fi));
        if (!(c < 0.88f)) continue;
        const FallFrame fr = fall_frame(
            L + glm::vec3(3.45f + 0.24f * float(i % 3), 4.45f + 0.58f * float(i % 4), 1.48f + 0.26f * float(i % 2)), L);
        const float s = c / 0.88f;
        const glm::vec3 H = fall_head(fr, s);
        const float e = std::fmin(1.0f, s / 0.1f) * f;
        const float ci = 0.86f + 0.42f * skill_fract(0.7548f * fi);
        P.ice_cluster(batch.veil, H, rot_yxz(5.8f * t + 1.9f * fi, 7.4f * t + fi, 4.2f * t + fi) * glm::vec3(0, 1, 0),
                      0.26f * ci, 0.62f * ci, 1.73f * fi, {0.86f, 0.96f, 1.0f, 0.98f * e});
        if (i % 2 == 0)
            P.streaming_plume(batch.veil, H, fr.d, 0.15f * ci, 0.42f * ci, 4.55f * ci, 0.14f * ci, 0.1f, t, 0.0f,
                              1.13f * fi, {0.72f, 1.3f, 1.98f, 0.82f * e});
        std::array<glm::vec3, 15> pts;
        for (int n = 0; n < 15; ++n) {
            const float u = float(n) / 14.0f;
            pts[size_t(n)] = fall_point_behind(fr, H, 4.55f * ci * u, (0.03f + 0.16f * u) * ci, 5.6f * u + 1.9f * fi - 5.2f * t);
        }
        P.ribbon(batch.veil, pts, eye, 0.22f * ci, 28.0f, 1.37f * fi, {0.74f, 1.3f, 1.98f, 0.88f * e});
        for (int k = 0; k < 3; ++k) {
            const float fk = float(k);
            const float u = 0.94f * skill_fract(0.17f * fi + 3.4f * t + 0.33f * fk);
            sky_crossed_spark(P, batch.add, fall_point_behind(fr, H, 4.55f * ci * u + 0.18f, 0.08f + 0.16f * u, 2.1f * fk + 1.7f * fi),
                              fr.d, 0.015f, 0.2f * ci, fi + fk, {0.74f, 1.56f, 2.38f, 0.92f * (1.0f - 0.55f * u) * e});
        }
    }
    if (!(p >= 0.14f)) return;
    const float F = f * skill_clamp((p - 0.14f) / 0.16f, 0.0f, 1.0f);
    for (int j = 0; j < 12; ++j) {
        const float fj = float(j);
        const float a = j == 0 ? 0.22f : fj * kSkyPi / 6.0f + 0.22f;
        const float r = j == 0 ? 0.16f : (0.24f + 0.66f * skill_fract(0.618f * fj)) * Rs;
        const float x = X + r * std::cos(a), z = Z + r * std::sin(a);
        P.ice_cluster(batch.veil, glm::vec3(x, sky_h(map, x, z) + 0.03f, z), glm::vec3(0, 1, 0), 0.26f, 0.82f,
                      0.4f + 1.9f * fj, {0.26f, 0.98f, 1.78f, 0.92f * F});
    }
    for (int m = 0; m < 4; ++m) {
        const auto pts = sky_vortex(map, X, Z, -4.5f, float(m) * kSkyPi / 2.0f - 5.8f * t,
                                    [Rs](float u) { return (0.95f - 0.55f * u) * Rs; }, 0.12f, 1.35f);
        P.ribbon(batch.veil, pts, eye, 0.2f, 28.0f, 1.7f * float(m), {0.68f, 1.26f, 1.94f, 0.8f * F});
    }
    for (int j = 0; j < 28; ++j) {
        const float fj = float(j);
        const float u = skill_fract(0.618034f * fj + 0.17f), w = skill_fract(0.754877f * fj + 0.29f);
        const float r = (0.16f + 0.84f * u) * Rs, a = 2.39996f * fj - (4.2f - 1.6f * u) * t;
        const float x = X + r * std::cos(a), z = Z + r * std::sin(a);
        P.snowflake(batch.veil, batch.add,
                    glm::vec3(x, sky_h(map, x, z) + 0.18f + 1.95f * w + 0.12f * std::sin(3.6f * t + fj), z), eye,
                    0.095f + 0.045f * (1.0f - u), 1.7f * fj + 2.4f * t, 2.1f * fj, {0.16f, 0.74f, 1.48f, 0.9f * F},
                    {0.68f, 1.48f, 2.22f, 0.94f * F});
    }
    const EyeAxes cam = eye_facing_axes(eye, C, glm::vec3(1, 0, 0));
    for (int j = 0; j < 32; ++j) {
        const float fj = float(j);
        const float u = skill_fract(0.56984f * fj + 0.23f), w = skill_fract(0.4193f * fj + 0.31f);
        const float r = (0.18f + 0.82f * u) * Rs, a = 2.39996f * fj - (5.4f - 2.0f * u) * t;
        const float x = X + r * std::cos(a), z = Z + r * std::sin(a);
        const float he = 0.044f + 0.024f * (1.0f - w);
        P.quad(batch.add, glm::vec3(x, sky_h(map, x, z) + 0.18f + 1.85f * w, z), cam.a, cam.b, he, he, 3, 11.0f,
               1.4f * fj + 2.8f * t, {1.24f, 1.92f, 2.48f, 0.88f * F});
    }
    for (int j = 0; j < 12; ++j) {
        if (alpha.size() >= kSkyFallAlphaLimit) break;
        const float fj = float(j);
        const float a = fj * kSkyPi / 6.0f - 0.72f * t;
        const float r = (0.24f + 0.72f * skill_fract(0.618f * fj)) * Rs;
        const float x = X + r * std::cos(a), z = Z + r * std::sin(a);
        VfxInstance puff;
        puff.pos_size = glm::vec4(x, sky_h(map, x, z) + 0.28f + 0.18f * float(j % 3), z, 0.76f + 0.2f * float(j % 3));
        puff.color = glm::vec4(0.62f, 0.88f, 1.14f, 0.52f * F);
        puff.params = glm::vec4(20.0f, 0.36f, fj + 1.15f * t, 1.9f * fj);
        alpha.push_back(puff);
    }
    for (int j = 0; j < 36; ++j) {
        const float fj = float(j);
        const float u = skill_fract(0.618f * fj + 0.11f), w = skill_fract(0.754f * fj + 0.43f);
        const float r = (0.2f + 0.82f * u) * Rs, a = 2.39996f * fj - 6.5f * t;
        const float x = X + r * std::cos(a), z = Z + r * std::sin(a);
        P.spark_streak(batch.add, glm::vec3(x, sky_h(map, x, z) + 0.16f + 1.85f * w, z),
                       normalize_or_zero(glm::vec3(std::sin(a), 0.08f, -std::cos(a))), 0.018f, 0.24f, 0.9f * fj,
                       {0.68f, 1.54f, 2.35f, 0.9f * F});
    }
}

}  // namespace zo

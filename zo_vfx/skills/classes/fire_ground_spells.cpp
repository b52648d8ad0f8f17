#include "zo_vfx/skills/classes/fire_ground_spells.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kFirePi = 3.14159265358979f;
constexpr uint32_t kInfernoSealLayer = 20;
constexpr uint32_t kHellfireSealLayer = 19;

float fire_ground_h(const OxMap& map, float x, float z) { return ox_map_height_at(map, x, z); }

}  // namespace

float inferno_seal_size(float radius) { return skill_clamp(radius, 2.9f, 3.4f); }

float inferno_crown_radius(float progress) {
    return 2.28f * (0.65f + 0.35f * std::fmin(1.0f, 3.2f * skill_clamp(progress, 0.0f, 1.0f)));
}

float hellfire_crater_radius(float radius, float progress) {
    const float Rs = skill_clamp(radius, 3.2f, 3.8f);
    const float q = skill_clamp((progress - 0.16f) / 0.84f, 0.0f, 1.0f);
    const float e = 1.0f - std::pow(1.0f - std::fmin(1.0f, 2.4f * q), 3.0f);
    return (0.42f + 0.58f * e) * Rs;
}

void vfx_skill_inferno(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                       const glm::vec3& origin_ground, float yaw, float radius, const glm::vec3& eye, float time,
                       float progress, float fade) {
    const float t = time, p = skill_clamp(progress, 0.0f, 1.0f), f = fade;
    if (!(f > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const float X = origin_ground.x, Z = origin_ground.z, h0 = fire_ground_h(map, X, Z);
    const glm::vec3 C(X, h0 + 0.03f, Z);
    const float Rs = inferno_seal_size(radius), Rr = inferno_crown_radius(p);
    P.scorched_crater(batch.veil, batch.add, map, X, Z, 1.14f * Rs, 0.0f, -0.32f * t, {2.04f, 0.34f, 0.025f, 0.96f * f},
                      {2.4f, 0.74f, 0.06f, 0.9f * f});
    P.magma_extrusion(batch.add, map, X, Z, 1.05f * Rs, 0.88f * (1.0f - 0.28f * p), 3.0f, -0.32f * t,
                      {2.28f, 0.66f, 0.052f, 0.86f * f});
    P.terrain_sacred_seal(batch.add, map, C, Rs, -0.32f * t, kInfernoSealLayer, 0.5f, {2.12f, 0.58f, 0.05f, 0.98f * f});
    P.seal_light_extrusion(batch.add, map, C, Rs, 1.35f * (1.0f - 0.3f * p), -0.32f * t, kInfernoSealLayer, 0.5f,
                           {2.02f, 0.48f, 0.04f, 0.9f * f});
    P.fire_crown(batch.veil, map, C, Rr, 1.32f, 1.45f * t, 1.7f, {1.86f, 0.2f, 0.015f, 0.9f * f});
    P.terrain_ribbon_ring(batch.add, map, C, 0.05f, Rr, eye, 0.055f, 2.2f * t, 1.0f, 2.1f, {2.2f, 0.64f, 0.055f, 0.94f * f});
    P.fire_tongue_ring(fire, C, 0.65f, 2.25f, 10, t, 0.11f, 0.85f * f);
    for (int i = 0; i < 8; ++i) {
        const float fi = float(i);
        const float a = fi * kFirePi / 4.0f + yaw;
        const float x = X + Rr * std::cos(a), z = Z + Rr * std::sin(a);
        const float hi = fire_ground_h(map, x, z);
        const glm::vec3 Pi(x, hi + 0.03f, z);
        P.fire_tongue_ring(fire, Pi, 0.62f, 2.75f, 12, t, 0.2f + 0.13f * fi, f);
        P.fire_crown(batch.veil, map, Pi, 0.48f, 1.45f * (1.0f - 0.25f * p), 2.4f * t + fi, 0.9f * fi,
                     {1.98f, 0.28f, 0.02f, 0.92f * f});
        P.faceted_rock(batch.veil, glm::vec3(x, hi + 0.22f + 0.42f * std::sin(kFirePi * p), z),
                       quat_xyzw(rot_yxz(a + 3.0f * t, 0.25f, fi)), {0.2f, 0.34f, 0.2f}, 0.8f + 2.3f * fi, 1.12f, 1.0f,
                       {2.18f, 0.38f, 0.03f, 0.96f * f});
    }
    P.fire_inferno_ring(fire, C, 1.08f * Rr, 3.45f, t, 0.37f, f);
    for (int i = 0; i < 88; ++i) {
        const float fi = float(i);
        const float u = skill_fract(0.618034f * fi + 0.13f), w = skill_fract(0.754877f * fi + 0.29f);
        const float r = 0.55f + 0.92f * Rs * u;
        const float th = (5.4f - 2.5f * u) * t + 2.39996f * fi;
        const float x = X + r * std::cos(th), z = Z + r * std::sin(th);
        const glm::vec3 pos(x, fire_ground_h(map, x, z) + 0.18f + 3.28f * w + 0.12f * std::sin(2.0f * th + fi), z);
        const glm::vec3 dir = normalize_or_zero(glm::vec3(-std::sin(th), 0.11f + 0.08f * std::cos(1.7f * fi), std::cos(th)));
        const glm::vec4 col = i % 3 == 0 ? glm::vec4(2.55f, 1.52f, 0.28f, 0.96f * f) : glm::vec4(2.38f, 0.72f, 0.08f, 0.94f * f);
        P.spark_streak(batch.add, pos, dir, 0.022f + 0.01f * (1.0f - w), 0.24f + 0.18f * u, 0.91f * fi, col);
    }
    for (int j = 0; j < 28; ++j) {
        const float fj = float(j);
        const float u = skill_fract(0.56984f * fj + 0.21f), w = skill_fract(0.4193f * fj + 0.37f);
        const float r = 0.72f + 0.86f * Rs * u;
        const float th = (3.8f - 1.6f * u) * t + 2.39996f * fj;
        const float x = X + r * std::cos(th), z = Z + r * std::sin(th);
        const float s = 0.075f + 0.048f * (1.0f - 0.5f * w);
        P.faceted_rock(batch.veil,
                       glm::vec3(x, fire_ground_h(map, x, z) + 0.22f + 2.95f * w + 0.16f * std::sin(4.2f * t + fj), z),
                       quat_xyzw(rot_yxz(th + 9.0f * t, 11.0f * t + fj, fj)), {1.18f * s, 0.88f * s, s},
                       0.4f + 2.13f * fj, 1.02f, 1.0f, {2.08f, 0.36f, 0.03f, 0.96f * f});
    }
    const EyeAxes cam = eye_facing_axes(eye, C, glm::vec3(1, 0, 0));  // right and up of the glints
    for (int k = 0; k < 20; ++k) {
        const float fk = float(k);
        const float a = skill_fract(0.6823f * fk + 0.15f), b = skill_fract(0.3819f * fk + 0.41f);
        const float r = 0.85f + 0.8f * Rs * b;
        const float ph = (3.4f - 1.2f * b) * t + 0.3141593f * fk;
        P.quad(batch.add, glm::vec3(X + r * std::cos(ph), h0 + 0.42f + 2.85f * a, Z + r * std::sin(ph)),
               glm::vec3(-std::sin(ph), 0.0f, std::cos(ph)), glm::vec3(0, 1, 0), 0.13f, 0.16f, 3, 12.0f,
               1.3f * fk + 2.0f * t, {2.32f, 0.88f, 0.12f, 0.92f * f});
        const float ph2 = ph + 0.16f + 0.9f * t, r2 = 0.92f * r, a2 = skill_fract(a + 0.47f);
        P.quad(batch.add, glm::vec3(X + r2 * std::cos(ph2), h0 + 0.3f + 3.05f * a2, Z + r2 * std::sin(ph2)), cam.a, cam.b,
               0.11f, 0.11f, 3, 11.0f, 1.9f * fk + 3.5f * t, {2.52f, 1.38f, 0.24f, 0.94f * f});
    }
    for (int s = 0; s < 7; ++s) {
        const float fs = float(s);
        const float L = 0.35f + 0.43f * fs;
        const float rho = Rr * (0.48f + 0.56f * skill_fract(0.618f * fs + 0.2f));
        const float psi = (4.4f - 0.32f * fs) * t + 1.75f * fs;
        std::array<glm::vec3, 11> pts;
        for (int n = 0; n < 11; ++n) {
            const float a = psi - 0.165f * float(n);
            const float x = X + rho * std::cos(a), z = Z + rho * std::sin(a);
            pts[size_t(n)] = glm::vec3(x, fire_ground_h(map, x, z) + L + 0.12f * std::sin(kFirePi * float(n) / 10.0f), z);
        }
        P.ribbon(batch.add, pts, eye, 0.052f, 1.0f, 1.4f * fs, {2.28f, 0.68f, 0.06f, 0.88f * f});
    }
}

void vfx_skill_hellfire(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                        const glm::vec3& origin_ground, float radius, const glm::vec3& eye, float time, float progress,
                        float fade) {
    const float t = time, p = skill_clamp(progress, 0.0f, 1.0f), f = fade;
    if (!(f > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const float X = origin_ground.x, Z = origin_ground.z, h0 = fire_ground_h(map, X, Z);
    if (p < 0.3f)
        P.fire_tongue_ring(fire, glm::vec3(X, h0 + 0.03f + 0.55f * std::sin(kFirePi * p / 0.3f), Z), 0.48f, 1.75f, 14, t,
                           0.19f, f);
    if (p < 0.16f) return;
    const glm::vec3 C(X, h0 + 0.03f, Z);
    const float Rs = skill_clamp(radius, 3.2f, 3.8f);
    const float q = skill_clamp((p - 0.16f) / 0.84f, 0.0f, 1.0f);
    const float Rh = hellfire_crater_radius(radius, p);
    P.scorched_crater(batch.veil, batch.add, map, X, Z, 1.12f * Rh, 0.0f, 0.28f * t, {2.05f, 0.34f, 0.026f, 0.96f * f},
                      {2.42f, 0.76f, 0.065f, 0.92f * f});
    P.magma_extrusion(batch.add, map, X, Z, 1.04f * Rh, 0.95f * (1.0f - 0.3f * q), 3.0f, 0.28f * t,
                      {2.32f, 0.68f, 0.055f, 0.86f * f});
    P.terrain_sacred_seal(batch.add, map, C, Rh, 0.28f * t, kHellfireSealLayer, 0.4f, {2.25f, 0.64f, 0.055f, 0.99f * f});
    P.seal_light_extrusion(batch.add, map, C, Rh, 2.05f * (0.6f + 0.4f * (1.0f - 0.35f * q)), 0.28f * t,
                           kHellfireSealLayer, 0.4f, {2.05f, 0.52f, 0.042f, 0.72f * f});
    P.hellfire_star(batch.veil, batch.add, map, C, Rh, 4.35f * (0.68f + 0.32f * (1.0f - 0.3f * q)), 0.28f * t, 0.4f,
                    {2.25f, 0.62f, 0.05f, 0.68f * f}, {2.38f, 0.82f, 0.08f, 0.72f * f});
    P.fire_crown(batch.veil, map, C, 0.41f * Rh, 1.35f * (1.0f - 0.3f * q), -1.15f * t, 1.2f,
                 {1.86f, 0.2f, 0.016f, 0.88f * f});
    P.terrain_ribbon_ring(batch.add, map, C, 0.045f, 0.41f * Rh, eye, 0.048f, 1.8f * t, 1.0f, 1.5f,
                          {2.25f, 0.66f, 0.06f, 0.94f * f});
    P.fire_tongue_ring(fire, C, 0.68f, 2.85f, 14, t, 0.33f, 0.88f * f);
    for (int i = 0; i < 8; ++i) {
        const float fi = float(i);
        const float a = fi * kFirePi / 4.0f - 0.28f * t;
        const float x = X + 0.88f * Rh * std::cos(a), z = Z + 0.88f * Rh * std::sin(a);
        const float hi = fire_ground_h(map, x, z);
        P.fire_tongue_ring(fire, glm::vec3(x, hi + 0.03f, z), 0.34f, 2.35f, 8, t, 0.1f + 0.13f * fi, 0.82f * f);
        for (int k = 0; k < 3; ++k) {
            const float fk = float(k);
            const float u = skill_fract(0.19f * fi + 2.2f * t + 0.33f * fk);
            const glm::vec3 S(x, hi + 0.25f + 3.85f * u, z);
            const glm::vec4 col(2.45f, 0.82f, 0.08f, 0.94f * (1.0f - 0.65f * u) * f);
            P.quad(batch.add, S, glm::vec3(0, 0, -1), glm::vec3(0, 1, 0), 0.022f, 0.32f, 3, 15.0f, fi + fk, col);
            P.quad(batch.add, S, glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), 0.022f, 0.32f, 3, 15.0f, fi + fk + 1.57f, col);
        }
    }
    for (int j = 0; j < 12; ++j) {
        const float fj = float(j);
        const float a = fj * kFirePi / 6.0f + 0.14f * std::sin(1.9f * fj);
        const float r = (0.48f + 0.48f * skill_fract(0.618f * fj)) * Rs * q;
        const float lift = q < 0.6f ? (1.15f + 0.3f * skill_fract(0.37f * fj)) * std::sin(kFirePi * q / 0.6f)
                                    : 0.4f * std::sin(kFirePi * (q - 0.6f) / 0.4f);
        const float x = X + r * std::cos(a), z = Z + r * std::sin(a);
        P.faceted_rock(batch.veil, glm::vec3(x, fire_ground_h(map, x, z) + 0.1f + lift, z),
                       quat_xyzw(rot_yxz(a + 10.0f * q, 13.0f * q + fj, fj)), {0.115f, 0.086f, 0.098f}, 0.4f + 1.7f * fj,
                       0.98f, 1.0f, {1.98f, 0.3f, 0.025f, 0.96f * f});
    }
}

void vfx_skill_flame(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map, const glm::vec3& target_ground,
                     const glm::vec3& eye, float time, float progress, float fade) {
    const float t = time, p = skill_clamp(progress, 0.0f, 1.0f), f = fade;
    if (!(f > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const float X = target_ground.x, Z = target_ground.z, h0 = fire_ground_h(map, X, Z);
    const glm::vec3 C(X, h0 + 0.03f, Z);
    P.scorched_crater(batch.veil, batch.add, map, X, Z, 1.68f, 0.0f, 0.55f * t, {1.92f, 0.3f, 0.024f, 0.94f * f},
                      {2.32f, 0.68f, 0.055f, 0.88f * f});
    P.magma_extrusion(batch.add, map, X, Z, 1.56f, 0.72f * (1.0f - 0.25f * p), 3.0f, 0.55f * t,
                      {2.22f, 0.6f, 0.048f, 0.82f * f});
    P.terrain_sacred_seal(batch.add, map, C, 1.28f, 0.65f * t, kHellfireSealLayer, 0.3f, {1.98f, 0.48f, 0.04f, 0.88f * f});
    P.fire_crown(batch.veil, map, C, 1.02f, 0.96f, 1.4f * t, 0.8f, {1.68f, 0.14f, 0.012f, 0.88f * f});
    P.fire_tongue_ring(fire, C, 0.72f, 2.85f, 28, t, 0.27f, f);
    for (int s = 0; s < 3; ++s) {
        std::array<glm::vec3, 43> pts;
        for (int n = 0; n < 43; ++n) {
            const float u = float(n) / 42.0f;
            const float a = 2.0f * kFirePi * 1.45f * u - 4.8f * t + 2.0f * kFirePi * float(s) / 3.0f;
            const float rad = 0.68f * (1.0f - 0.58f * u);
            pts[size_t(n)] = glm::vec3(X + rad * std::cos(a), h0 + 0.08f + 2.65f * u, Z + rad * std::sin(a));
        }
        P.ribbon(batch.veil, pts, eye, 0.068f, 1.0f, 1.7f * float(s), {1.82f, 0.18f, 0.014f, 0.84f * f});
    }
    for (int j = 0; j < 6; ++j) {
        const float fj = float(j);
        const float u = skill_fract(0.17f * fj + 1.35f * p);
        const float a = fj * kFirePi / 3.0f + 0.35f;
        const float r = 0.42f + 0.95f * u;
        const float x = X + r * std::cos(a), z = Z + r * std::sin(a);
        P.faceted_rock(batch.veil, glm::vec3(x, fire_ground_h(map, x, z) + 0.08f + 0.78f * std::sin(kFirePi * u), z),
                       quat_xyzw(rot_yxz(7.0f * t + fj, 9.0f * t, fj)), {0.088f, 0.066f, 0.078f}, 0.4f + 2.1f * fj,
                       0.96f, 1.0f, {1.96f, 0.3f, 0.025f, 0.94f * f});
    }
}

}  // namespace zo

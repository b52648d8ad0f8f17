#include "zo_vfx/skills/classes/wizard_bolts.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kBoltPi = 3.14159265358979f;
constexpr glm::vec3 kBoltUp(0.0f, 1.0f, 0.0f);

// Launch S, aim T, ball B and the flight frame (D along the flight, R and U across it).
struct BoltPath {
    glm::vec3 S, T, B, D, R, U;
    float u;
};

BoltPath bolt_path(const glm::vec3& Og, const glm::vec3& Tg, float yaw, float lift, float aim_lift, float fallback_run,
                   float p) {
    BoltPath b;
    const glm::vec3 fwd(std::sin(yaw), 0.0f, std::cos(yaw));
    b.S = glm::vec3(Og.x + 0.58f * fwd.x, Og.y + lift, Og.z + 0.58f * fwd.z);
    const glm::vec3 off = Tg - Og;
    b.T = glm::dot(off, off) > 0.25f ? glm::vec3(Tg.x, Tg.y + aim_lift, Tg.z) : b.S + fallback_run * fwd;
    b.u = skill_clamp(1.28f * p, 0.0f, 1.0f);
    b.B = (1.0f - b.u) * b.S + b.u * b.T;
    b.D = normalize_or(b.T - b.S, fwd);
    b.R = normalize_or(glm::cross(b.D, kBoltUp), glm::vec3(1, 0, 0));
    b.U = normalize_or(glm::cross(b.R, b.D), glm::vec3(0, 1, 0));
    return b;
}

void bolt_energy_flight(const SkillPrimitives& P, VfxBatch& batch, const BoltPath& b, const glm::vec3& eye, float t,
                   float f) {
    const glm::vec3 &B = b.B, &D = b.D, &R = b.R, &U = b.U;
    const float fl = f * skill_clamp(1.0f - std::fmax(b.u - 0.88f, 0.0f) / 0.12f, 0.18f, 1.0f);
    const float Rb = 0.28f + 0.022f * std::sin(16.0f * t);
    P.elemental_sphere(batch.veil, batch.add, B, Rb, 0.0f, 2.2f * t, {0.06f, 0.68f, 2.35f, 0.96f * fl},
                       {0.42f, 1.52f, 2.58f, 0.92f * fl});
    const EyeAxes cam = eye_facing_axes(eye, B, glm::vec3(1, 0, 0));
    const float sg = 5.2f * t;
    P.quad(batch.add, B, std::cos(sg) * cam.a + std::sin(sg) * cam.b, std::cos(sg) * cam.b - std::sin(sg) * cam.a,
           1.48f * Rb, 1.48f * Rb, 3, 24.0f, 0.3f, {0.34f, 1.24f, 2.38f, 0.78f * fl});
    for (int k = 0; k < 6; ++k) {
        const float fk = float(k);
        const float g = std::pow(0.5f + 0.5f * std::sin(1.13f * fk + 7.5f * t), 1.8f);
        const float th = fk * kBoltPi / 3.0f + 3.4f * t;
        const glm::vec3 v =
            normalize_or_zero(std::cos(th) * R + std::sin(th) * U + 0.65f * std::sin(2.1f * fk + 2.6f * t) * D);
        P.quad(batch.add, B + (0.88f + 0.35f * g) * Rb * v, cam.a, cam.b, 0.085f + 0.095f * g, 0.085f + 0.095f * g, 3,
               11.0f, 1.9f * fk, {0.68f, 1.65f, 2.55f, (0.55f + 0.45f * g) * fl});
    }
    for (int i = 0; i < 8; ++i) {
        const float fi = float(i);
        const float z = 1.0f - (fi + 0.5f) / 4.0f;
        const float r = std::sqrt(std::fmax(1.0f - z * z, 0.0f));
        const float ph = 2.39996f * fi + 8.2f * t;
        const glm::vec3 w = normalize_or_zero(r * std::cos(ph) * R + z * U + 0.65f * r * std::sin(ph) * D);
        const float L = (1.75f + 0.65f * (0.5f + 0.5f * std::sin(1.7f * fi + 11.0f * t))) * Rb;
        P.lightning_tendrils(batch.add, eye, B + 0.82f * Rb * w, B + L * w - 0.14f * D, 10, 0.068f, 0.02f, 0.0f,
                             1.35f * t, 2.3f * fi + 0.4f, {0.58f, 1.54f, 2.48f, 0.94f * fl});
    }
    for (int i = 0; i < 18; ++i) {
        const float fi = float(i);
        const float a = skill_fract(fi / 18.0f + 3.2f * t);
        const float psi = 2.39996f * fi - 4.5f * t;
        const glm::vec3 c = std::cos(psi) * R + std::sin(psi) * U;
        P.spark_streak(batch.add, B - 1.15f * a * D + (0.45f + 1.45f * a) * Rb * c, normalize_or_zero(0.68f * c - 0.72f * D),
                       0.018f, 0.19f, 1.5f * fi, {0.54f, 1.58f, 2.52f, 0.94f * std::pow(1.0f - a, 0.75f) * fl});
    }
    const float L = std::fmin(glm::length(B - b.S), 1.45f);
    if (!(L > 0.12f)) return;
    std::array<glm::vec3, 9> sheath;
    for (int k = 0; k < 9; ++k) sheath[size_t(k)] = B - (float(k) / 8.0f) * L * D;
    P.arrow_sheath(batch.veil, sheath, 9, eye, 0.11f, {0.015f, 0.1f, 0.48f, 0.68f * fl});
    for (int j = 0; j < 2; ++j) {
        std::array<glm::vec3, 10> strand;
        for (int k = 0; k < 10; ++k) {
            const float s = float(k) / 9.0f;
            const float om = 7.0f * s - 14.0f * t + float(j) * kBoltPi;
            strand[size_t(k)] = B - L * s * D + 0.095f * (1.0f - 0.65f * s) * (std::cos(om) * R + std::sin(om) * U);
        }
        P.ribbon(batch.add, strand, eye, 0.03f, 0.0f, j == 0 ? 0.0f : 1.7f, {0.18f, 1.14f, 2.28f, 0.84f * fl});
    }
}

void bolt_energy_burst(const SkillPrimitives& P, VfxBatch& batch, const OxMap& map, const BoltPath& b,
                  const glm::vec3& eye, float t, float f) {
    const glm::vec3& T = b.T;
    const float k = skill_clamp((b.u - 0.74f) / 0.26f, 0.0f, 1.0f);
    const float fi = f * std::pow(1.0f - k, 0.75f);
    const EyeAxes cam = eye_facing_axes(eye, T, glm::vec3(1, 0, 0));
    P.quad(batch.add, T, cam.a, cam.b, 0.28f + 0.62f * k, 0.28f + 0.62f * k, 3, 24.0f, 4.1f,
           {0.56f, 1.36f, 2.2f, 0.94f * fi});
    P.terrain_ribbon_ring(batch.add, map, T, 0.04f, 0.22f + 1.05f * k, eye, 0.036f, 3.2f * t, 0.0f, 1.3f,
                          {0.28f, 1.12f, 1.98f, 0.82f * fi});
    for (int i = 0; i < 10; ++i) {
        const float a = float(i) * 2.0f * kBoltPi / 10.0f + 0.3f;
        const glm::vec3 Di =
            normalize_or_zero(glm::vec3(0.85f * std::cos(a), 0.45f + 0.25f * std::sin(1.9f * float(i)), 0.85f * std::sin(a)));
        P.spark_streak(batch.add, T + (0.14f + 0.82f * k) * Di, Di, 0.02f, 0.24f, 1.7f * float(i),
                       {0.64f, 1.48f, 2.28f, 0.92f * fi});
    }
}

void bolt_fire_flight(const SkillPrimitives& P, VfxBatch& batch, std::vector<WorldFireIn>& fire, const BoltPath& b,
                 const glm::vec3& eye, float t, float f) {
    const glm::vec3 &B = b.B, &D = b.D, &R = b.R, &U = b.U;
    const float Rb = 0.29f + 0.02f * std::sin(15.0f * t);
    P.elemental_sphere(batch.veil, batch.add, B, Rb, 1.0f, 2.6f * t, {2.28f, 0.44f, 0.03f, 0.98f * f},
                       {2.48f, 0.98f, 0.14f, 0.92f * f});
    P.fire_ball_core(fire, B, D, Rb, t, 0.19f, f);
    const float travelled = glm::length(B - b.S);
    P.fire_trail(fire, B, D, 0.26f, skill_clamp(travelled, 0.35f, 1.65f), t, 0.31f, 0.92f * f);
    for (int i = 0; i < 14; ++i) {
        const float fi = float(i);
        const float a = skill_fract(fi / 14.0f + 3.4f * t);
        const float psi = 2.39996f * fi + 5.0f * t;
        const glm::vec3 c = std::cos(psi) * R + std::sin(psi) * U;
        P.spark_streak(batch.add, B - 0.95f * a * D + (0.65f + 1.35f * a) * Rb * c, normalize_or_zero(0.75f * c - 0.65f * D),
                       0.02f, 0.22f, 1.3f * fi, {2.38f, 0.58f, 0.04f, 0.94f * (1.0f - a) * f});
    }
    const float L = skill_clamp(travelled, 0.25f, 1.35f);
    std::array<glm::vec3, 8> smoke;
    for (int k = 0; k < 8; ++k) smoke[size_t(k)] = B - (float(k) / 7.0f) * L * D;
    P.ribbon(batch.veil, smoke, eye, 0.13f, 1.0f, 0.7f, {1.82f, 0.16f, 0.012f, 0.8f * f});
}

void bolt_fire_burst(const SkillPrimitives& P, VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                const BoltPath& b, float t, float f) {
    const glm::vec3& T = b.T;
    const float k = skill_clamp((b.u - 0.74f) / 0.26f, 0.0f, 1.0f);
    const float fi = f * (1.0f - 0.65f * k);
    const glm::vec3 G(T.x, ox_map_height_at(map, T.x, T.z) + 0.03f, T.z);
    P.scorched_crater(batch.veil, batch.add, map, T.x, T.z, 0.92f + 0.56f * k, 0.0f, 0.65f * t,
                      {1.88f, 0.28f, 0.022f, 0.94f * fi}, {2.28f, 0.66f, 0.052f, 0.86f * fi});
    P.magma_extrusion(batch.add, map, T.x, T.z, 0.86f + 0.48f * k, 0.54f * (1.0f - 0.35f * k), 3.0f, 0.65f * t,
                      {2.18f, 0.58f, 0.045f, 0.8f * fi});
    P.fire_tongue_ring(fire, G, 0.62f, 1.75f, 14, t, 0.57f, fi);
    for (int j = 0; j < 6; ++j) {
        const float fj = float(j);
        const float a = fj * kBoltPi / 3.0f + 0.4f;
        const float rho = 0.18f + (0.98f + 0.25f * std::fabs(std::sin(1.7f * fj))) * k;
        const float lift = (0.68f + 0.04f * fj) * std::sin(kBoltPi * k);
        const float x = T.x + rho * std::cos(a), z = T.z + rho * std::sin(a);
        P.faceted_rock(batch.veil, glm::vec3(x, ox_map_height_at(map, x, z) + 0.08f + lift, z),
                       quat_xyzw(rot_yxz(7.0f * t + fj, 9.0f * t, fj)), {0.08f, 0.062f, 0.072f}, 1.9f * fj + 0.3f,
                       0.94f, 1.0f, {1.88f, 0.26f, 0.02f, 0.94f * fi});
    }
}

}  // namespace

void vfx_skill_energy_ball(glm::vec3& out, VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                           const glm::vec3& target_ground, float yaw, const glm::vec3& eye, float time, float progress,
                           float fade) {
    const BoltPath b = bolt_path(origin_ground, target_ground, yaw, 1.06f, 1.02f, 6.2f, progress);
    out = b.B;
    if (!(fade > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    if (b.u < 0.98f) bolt_energy_flight(P, batch, b, eye, time, fade);
    if (b.u >= 0.74f) bolt_energy_burst(P, batch, map, b, eye, time, fade);
}

void vfx_skill_fire_ball(glm::vec3& out, VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                         const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                         const glm::vec3& eye, float time, float progress, float fade) {
    const BoltPath b = bolt_path(origin_ground, target_ground, yaw, 1.14f, 1.0f, 6.4f, progress);
    out = b.B;
    if (!(fade > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    if (b.u < 0.97f) bolt_fire_flight(P, batch, fire, b, eye, time, fade);
    if (b.u >= 0.74f) bolt_fire_burst(P, batch, fire, map, b, time, fade);
}

void vfx_skill_power_wave(glm::vec3& out, VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                          const glm::vec3& target_ground, float yaw, const glm::vec3& eye, float time, float progress,
                          float fade) {
    const glm::vec3& Og = origin_ground;
    const float t = time, f = fade;
    const glm::vec3 fwd(std::sin(yaw), 0.0f, std::cos(yaw)), sd(std::cos(yaw), 0.0f, -std::sin(yaw));
    const float Lr = skill_clamp(glm::length(target_ground - Og), 5.2f, 8.8f);
    const float d = std::fmin(skill_clamp(progress, 0.0f, 1.0f) * Lr + 0.55f, Lr);
    const float px = Og.x + d * fwd.x, pz = Og.z + d * fwd.z;
    const float hP = ox_map_height_at(map, px, pz);
    const glm::vec3 P0(px, hP, pz);
    out = glm::vec3(px, hP + 0.05f, pz);
    if (!(f > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const auto ground = [&](const glm::vec3& g, float lift) {
        return glm::vec3(g.x, ox_map_height_at(map, g.x, g.z) + lift, g.z);
    };
    const glm::vec3 w1 = P0 + 0.22f * fwd, w2 = P0 + 0.34f * fwd;
    P.curling_wave(batch.veil, batch.add, map, w1.x, w1.z, fwd.x, fwd.z, 2.65f, 1.12f, 0.68f, 1.35f * t, false, 0.3f,
                   0.96f * f);
    P.curling_wave(batch.veil, batch.add, map, w2.x, w2.z, fwd.x, fwd.z, 1.82f, 0.78f, 0.84f, 1.55f * t, false, 1.9f,
                   0.88f * f);
    std::array<glm::vec3, 19> crest;
    for (int i = 0; i < 19; ++i) {
        const float s = 2.0f * float(i) / 18.0f - 1.0f;
        crest[size_t(i)] = ground(P0 - 1.04f * s * sd - 0.56f * s * s * fwd, 0.1f + 0.34f * (1.0f - s * s));
    }
    P.arrow_sheath(batch.veil, crest, 19, eye, 0.22f, {0.02f, 0.14f, 0.52f, 0.82f * f});
    P.ribbon(batch.add, crest, eye, 0.12f, 0.0f, 0.4f, {0.3f, 1.24f, 2.22f, 0.96f * f});
    P.arrow_flight_rings(batch.add, glm::vec3(P0.x - 0.25f * fwd.x, hP + 0.37f, P0.z - 0.25f * fwd.z), fwd, 0.88f, eye,
                         1.8f * t, 0.7f, {0.24f, 1.18f, 2.15f, 0.8f * f}, {0.58f, 1.62f, 2.45f, 0.86f * f});
    const float L = std::fmin(d, 2.65f);
    for (float sigma : {1.0f, -1.0f}) {
        std::array<glm::vec3, 13> wake;
        for (int k = 0; k < 13; ++k) {
            const float s = float(k) / 12.0f;
            wake[size_t(k)] = ground(P0 - L * s * fwd + sigma * (0.28f + 0.78f * s) * sd, 0.065f);
        }
        P.ribbon(batch.add, wake, eye, 0.056f, 0.0f, sigma > 0.0f ? 0.5f : 2.5f, {0.22f, 1.06f, 2.02f, 0.84f * f});
    }
    constexpr float kOffsets[4] = {0.75f, 0.25f, -0.25f, -0.75f};
    constexpr float kSeeds[4] = {0.3f, 2.4f, 4.5f, 6.6f};
    for (int m = 0; m < 4; ++m) {
        const float o = kOffsets[m];
        P.lightning_tendrils(batch.add, eye, ground(P0 + o * sd + 0.12f * fwd, 0.28f),
                             ground(P0 + 1.35f * o * sd - 1.15f * fwd, 0.08f), 12, 0.1f, 0.018f, 0.0f, 1.35f * t,
                             kSeeds[m], {0.54f, 1.48f, 2.38f, 0.82f * f});
    }
    for (int i = 0; i < 10; ++i) {
        const float s = 2.0f * float(i) / 9.0f - 1.0f;
        P.spark_streak(batch.add, ground(P0 - 0.92f * s * sd - 0.38f * s * s * fwd, 0.18f),
                       normalize_or_zero(0.75f * fwd - 0.35f * s * sd + 0.55f * kBoltUp), 0.022f, 0.26f,
                       1.3f * float(i), {0.58f, 1.52f, 2.35f, 0.92f * f});
    }
}

}  // namespace zo

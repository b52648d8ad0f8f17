#include <array>
#include <cmath>

#include "zo_vfx/skills/classes/dark_knight/knight_common.h"
#include "zo_vfx/skills/classes/dark_knight/slash_and_blow.h"

namespace zo {
namespace {

constexpr glm::vec3 kThrustUp(0.0f, 1.0f, 0.0f);

struct ThrustFrame {
    glm::vec3 D, S, H, T, Q;
    float gQ, lambda, e, t, p;
};

// The streamer point before the blend towards the hilt, never below 0.18 over the ground.
glm::vec3 thrust_lift(const OxMap& map, glm::vec3 p0) {
    const float floor = ox_map_height_at(map, p0.x, p0.z) + 0.18f;
    if (!(p0.y >= floor)) p0.y = floor;
    return p0;
}

// Four strands along the blade: `turn` and `spin` set the winding, r0/r1 the collar and body radii.
void thrust_helix(const SkillPrimitives& P, VfxBatch& b, const ThrustFrame& F, const glm::vec3& eye, float turn,
                  float spin, float r0, float r1, float style, float phase_step, float w_even, float w_odd,
                  const glm::vec4& first, const glm::vec4& rest) {
    std::array<glm::vec3, 64> pts;
    for (int s = 0; s < 4; ++s) {
        for (int k = 0; k < 64; ++k) {
            const float u = float(k) / 63.0f;
            const float a = turn * u + spin * F.t + float(s) * kKnightPi / 2.0f;
            const float r = u <= 0.06f ? r0 + (r1 - r0) * u / 0.06f
                                       : r1 * std::pow(1.0f - (u - 0.06f) / 0.94f, 1.22f) + 0.008f;
            pts[size_t(k)] = F.H + u * F.lambda * F.D + r * std::cos(a) * F.S + r * std::sin(a) * kThrustUp;
        }
        P.ribbon(b.add, pts, eye, s % 2 == 0 ? w_even : w_odd, style, phase_step * float(s), s == 0 ? first : rest);
    }
}

void thrust_death_stab(const SkillPrimitives& P, VfxBatch& b, const OxMap& map, const ThrustFrame& F,
                       const std::array<glm::vec3, 10>& core, const glm::vec3& eye) {
    const float e = F.e, t = F.t, p = F.p;
    P.ribbon(b.add, core, eye, 0.036f, 3.0f, 2.2f * t, {0.14f, 0.96f, 2.38f, 0.94f * e});
    P.ribbon(b.add, core, eye, 0.015f, 3.0f, 3.4f * t + 1.1f, {1.48f, 2.08f, 2.52f, 0.96f * e});
    std::array<glm::vec3, 26> stream;
    for (int j = 0; j < 10; ++j) {
        const float fj = float(j);
        const float beta = 2.0f * kKnightPi * fj / 10.0f;
        const float aj = 0.78f + 0.22f * (0.5f + 0.5f * std::sin(1.9f * fj));
        const float tj = 3.6f + 0.8f * std::cos(1.3f * fj);
        const float rj = 0.74f + 0.26f * std::cos(1.7f * fj);
        const float vj = 0.76f + 0.24f * std::sin(2.3f * fj);
        for (int k = 0; k < 26; ++k) {
            const float u = float(k) / 25.0f, w = 1.0f - u, q = std::pow(w, 1.22f);
            const float th = tj * u + beta - 9.5f * t;
            const float rho = (1.18f * q + 0.1f) * rj;
            const glm::vec3 p0 = thrust_lift(map, F.H - 3.8f * aj * w * F.D + rho * std::cos(th) * F.S +
                                                      ((0.58f * q + 0.08f) * vj * std::sin(th) - 0.1f * q) * kThrustUp);
            stream[size_t(k)] = p0 + 0.45f * u * u * (F.H - p0);
        }
        const bool third = j % 3 == 0;
        const glm::vec4 col = third ? glm::vec4(0.86f, 1.72f, 2.42f, 0.72f * e)
                              : j % 2 == 0 ? glm::vec4(0.14f, 0.88f, 2.25f, 0.64f * e)
                                           : glm::vec4(0.32f, 1.18f, 2.34f, 0.58f * e);
        P.ribbon(b.add, stream, eye, third ? 0.022f : 0.015f, 3.0f, 0.85f * fj, col);
    }
    for (int i = 0; i < 38; ++i) {
        const float fi = float(i);
        const float c = skill_clamp(skill_fract(0.618f * fi + 3.1f * t), 0.08f, 0.96f);
        const float w = 1.0f - c, q = std::pow(w, 1.22f);
        const float th = 2.39996f * fi - 4.5f * t;
        const glm::vec3 X = F.H - 3.6f * w * F.D + 1.16f * q * std::cos(th) * F.S + 0.56f * q * std::sin(th) * kThrustUp;
        P.spark_streak(b.add, X, normalize_or(F.H - X, F.D), 0.014f, 0.22f, fi,
                       {0.42f, 1.38f, 2.38f, 0.86f * std::pow(c, 0.75f) * e});
    }
    P.lance_cone(b.veil, b.add, F.H, F.T, 0.38f, 0.52f, 0.06f, 6.0f, 1.6f * t, {0.04f, 0.44f, 1.92f, 0.72f * e},
                 {0.16f, 0.94f, 2.34f, 0.58f * e});
    P.mach_vapor_cone(b.add, F.H + 0.38f * F.D, F.D, 0.52f, -0.24f, 5.2f * t, {0.24f, 1.18f, 2.38f, 0.56f * e});
    P.mach_vapor_cone(b.add, F.Q, F.D, 0.44f, -0.2f, 1.4f - 6.8f * t, {0.86f, 1.78f, 2.48f, 0.72f * e});
    thrust_helix(P, b, F, eye, 13.5f, -22.0f, 0.34f, 0.5f, 3.0f, 1.4f, 0.022f, 0.015f,
                 {1.18f, 1.88f, 2.48f, 0.88f * e}, {0.14f, 0.88f, 2.28f, 0.78f * e});
    const float seeds[4] = {0.5f, 2.8f, 5.1f, 7.4f};
    const glm::vec3 B = F.H + 0.14f * F.D;
    for (int m = 0; m < 4; ++m) {
        const float a = 1.8f * t + float(m) * kKnightPi / 2.0f;
        const glm::vec3 ring = std::cos(a) * F.S + std::sin(a) * kThrustUp;
        const glm::vec4 col = m == 0 ? glm::vec4(1.56f, 2.08f, 2.52f, 0.95f * e) : glm::vec4(0.38f, 1.38f, 2.42f, 0.88f * e);
        P.lightning_tendrils(b.add, eye, B + 0.32f * ring, F.T + 0.04f * ring, 32, 0.2f, 0.02f, 3.0f, t, seeds[m], col);
    }
    for (int j = 0; j < 10; ++j) {
        const float psi = 2.0f * kKnightPi * float(j) / 10.0f + 1.6f * p;
        const glm::vec3 E = normalize_or_zero(0.84f * F.D + 0.48f * std::cos(psi) * F.S + 0.42f * std::sin(psi) * kThrustUp);
        P.faceted_crystal(b.veil, F.Q + (1.28f * p + 0.24f) * E, rot_arc(kThrustUp, E), 0.044f, 0.28f, 6.0f, float(j),
                          {0.24f, 1.22f, 2.22f, 0.96f * e});
    }
    for (int i = 0; i < 76; ++i) {
        const float fi = float(i), th = 2.39996f * fi;
        const glm::vec3 dir = normalize_or_zero(0.86f * F.D + 0.46f * std::cos(th) * F.S + 0.38f * std::sin(th) * kThrustUp);
        const float d = std::fmax(skill_fract(0.618f * fi), 0.18f) * 2.05f * p + 0.12f;
        const bool fourth = i % 4 == 0;
        P.spark_streak(b.add, F.Q + d * dir, dir, fourth ? 0.021f : 0.015f, 0.24f, fi,
                       fourth ? glm::vec4(1.68f, 2.15f, 2.52f, 0.98f * e) : glm::vec4(0.72f, 1.68f, 2.42f, 0.94f * e));
    }
}

void thrust_impale(const SkillPrimitives& P, VfxBatch& b, std::vector<WorldFireIn>& fire, const OxMap& map,
                   const ThrustFrame& F, const std::array<glm::vec3, 10>& core, const glm::vec3& eye) {
    const float e = F.e, t = F.t, p = F.p;
    P.ribbon(b.add, core, eye, 0.048f, 1.0f, 2.2f * t, {2.32f, 0.56f, 0.06f, 0.96f * e});
    P.ribbon(b.add, core, eye, 0.015f, 2.0f, 3.4f * t + 1.1f, {2.45f, 1.58f, 0.42f, 0.98f * e});
    std::array<glm::vec3, 20> stream;
    for (int j = 0; j < 8; ++j) {
        const float beta = kKnightPi * float(j) / 4.0f;
        for (int k = 0; k < 20; ++k) {
            const float u = float(k) / 19.0f, w = 1.0f - u, q = std::pow(w, 1.22f);
            const float th = 3.6f * u + beta + 8.5f * t;
            const glm::vec3 p0 = thrust_lift(map, F.H - 3.4f * w * F.D + 1.15f * q * std::cos(th) * F.S +
                                                      0.56f * q * std::sin(th) * kThrustUp);
            stream[size_t(k)] = p0 + 0.4f * u * u * (F.H - p0);
        }
        const glm::vec4 col = j % 2 == 0 ? glm::vec4(2.24f, 0.58f, 0.06f, 0.78f * e) : glm::vec4(1.92f, 0.08f, 0.02f, 0.7f * e);
        P.ribbon(b.add, stream, eye, 0.02f, 1.0f, 0.9f * float(j), col);
    }
    P.lance_cone(b.veil, b.add, F.H, F.T, 0.42f, 0.58f, 0.06f, 7.0f, 1.6f * t, {1.76f, 0.06f, 0.018f, 0.78f * e},
                 {2.28f, 0.48f, 0.045f, 0.74f * e});
    P.mach_vapor_cone(b.add, F.H + 0.4f * F.D, F.D, 0.56f, -0.28f, 5.6f * t, {2.28f, 0.62f, 0.08f, 0.6f * e});
    P.mach_vapor_cone(b.add, F.Q, F.D, 0.46f, -0.22f, 1.1f - 6.4f * t, {2.38f, 1.08f, 0.16f, 0.74f * e});
    thrust_helix(P, b, F, eye, 12.5f, 20.0f, 0.38f, 0.56f, 1.0f, 1.6f, 0.026f, 0.018f,
                 {2.32f, 0.72f, 0.09f, 0.95f * e}, {1.98f, 0.08f, 0.024f, 0.9f * e});
    P.fire_breath(fire, F.H, F.Q, F.gQ, eye, t, e, 0.37f, 0.76f);
    const float m = 1.32f * p + 0.42f;
    P.faceted_crystal(b.veil, F.Q + 0.783f * m * F.D, rot_arc(kThrustUp, F.D), 0.096f, 0.64f, 1.0f, 0.0f,
                      {2.22f, 0.38f, 0.03f, 0.98f * e});
    for (int j = 1; j <= 9; ++j) {
        const float psi = 2.0f * kKnightPi * float(j) / 10.0f + 0.25f;
        const glm::vec3 E = normalize_or_zero(0.84f * F.D + 0.48f * std::cos(psi) * F.S +
                                              (0.4f * std::sin(psi) + 0.08f) * kThrustUp);
        const glm::vec4 col = j % 3 == 0 ? glm::vec4(2.22f, 0.38f, 0.03f, 0.98f * e) : glm::vec4(1.86f, 0.04f, 0.025f, 0.98f * e);
        P.faceted_crystal(b.veil, F.Q + 0.5568f * m * E, rot_arc(kThrustUp, E), 0.072f, 0.46f, 1.0f, float(j), col);
    }
    for (int i = 0; i < 78; ++i) {
        const float fi = float(i), th = 2.39996f * fi;
        const glm::vec3 dir = normalize_or_zero(0.84f * F.D + 0.48f * std::cos(th) * F.S + 0.4f * std::sin(th) * kThrustUp);
        const float d = std::fmax(skill_fract(0.618f * fi), 0.2f) * 1.95f * p + 0.14f;
        const glm::vec4 col = i % 2 == 0 ? glm::vec4(2.32f, 0.72f, 0.09f, 0.96f * e) : glm::vec4(1.98f, 0.08f, 0.026f, 0.96f * e);
        P.spark_streak(b.add, F.Q + d * dir, dir, i % 4 == 0 ? 0.022f : 0.016f, 0.24f, fi, col);
    }
}

}  // namespace

void vfx_skill_thrust(VfxBatch& batch, std::vector<VfxInstance>& alpha, std::vector<WorldFireIn>& fire,
                      const OxMap& map, const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                      const glm::vec3& eye, float time, float progress, bool impale) {
    const float p = progress;
    const float e = skill_clamp(8.5f * p, 0.0f, 1.0f) * skill_clamp(2.8f * (1.0f - p), 0.0f, 1.0f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const float ox = origin_ground.x, oy = origin_ground.y, oz = origin_ground.z;
    const glm::vec3 delta(target_ground.x - ox, 0.0f, target_ground.z - oz);
    const float len2 = glm::dot(delta, delta);
    ThrustFrame F{};
    F.D = len2 > 0.04f ? normalize_or(delta, forward(yaw)) : forward(yaw);
    F.S = normalize_or(glm::vec3(F.D.z, 0.0f, -F.D.x), glm::vec3(1.0f, 0.0f, 0.0f));
    const float L = len2 > 0.04f ? skill_clamp(std::sqrt(len2), 2.2f, 5.2f) : 2.2f;
    const float qx = ox + L * F.D.x, qz = oz + L * F.D.z;
    F.gQ = ox_map_height_at(map, qx, qz);
    F.Q = glm::vec3(qx, F.gQ + 1.08f, qz);
    F.H = glm::vec3(ox + 0.58f * F.D.x, oy + (impale ? 1.16f : 1.1f), oz + 0.58f * F.D.z);
    const float ell = (0.48f + 0.52f * skill_clamp(2.6f * p, 0.0f, 1.0f)) * (L + (impale ? 1.95f : 2.25f));
    F.T = F.H + ell * F.D;
    F.lambda = skill_clamp(ell, 2.4f, 7.0f);
    F.e = e;
    F.t = time;
    F.p = p;

    std::array<glm::vec3, 8> sheath;
    for (int k = 0; k < 8; ++k) sheath[size_t(k)] = F.H + (float(k) / 7.0f) * (F.T - F.H);
    if (impale)
        P.arrow_sheath(batch.veil, sheath, 8, eye, 0.15f, {0.24f, 0.01f, 0.015f, 0.86f * e});
    else
        P.arrow_sheath(batch.veil, sheath, 8, eye, 0.22f, {0.005f, 0.04f, 0.28f, 0.9f * e});
    std::array<glm::vec3, 10> core;
    const glm::vec3 c0 = F.H - 0.22f * F.D, c1 = F.T + 0.32f * F.D;
    for (int k = 0; k < 10; ++k) core[size_t(k)] = c0 + (float(k) / 9.0f) * (c1 - c0);

    if (impale)
        thrust_impale(P, batch, fire, map, F, core, eye);
    else
        thrust_death_stab(P, batch, map, F, core, eye);

    const glm::vec4 puff = impale ? glm::vec4(0.64f, 0.14f, 0.12f, 0.38f * e) : glm::vec4(0.42f, 0.86f, 1.38f, 0.38f * e);
    skill_append_mist_puff(alpha, {F.Q.x, F.gQ + 0.28f, F.Q.z}, 0.68f, puff, 0.35f, 2.0f * time, 1.3f);
}

}  // namespace zo

#include <array>
#include <cmath>

#include "zo_vfx/skills/classes/dark_knight/knight_common.h"
#include "zo_vfx/skills/classes/dark_knight/slash_and_blow.h"

namespace zo {
namespace {

constexpr glm::vec3 kStrikeUp(0.0f, 1.0f, 0.0f);

// The cleave in front of the caster, strength w.
void strike_cleave(const SkillPrimitives& P, VfxBatch& b, const glm::vec3& O, float yaw, const glm::vec3& eye,
                   const EyeAxes& cam, float t, float p, float w) {
    const glm::vec3 F = forward(yaw), S = side(yaw);
    const glm::vec3 C = O + 0.44f * F + glm::vec3(0.0f, 1.26f, 0.0f);
    const glm::vec3 D0 = normalize_or_zero(glm::vec3(std::sin(yaw), 0.44f, std::cos(yaw)));
    const glm::vec3 N1 = normalize_or_zero(0.86f * S + glm::vec3(0.0f, 0.5f, 0.0f));
    const glm::vec3 N2 = normalize_or_zero(0.28f * F + 0.68f * S + glm::vec3(0.0f, -0.44f, 0.0f));
    const glm::vec3 A = normalize_or_zero(D0 - glm::dot(D0, N1) * N1);
    const glm::vec3 B = normalize_or_zero(glm::cross(N1, A));
    std::array<glm::vec3, 22> path;
    for (int i = 0; i < 22; ++i) {
        const float u = float(i) / 21.0f;
        const float a = 3.518584f * (u - 0.5f);
        path[size_t(i)] = C + 2.24f * normalize_or_zero(std::cos(a) * A + std::sin(a) * B) +
                          0.0375f * std::sin(kKnightPi * u) * N1;
    }
    P.arrow_sheath(b.veil, path, 22, eye, 0.22f, {0.008f, 0.07f, 0.34f, 0.84f * w});
    P.blade_arc(b.veil, b.add, C, D0, N1, 0.78f, 2.16f, 3.455752f, 0.0f, 0.14f, 4.0f, 2.8f * p,
                {0.015f, 0.32f, 1.54f, 0.96f * w}, {0.28f, 1.24f, 2.34f, 0.86f * w});
    P.blade_arc(b.veil, b.add, C + 0.12f * F, D0, N2, 0.88f, 2.02f, 3.015929f, 0.14f, 0.1f, 0.0f, 3.4f * p + 1.1f,
                {0.03f, 0.46f, 1.68f, 0.82f * w}, {0.62f, 1.58f, 2.42f, 0.78f * w});
    P.ribbon(b.add, path, eye, 0.04f, 3.0f, 2.0f * p, {0.92f, 1.82f, 2.48f, 0.92f * w});
    const int ends[4] = {3, 8, 13, 18};
    const float seeds[3] = {1.7f, 3.6f, 5.5f};
    for (int k = 0; k < 3; ++k)
        P.lightning_tendrils(b.add, eye, path[size_t(ends[k])], path[size_t(ends[k + 1])], 14, 0.14f, 0.02f, 3.0f, t,
                             seeds[k], {1.18f, 1.96f, 2.52f, 0.88f * w});
    for (int k = 0; k < 10; ++k) {
        const float fk = float(k);
        const glm::vec3& at = path[size_t(2 * k + 2)];
        const glm::vec3 Q = at + (0.14f + 0.08f * float(k % 3)) * normalize_or_zero(at - C);
        if (k % 2 == 0)
            P.snowflake(b.veil, b.add, Q, eye, 0.068f, 1.4f * fk + t, 0.9f * fk, {0.12f, 0.64f, 1.48f, 0.92f * w},
                        {1.24f, 1.88f, 2.38f, 0.9f * w});
        else
            P.quad(b.add, Q, cam.a, cam.b, 0.054f, 0.054f, 3, 11.0f, 1.7f * fk + 2.5f * t, {1.38f, 2.02f, 2.52f, 0.88f * w});
    }
}

}  // namespace

void vfx_skill_strike_of_destruction(VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map,
                                     const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                                     float radius, const glm::vec3& eye, float time, float progress) {
    const float p = progress;
    const float e = skill_clamp(8.0f * p, 0.0f, 1.0f) * skill_clamp(2.6f * (1.0f - p), 0.0f, 1.0f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3& O = origin_ground;
    const glm::vec3 off = target_ground - O;
    // A NaN target also lands on the caster.
    const glm::vec3 T = glm::dot(off, off) > 0.25f ? target_ground : O;
    const float gT = ox_map_height_at(map, T.x, T.z);
    const float t = time;
    const EyeAxes cam = knight_eye_basis(eye, T);
    if (p < 0.72f) strike_cleave(P, batch, O, yaw, eye, cam, t, p, std::pow(1.0f - p / 0.72f, 0.55f) * e);

    const float R2 = skill_clamp(radius, 2.6f, 3.4f);
    const float a = std::fmin(1.0f, 4.4f * p);
    const float Rg = R2 * (0.56f + 0.56f * std::pow(std::fmin(1.0f, 2.4f * p), 0.45f));
    const auto h = [&map](float x, float z) { return ox_map_height_at(map, x, z); };
    P.frost_sheet(batch.veil, map, {T.x, gT, T.z}, 1.24f * Rg, 0.4f + 0.8f * p, {0.86f, 0.95f, 1.0f, 0.98f * e});
    const glm::vec4 ice(0.88f, 0.96f, 1.0f, 0.99f * e);
    P.ice_cluster(batch.veil, {T.x, gT - 0.1f, T.z},
                  normalize_or_zero(glm::vec3(0.07f * std::sin(yaw), 1.0f, 0.07f * std::cos(yaw))), 0.68f, 2.95f * a,
                  0.25f, {0.9f, 0.97f, 1.0f, 0.99f * e});
    const float side_angles[2] = {yaw + 1.18f, yaw - 1.26f};
    const float side_widths[2] = {0.52f, 0.48f}, side_heights[2] = {2.38f, 2.18f}, side_phases[2] = {1.1f, 1.95f};
    for (int k = 0; k < 2; ++k) {
        const float phi = side_angles[k];
        const float x = T.x + 0.52f * std::sin(phi), z = T.z + 0.52f * std::cos(phi);
        P.ice_cluster(batch.veil, {x, h(x, z) - 0.09f, z},
                      normalize_or_zero(glm::vec3(0.24f * std::sin(phi), 1.0f, 0.24f * std::cos(phi))), side_widths[k],
                      side_heights[k] * a, side_phases[k], ice);
    }
    for (int k = 0; k < 7; ++k) {
        const float fk = float(k);
        const float u = skill_fract(0.618034f * fk + 0.19f), v = skill_fract(0.754877f * fk + 0.37f);
        const float th = yaw + 0.8975979f * fk + 0.24f * (u - 0.5f);
        const float d = (0.36f + 0.22f * v) * Rg;
        const float x = T.x + d * std::sin(th), z = T.z + d * std::cos(th);
        P.ice_cluster(batch.veil, {x, h(x, z) - 0.08f, z}, knight_leaned_up(th, 0.24f + 0.22f * v), 0.4f + 0.14f * u,
                      (1.85f + 0.68f * (1.0f - 0.45f * v)) * a, 0.5f + 0.89f * fk, ice);
    }
    for (int m = 0; m < 10; ++m) {
        const float fm = float(m);
        const float u = skill_fract(0.414214f * fm + 0.27f), v = skill_fract(0.618034f * fm + 0.53f);
        const float th = yaw + 0.32f + 0.6283185f * fm + 0.22f * (u - 0.5f);
        const float d = (0.68f + 0.34f * v) * Rg;
        const float x = T.x + d * std::sin(th), z = T.z + d * std::cos(th);
        P.ice_cluster(batch.veil, {x, h(x, z) - 0.07f, z}, knight_leaned_up(th, 0.34f + 0.26f * u), 0.28f + 0.14f * v,
                      (1.18f + 0.68f * (1.0f - 0.48f * u)) * a, 2.3f + 1.17f * fm, {0.86f, 0.95f, 1.0f, 0.99f * e});
    }
    std::array<glm::vec3, 18> wisp;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 18; ++i) {
            const float u = float(i) / 17.0f;
            const float ang = yaw + float(j) * kKnightPi / 2.0f + 3.2f * u + 1.8f * t;
            const float d = (0.34f + 0.72f * u) * Rg;
            const float x = T.x + std::sin(ang) * d, z = T.z + std::cos(ang) * d;
            wisp[size_t(i)] = glm::vec3(x, h(x, z) + 0.26f + 1.42f * std::sin(kKnightPi * u), z);
        }
        P.ribbon(batch.veil, wisp, eye, 0.24f, 28.0f, 1.6f * float(j), {0.48f, 0.86f, 1.32f, 0.62f * e});
    }
    for (int k = 0; k < 22; ++k) {
        const float fk = float(k);
        const float ang = 2.39996f * fk + 1.25f * t;
        const float d = Rg * (0.2f + 0.92f * skill_fract(0.618f * fk));
        const glm::vec3 at(T.x + d * std::sin(ang), gT + 0.38f + 2.15f * skill_fract(0.17f * fk + 1.15f * p),
                           T.z + d * std::cos(ang));
        P.snowflake(batch.veil, batch.add, at, eye, 0.056f + 0.012f * float(k % 4), 1.5f * fk + t, 1.1f * fk,
                    {0.14f, 0.72f, 1.52f, 0.92f * e}, {1.26f, 1.92f, 2.38f, 0.9f * e});
    }
    for (int k = 0; k < 34; ++k) {
        const float fk = float(k);
        const float ang = 2.39996f * fk + 1.2f * p;
        const float d = Rg * (0.16f + 0.96f * skill_fract(0.754f * fk));
        const glm::vec3 at(T.x + d * std::sin(ang), gT + 0.3f + 2.25f * (0.5f + 0.5f * std::cos(2.1f * fk)),
                           T.z + d * std::cos(ang));
        const float he = 0.038f + 0.016f * float(k % 3);
        P.quad(batch.add, at, cam.a, cam.b, he, he, 3, 11.0f, 1.4f * fk + 2.6f * t, {1.32f, 1.96f, 2.48f, 0.88f * e});
    }
    for (int j = 0; j < 16; ++j) {
        const float fj = float(j);
        const float ang = kKnightPi / 8.0f * fj + 0.55f * t + 0.25f * std::sin(0.9f * fj);
        const float d = Rg * (0.28f + 0.78f * skill_fract(0.618f * fj));
        const float x = T.x + std::sin(ang) * d, z = T.z + std::cos(ang) * d;
        skill_append_mist_puff(alpha, {x, h(x, z) + 0.28f + 0.22f * float(j % 3), z}, 0.76f + 0.22f * float(j % 3),
                               {0.62f, 0.88f, 1.14f, 0.56f * e}, 0.36f, fj + 1.05f * t, 1.9f * fj);
    }
}

}  // namespace zo

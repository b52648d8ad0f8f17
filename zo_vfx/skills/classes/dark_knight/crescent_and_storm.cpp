#include <array>
#include <cmath>

#include "zo_vfx/skills/classes/dark_knight/knight_common.h"
#include "zo_vfx/skills/classes/dark_knight/slash_and_blow.h"

namespace zo {
namespace {

constexpr glm::vec3 kStormUp(0.0f, 1.0f, 0.0f);

struct StormBladeColours {
    glm::vec4 veil, add;
};

StormBladeColours storm_blade_colours(int i, float e) {
    switch (i) {
        case 0: case 3: return {{0.92f, 0.006f, 0.032f, 0.94f * e}, {2.08f, 0.032f, 0.125f, 0.86f * e}};
        case 1: case 5: return {{1.24f, 0.012f, 0.056f, 0.88f * e}, {2.28f, 0.068f, 0.2f, 0.84f * e}};
        default: return {{0.58f, 0.004f, 0.022f, 0.92f * e}, {1.76f, 0.022f, 0.088f, 0.82f * e}};
    }
}

}  // namespace

void vfx_skill_crescent_moon_slash(VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map,
                                   const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                                   const glm::vec3& eye, float time, float progress) {
    const float p = progress;
    const float e = skill_clamp(8.0f * p, 0.0f, 1.0f) * skill_clamp(2.8f * (1.0f - p), 0.0f, 1.0f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const float ox = origin_ground.x, oz = origin_ground.z, t = time;
    const glm::vec3 delta(target_ground.x - ox, 0.0f, target_ground.z - oz);
    const float len2 = glm::dot(delta, delta);
    const glm::vec3 D = len2 > 0.04f ? normalize_or(delta, forward(yaw)) : forward(yaw);
    const glm::vec3 S = normalize_or(glm::vec3(D.z, 0.0f, -D.x), glm::vec3(1.0f, 0.0f, 0.0f));
    const float L = len2 > 0.04f ? skill_clamp(std::sqrt(len2), 2.6f, 5.2f) : 2.6f;
    const float fly = L * skill_clamp(1.45f * p, 0.0f, 1.0f);
    const float cx = ox + (0.65f + fly) * D.x, cz = oz + (0.65f + fly) * D.z;
    const float g = ox_map_height_at(map, cx, cz);
    const glm::vec3 C(cx, g + 0.92f, cz);
    P.blade_arc(batch.veil, batch.add, C - 0.95f * D, D, normalize_or_zero(0.34f * S + 0.94f * kStormUp), 0.85f, 2.05f,
                2.890265f, 0.0f, 0.16f, 5.0f, 3.2f * p, {0.08f, 1.24f, 0.98f, 0.96f * e}, {1.24f, 1.94f, 1.68f, 0.94f * e});
    const float W = skill_clamp(fly, 0.7f, 2.7f);
    std::array<glm::vec3, 14> wake;
    for (int r = 0; r < 2; ++r) {
        const float side_sign = r == 0 ? 1.0f : -1.0f;
        for (int k = 0; k < 14; ++k) {
            const float u = float(k) / 13.0f;
            const float bx = C.x - W * u * D.x, bz = C.z - W * u * D.z;
            const float wobble = 0.2f * u * std::sin(1.65f * kKnightPi * u - 5.2f * t + (r == 0 ? 0.0f : 1.4f));
            const float l = wobble + side_sign * (1.14f - 0.44f * u);
            const float x = bx + l * S.x, z = bz + l * S.z;
            wake[size_t(k)] = glm::vec3(x, ox_map_height_at(map, x, z) + 0.9f - 0.24f * u +
                                               side_sign * 0.16f * std::sin(kKnightPi * u), z);
        }
        P.ribbon(batch.add, wake, eye, 0.038f, 5.0f, r == 0 ? 0.0f : 1.7f, {0.28f, 1.68f, 1.34f, 0.84f * e});
    }
    for (int i = 0; i < 24; ++i) {
        const float fi = float(i);
        const float s = 1.22f * (2.0f * fi / 23.0f - 1.0f);
        const float f = 0.95f * skill_fract(0.618f * fi);
        const glm::vec3 pos = C + s * S - f * D + glm::vec3(0.0f, 0.26f * std::sin(1.9f * fi + 4.0f * t), 0.0f);
        P.spark_streak(batch.add, pos, normalize_or_zero(D + 0.25f * s * S), 0.016f, 0.12f, fi,
                       {1.18f, 1.94f, 1.62f, 0.92f * e});
    }
    skill_append_mist_puff(alpha, {C.x, g + 0.22f, C.z}, 0.56f, {0.14f, 0.96f, 0.78f, 0.38f * e}, 0.3f, 2.2f * t, 2.4f);
}

void vfx_skill_blood_storm(VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map,
                           const glm::vec3& origin_ground, float yaw, float radius, const glm::vec3& eye, float time,
                           float progress) {
    const float p = skill_clamp(progress, 0.0f, 1.0f);
    const float e = std::fmin(1.0f, 9.5f * p) * std::fmin(1.0f, 2.4f * (1.0f - p));
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const float ox = origin_ground.x, oz = origin_ground.z, t = time;
    const float g = ox_map_height_at(map, ox, oz);
    const float grow = 1.45f * p > 1.0f ? 1.0f : skill_clamp(1.0f - std::pow(1.0f - 1.45f * p, 2.2f), 0.0f, 1.0f);
    const float rho = 1.15f + grow * (skill_clamp(radius, 3.0f, 4.2f) - 1.15f);
    const float omega = yaw + 5.2f * t + 6.4f * p;
    P.contrast_bed(batch.veil, map, {ox, g + 0.03f, oz}, 1.06f * rho, 1.0f, -1.8f * t, {0.46f, 0.008f, 0.024f, 0.78f * e});
    for (int i = 0; i < 6; ++i) {
        const float fi = float(i);
        const float sigma = i % 2 == 0 ? 1.0f : -1.0f;
        const float phi = fi * kKnightPi / 3.0f + sigma * (0.9f + 0.14f * fi) * omega;
        const float tau = sigma * (0.26f + 0.16f * std::fabs(std::sin(1.3f * fi + 0.5f)));
        const float k = fi / 5.0f;
        const float r_o = rho * (0.58f + 0.46f * (1.0f - 0.32f * k));
        const float r_i = std::fmax(0.38f, r_o * (0.48f + 0.14f * std::fabs(std::cos(2.1f * fi))));
        const glm::vec3 centre(ox, g + 0.48f + 1.72f * k + 0.12f * std::sin(3.8f * t + fi), oz);
        const float span = kKnightPi * (0.94f + 0.24f * (0.5f + 0.5f * std::cos(1.3f * fi)));
        const StormBladeColours col = storm_blade_colours(i, e);
        P.blade_arc(batch.veil, batch.add, centre, glm::vec3(std::sin(phi), 0.0f, std::cos(phi)),
                    knight_leaned_up(phi, tau), r_i, r_o, span, 0.24f * sigma, 0.118f, 9.0f, 1.4f * fi + 4.2f * p,
                    col.veil, col.add);
    }
    std::array<glm::vec3, 22> stream;
    for (int j = 0; j < 6; ++j) {
        const float fj = float(j);
        for (int k = 0; k < 22; ++k) {
            const float u = float(k) / 21.0f;
            const float th = 4.6f * u + fj * kKnightPi / 3.0f + 0.85f * omega;
            const float r = rho * (0.28f + 0.78f * std::pow(u, 0.72f));
            const float x = ox + r * std::sin(th), z = oz + r * std::cos(th);
            stream[size_t(k)] = glm::vec3(x, ox_map_height_at(map, x, z) + 0.16f + 2.45f * u + 0.18f * std::sin(5.0f * u + fj), z);
        }
        P.arrow_sheath(batch.veil, stream, 22, eye, 0.095f, {0.12f, 0.002f, 0.012f, 0.78f * e});
        const glm::vec4 col = j % 2 == 0 ? glm::vec4(2.05f, 0.025f, 0.115f, 0.88f * e) : glm::vec4(1.48f, 0.014f, 0.068f, 0.82f * e);
        P.ribbon(batch.add, stream, eye, 0.036f, 8.0f, 1.3f * fj, col);
    }
    for (int m = 0; m < 8; ++m) {
        const float fm = float(m);
        const float a = fm * kKnightPi / 4.0f + yaw + 2.2f * p;
        const float a2 = m % 2 == 0 ? a + 0.55f : a - 0.55f;
        const float r1 = rho * (0.22f + 0.18f * skill_fract(0.618f * fm));
        const float r2 = rho * (0.86f + 0.24f * skill_fract(0.754f * fm));
        const glm::vec3 src(ox + r1 * std::sin(a), g + 0.3f + 0.35f * float(m % 3), oz + r1 * std::cos(a));
        const glm::vec3 dst(ox + r2 * std::sin(a2), g + 1.15f + 1.35f * std::fabs(std::sin(1.9f * fm)), oz + r2 * std::cos(a2));
        const glm::vec4 col = m % 3 == 0 ? glm::vec4(2.32f, 0.085f, 0.22f, 0.92f * e) : glm::vec4(1.82f, 0.018f, 0.085f, 0.88f * e);
        P.lightning_tendrils(batch.add, eye, src, dst, 18, 0.24f, m % 2 == 0 ? 0.03f : 0.021f, 8.0f, t, 2.31f * fm + 0.4f, col);
    }
    for (int n = 0; n < 14; ++n) {
        const float fn = float(n);
        const float a = 0.448799f * fn + 0.45f * omega + 0.25f * std::sin(1.3f * fn);
        const float d = rho * (0.26f + 0.72f * skill_fract(0.618f * fn));
        const float x = ox + d * std::sin(a), z = oz + d * std::cos(a);
        const glm::vec4 col = n % 3 == 0 ? glm::vec4(0.44f, 0.014f, 0.036f, 0.56f * e) : glm::vec4(0.18f, 0.006f, 0.018f, 0.52f * e);
        skill_append_mist_puff(alpha, {x, ox_map_height_at(map, x, z) + 0.28f + 1.25f * skill_fract(0.754f * fn), z},
                               0.68f + 0.44f * skill_fract(0.414f * fn), col, 0.38f, fn + 1.8f * t, 1.9f * fn);
    }
    const EyeAxes glint = knight_eye_basis(eye, origin_ground);
    for (int n = 0; n < 96; ++n) {
        const float fn = float(n);
        const float a = skill_fract(0.618034f * fn + 0.11f), b = skill_fract(0.754877f * fn + 0.29f);
        const float c = skill_fract(0.414214f * fn + 0.53f);
        const float th = 2.39996f * fn + 0.65f * omega;
        const float r = rho * (0.18f + 0.94f * a);
        const glm::vec3 X(ox + r * std::sin(th), g + 0.16f + 2.35f * b, oz + r * std::cos(th));
        const glm::vec3 dir = normalize_or_zero(glm::vec3(0.72f * std::cos(th) + 0.42f * std::sin(th), 0.32f + 0.56f * c,
                                                          0.42f * std::cos(th) - 0.72f * std::sin(th)));
        const glm::vec4 col = n % 4 == 0   ? glm::vec4(2.45f, 0.26f, 0.34f, 0.94f * e)
                              : n % 4 == 2 ? glm::vec4(1.98f, 0.04f, 0.1f, 0.92f * e)
                                           : glm::vec4(1.36f, 0.018f, 0.055f, 0.88f * e);
        P.spark_streak(batch.add, X, dir, n % 5 == 0 ? 0.022f : 0.015f, 0.14f + 0.16f * c, fn, col);
        if (n % 5 == 0)
            P.quad(batch.add, X, glint.a, glint.b, 0.052f, 0.052f, 3, 11.0f, 1.6f * fn + 3.2f * t,
                   {2.42f, 0.28f, 0.38f, 0.88f * e});
    }
}

}  // namespace zo

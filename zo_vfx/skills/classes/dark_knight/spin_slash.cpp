#include <array>
#include <cmath>

#include "zo_vfx/skills/classes/dark_knight/knight_common.h"
#include "zo_vfx/skills/classes/dark_knight/slash_and_blow.h"

namespace zo {
namespace {

glm::vec3 spin_dir(float a) { return glm::vec3(std::sin(a), 0.0f, std::cos(a)); }

void spin_cyclone_blades(const SkillPrimitives& P, VfxBatch& b, const glm::vec3& C, float g, float phi, float s,
                         const glm::vec3& eye, float t, float p, float f) {
    for (int k = 0; k < 2; ++k) {
        const float fk = float(k);
        const float psi = phi + fk * kKnightPi - 0.86f;
        const float tilt = k == 0 ? 0.26f : -0.28f;
        const float sign = k == 0 ? 1.0f : -1.0f;
        P.blade_arc(b.veil, b.add, {C.x, g + 0.94f + 0.16f * fk, C.z}, spin_dir(psi), knight_leaned_up(psi, tilt),
                    0.68f * s, 1.32f * s, 2.36f, 0.28f * sign, 0.115f, 0.0f, 2.4f * p + 1.7f * fk,
                    {0.03f, 0.36f, 1.38f, 0.92f * f}, {0.86f, 1.74f, 2.38f, 0.94f * f});
        P.blade_arc(b.veil, b.add, {C.x, g + 0.72f + 0.4f * fk, C.z}, spin_dir(psi), knight_leaned_up(psi, -1.45f * tilt),
                    0.46f * s, 0.98f * s, 1.82f, -0.24f * sign, 0.085f, 4.0f, 3.1f * p + 2.3f * fk,
                    {0.06f, 0.58f, 1.56f, 0.78f * f}, {1.28f, 1.92f, 2.42f, 0.88f * f});
        const glm::vec3 src(C.x + 1.18f * s * std::sin(psi - 0.95f), g + 0.8f + 0.16f * fk, C.z + 1.18f * s * std::cos(psi - 0.95f));
        const glm::vec3 dst(C.x + 1.18f * s * std::sin(psi + 0.95f), g + 1.12f + 0.16f * fk, C.z + 1.18f * s * std::cos(psi + 0.95f));
        P.lightning_tendrils(b.add, eye, src, dst, 22, 0.18f, 0.022f, 3.0f, t, 3.1f * fk + 0.7f,
                             {0.92f, 1.84f, 2.45f, 0.88f * f});
    }
    for (int j = 0; j < 4; ++j) {
        const float a = phi + float(j) * kKnightPi / 2.0f;
        std::array<glm::vec3, 22> pts;
        for (int k = 0; k < 22; ++k) {
            const float u = float(k) / 21.0f;
            const float th = 4.8f * u + a - 6.8f * t;
            const float r = s * (0.6f + 0.62f * std::pow(u, 0.75f));
            pts[size_t(k)] = glm::vec3(C.x + r * std::sin(th), g + 0.14f + 1.58f * u, C.z + r * std::cos(th));
        }
        const glm::vec4 col = j % 2 == 0 ? glm::vec4(0.64f, 1.58f, 2.32f, 0.86f * f) : glm::vec4(1.34f, 1.94f, 2.42f, 0.8f * f);
        P.ribbon(b.add, pts, eye, 0.032f, 3.0f, 1.5f * float(j), col);
    }
}

void spin_twisting_blades(const SkillPrimitives& P, VfxBatch& b, const glm::vec3& C, float g, float phi, float s,
                          const glm::vec3& eye, float t, float p, float f) {
    for (int i = 0; i < 4; ++i) {
        const float fi = float(i);
        const bool even = i % 2 == 0;
        const float a = phi + fi * kKnightPi / 2.0f;
        const float psi = a - 0.72f;
        const float tilt = even ? 0.14f : -0.14f;
        const float m = even ? 0.0f : 1.0f;
        const float sign = even ? 1.0f : -1.0f;
        P.blade_arc(b.veil, b.add, {C.x, g + 0.96f + 0.14f * m, C.z}, spin_dir(psi), knight_leaned_up(psi, tilt),
                    0.54f * s, 1.32f * s, 1.68f, 0.16f * sign, 0.088f, 0.0f, 2.4f * p + 1.55f * fi,
                    {0.03f, 0.36f, 1.48f, 0.84f * f}, {0.74f, 1.66f, 2.38f, 0.86f * f});
        P.blade_arc(b.veil, b.add, {C.x, g + 0.78f + 0.3f * m, C.z}, spin_dir(psi), knight_leaned_up(psi, -1.55f * tilt),
                    0.32f * s, 0.92f * s, 1.38f, -0.14f * sign, 0.062f, 4.0f, 3.0f * p + 2.1f * fi,
                    {0.08f, 0.58f, 1.62f, 0.66f * f}, {1.24f, 1.92f, 2.46f, 0.78f * f});
        std::array<glm::vec3, 18> pts;
        for (int k = 0; k < 18; ++k) {
            const float u = float(k) / 17.0f;
            const float th = a - 1.85f * u;
            const float r = s * (0.94f + 0.36f * std::sin(kKnightPi * u)) + 0.08f * std::sin(6.0f * u + 4.0f * t);
            pts[size_t(k)] = glm::vec3(C.x + r * std::sin(th), g + 0.42f + 1.08f * u + 0.14f * std::sin(2.0f * th + fi),
                                       C.z + r * std::cos(th));
        }
        const glm::vec4 col = even ? glm::vec4(0.58f, 1.54f, 2.38f, 0.84f * f) : glm::vec4(1.36f, 1.96f, 2.48f, 0.76f * f);
        P.ribbon(b.add, pts, eye, 0.032f, 3.0f, 1.35f * fi, col);
        if (!even) continue;
        const glm::vec3 src(C.x + 1.18f * s * std::sin(a - 1.25f), g + 0.8f, C.z + 1.18f * s * std::cos(a - 1.25f));
        const glm::vec3 dst(C.x + 1.18f * s * std::sin(a + 0.12f), g + 1.14f, C.z + 1.18f * s * std::cos(a + 0.12f));
        P.lightning_tendrils(b.add, eye, src, dst, 16, 0.15f, 0.02f, 3.0f, t, 2.4f * fi + 0.6f,
                             {0.98f, 1.86f, 2.48f, 0.82f * f});
    }
}

}  // namespace

void vfx_skill_spin_slash(VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map,
                          const glm::vec3& caster_ground, float spin, float size, const glm::vec3& eye, float time,
                          float progress, float fade, bool cyclone) {
    const float f = fade;
    if (!(f > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3& C = caster_ground;
    const float g = ox_map_height_at(map, C.x, C.z);
    const float s = size, t = time, p = progress, phi = spin;
    P.contrast_bed(batch.veil, map, C, 1.24f * s, 0.0f, 0.9f * t, {0.03f, 0.18f, 0.46f, (cyclone ? 0.34f : 0.24f) * f});
    if (cyclone)
        spin_cyclone_blades(P, batch, C, g, phi, s, eye, t, p, f);
    else
        spin_twisting_blades(P, batch, C, g, phi, s, eye, t, p, f);

    const int blades = cyclone ? 2 : 4;
    const int sparks = cyclone ? 78 : 96;
    const float lag_span = cyclone ? 1.85f : 1.62f, height_span = cyclone ? 1.24f : 1.32f;
    const float half_length = cyclone ? 0.145f : 0.138f;
    const EyeAxes glint = knight_eye_basis(eye, C);
    for (int i = 0; i < sparks; ++i) {
        const float fi = float(i);
        const float lag = 0.04f + lag_span * skill_fract(0.618f * fi + 1.5f * p);
        const float th = phi + float(i % blades) * 2.0f * kKnightPi / float(blades) - lag;
        const float r = s * (0.48f + 0.86f * skill_fract(0.37f * fi + 1.1f * p));
        const float y = g + 0.24f + height_span * skill_fract(0.53f * fi + 0.9f * p);
        const glm::vec3 pos(C.x + r * std::sin(th), y, C.z + r * std::cos(th));
        const glm::vec3 dir = normalize_or_zero(glm::vec3(0.24f * std::sin(th) - std::cos(th), 0.2f,
                                                          0.24f * std::cos(th) + std::sin(th)));
        const glm::vec4 col = i % 3 == 0   ? glm::vec4(2.08f, 1.58f, 0.56f, 0.94f * f)
                              : i % 2 == 0 ? glm::vec4(0.58f, 1.54f, 2.32f, 0.92f * f)
                                           : glm::vec4(1.38f, 1.98f, 2.48f, 0.9f * f);
        P.spark_streak(batch.add, pos, dir, i % 5 == 0 ? 0.02f : 0.015f, half_length, fi, col);
        if (!cyclone && i % 5 == 0) {
            const glm::vec4 gc = i % 10 == 0 ? glm::vec4(2.28f, 1.84f, 0.78f, 0.88f * f) : glm::vec4(1.24f, 1.92f, 2.52f, 0.88f * f);
            P.quad(batch.add, pos, glint.a, glint.b, 0.054f, 0.054f, 3, 11.0f, 1.3f * fi + 3.5f * t, gc);
        }
    }

    const int puffs = cyclone ? 8 : 12;
    for (int j = 0; j < puffs; ++j) {
        const float fj = float(j);
        const float psi = phi + fj * 2.0f * kKnightPi / float(puffs) - 0.28f;
        const float d = (j % 2 == 0 ? 0.98f : 0.72f) * s;
        const glm::vec3 pos(C.x + d * std::sin(psi), g + (j % 3 == 0 ? 0.62f : 0.26f), C.z + d * std::cos(psi));
        skill_append_mist_puff(alpha, pos, cyclone ? 0.54f : 0.58f, {0.32f, 0.68f, 1.12f, (cyclone ? 0.3f : 0.34f) * f},
                               0.32f, fj + 1.8f * t, 1.7f * fj);
    }
}

}  // namespace zo

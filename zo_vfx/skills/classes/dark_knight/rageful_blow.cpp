#include <array>
#include <cmath>

#include "zo_vfx/skills/classes/dark_knight/knight_common.h"
#include "zo_vfx/skills/classes/dark_knight/slash_and_blow.h"

namespace zo {

void vfx_skill_rageful_blow(VfxBatch& batch, std::vector<VfxInstance>& alpha, std::vector<WorldFireIn>& fire,
                            const OxMap& map, const glm::vec3& origin_ground, float yaw, float radius, float time,
                            float progress) {
    const float p = progress;
    const float e = skill_clamp(8.5f * p, 0.0f, 1.0f) * skill_clamp(2.5f * (1.0f - p), 0.0f, 1.0f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const float ox = origin_ground.x, oz = origin_ground.z, t = time;
    const float g0 = ox_map_height_at(map, ox, oz);
    const glm::vec3 S = side(yaw);
    if (p < 0.36f) {
        const float a1 = (1.0f - p / 0.36f) * e;
        P.blade_arc(batch.veil, batch.add, {ox, g0 + 1.05f, oz},
                    normalize_or_zero(glm::vec3(std::sin(yaw), 0.45f, std::cos(yaw))), S, 0.72f, 2.2f, 3.518584f, 0.0f,
                    0.12f, 1.0f, 3.0f * p, {1.76f, 0.08f, 0.008f, 0.92f * a1}, {2.16f, 0.22f, 0.015f, 0.9f * a1});
    }
    const float q = skill_clamp((p - 0.06f) / 0.94f, 0.0f, 1.0f);
    if (!(q > 0.005f)) return;
    const float R = (0.48f + 0.56f * std::pow(q, 0.38f)) * skill_clamp(radius, 3.0f, 3.85f);
    P.scorched_crater(batch.veil, batch.add, map, ox, oz, R, 0.0f, 2.2f * p, {1.64f, 0.07f, 0.006f, 0.98f * e},
                      {1.76f, 0.14f, 0.01f, 0.78f * e});
    const float sheet = 0.84f * std::fmin(1.0f, 5.2f * q) * std::fmin(1.0f, std::fmax(0.25f, 1.0f - 2.1f * std::fmax(0.0f, q - 0.72f)));
    P.magma_extrusion(batch.add, map, ox, oz, R, sheet, 3.0f, 2.2f * p, {1.82f, 0.14f, 0.01f, 0.76f * e});

    std::array<glm::vec3, 34> fire_points;
    size_t fire_count = 0;
    const glm::vec4 drip_colour(2.08f, 0.16f, 0.01f, 0.94f * e);
    for (int i = 0; i < 34; ++i) {
        const float fi = float(i);
        const float d = skill_fract(0.414214f * fi + 0.53f), a = skill_fract(0.618034f * fi + 0.13f);
        const float b = skill_fract(0.754877f * fi + 0.29f);
        const float c = skill_clamp((q - 0.04f * d) / (1.0f - 0.04f * d), 0.0f, 1.0f);
        if (!(c > 0.01f)) continue;
        const float th = yaw + 2.39996f * fi;
        const float r = (0.18f + 0.76f * a) * R + (0.35f + 0.65f * b) * c;
        const float x = ox + std::sin(th) * r, z = oz + std::cos(th) * r;
        const float s = i < 12 ? 0.155f + 0.11f * d : 0.062f + 0.058f * d;
        const float lift = (0.68f + 1.85f * b) * std::fmax(0.0f, 4.0f * c * (1.0f - 0.72f * c));
        const glm::vec3 centre(x, ox_map_height_at(map, x, z) + 0.1f + lift, z);
        const glm::quat turn = rot_yxz(th + (4.5f + 3.0f * a) * c, fi + (5.2f + 3.5f * b) * c, (d - 0.5f) * 3.8f * c);
        P.faceted_rock(batch.veil, centre, quat_xyzw(turn),
                       {s * (0.85f + 0.4f * a), s * (0.72f + 0.46f * b), s * (0.88f + 0.36f * d)}, 1.31f * fi,
                       std::fmin(1.0f, std::fmax(0.45f, 1.0f - 0.3f * c)), 1.0f, {1.68f, 0.08f, 0.008f, 0.99f * e});
        if (i < 12 || i % 2 == 0) fire_points[fire_count++] = centre;
        if (!(lift > 0.2f)) continue;
        const int drips = i < 12 ? 2 : 1;
        for (int k = 0; k < drips; ++k) {
            const float fk = float(k);
            const float fall = skill_fract(0.47f * fk + 0.73f * fi + 3.4f * t) * std::fmin(0.85f, 0.75f * lift);
            const glm::vec3 drip(x + 0.35f * s * std::sin(3.1f * (fk + fi)), centre.y - 0.68f * s - fall,
                                 z + 0.35f * s * std::cos(2.3f * (fk + fi)));
            const float hb = 0.09f + 0.36f * s;
            P.quad(batch.add, drip, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, 0.016f, hb, 3, 15.0f, fk + fi, drip_colour);
            P.quad(batch.add, drip, {-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0.016f, hb, 3, 15.0f, fk + fi + 1.57f,
                   drip_colour);
        }
    }
    P.fire_cluster(fire, {ox, g0, oz}, g0, std::span<const glm::vec3>(fire_points.data(), fire_count), t, q, e);

    for (int k = 0; k < 28; ++k) {
        const float fk = float(k);
        const float phi = yaw + 2.39996f * fk;
        const float r = R * (0.14f + 0.84f * skill_fract(0.618f * fk));
        const float H = 2.25f * std::fmax(0.25f, skill_fract(0.41f * fk));
        const glm::vec4 col = k % 3 == 0 ? glm::vec4(2.16f, 0.56f, 0.06f, 0.95f * e) : glm::vec4(1.92f, 0.12f, 0.008f, 0.92f * e);
        P.spark_streak(batch.add, {ox + std::sin(phi) * r, g0 + 0.22f + q * H, oz + std::cos(phi) * r},
                       normalize_or_zero(glm::vec3(0.46f * std::sin(phi), 1.0f, 0.46f * std::cos(phi))), 0.017f, 0.125f,
                       fk, col);
    }
    for (int j = 0; j < 6; ++j) {
        const float psi = yaw + float(j) * kKnightPi / 3.0f;
        if (!skill_append_mist_puff(alpha, {ox + std::sin(psi) * 0.58f * R, g0 + 0.38f + 0.55f * q, oz + std::cos(psi) * 0.58f * R},
                                    0.78f, {0.24f, 0.1f, 0.05f, 0.44f * e}, 0.42f, 1.4f * t + float(j), 2.1f * float(j)))
            break;
    }
}

}  // namespace zo

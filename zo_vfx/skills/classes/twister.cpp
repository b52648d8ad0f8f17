#include "zo_vfx/skills/classes/twister.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kTwisterPi = 3.14159265358979f;
constexpr float kTwisterHeight = 4.55f;

float twister_h(const OxMap& map, float x, float z) { return ox_map_height_at(map, x, z); }

}  // namespace

glm::vec3 twister_centre(const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw, float progress) {
    const glm::vec3& O = origin_ground;
    const glm::vec3 F(std::sin(yaw), 0.0f, std::cos(yaw)), sd(std::cos(yaw), 0.0f, -std::sin(yaw));
    const float dist = glm::length(target_ground - O);
    glm::vec3 E;
    if (dist > 0.6f) {
        glm::vec3 d = normalize_or_zero(glm::vec3(target_ground.x - O.x, 0.0f, target_ground.z - O.z));
        if (d == glm::vec3(0.0f)) d = F;
        E = O + skill_clamp(dist, 4.8f, 7.2f) * d;
    } else {
        E = O + 5.8f * F;  // also a NaN target
    }
    const float p = skill_clamp(progress, 0.0f, 1.0f);
    const float w = 0.28f * std::sin(2.6f * kTwisterPi * p);
    return O + p * (E - O) - w * sd;
}

void vfx_skill_twister(TwisterPose& out, VfxBatch& batch, std::vector<VfxInstance>& /*alpha*/, const OxMap& map,
                       const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw, const glm::vec3& eye,
                       float time, float progress, float fade) {
    const float t = time, f = fade;
    const glm::vec3 F(std::sin(yaw), 0.0f, std::cos(yaw));
    const glm::vec3 C = twister_centre(origin_ground, target_ground, yaw, progress);
    const float gC = twister_h(map, C.x, C.z);
    const glm::vec3 B(C.x, gC + 0.02f, C.z);
    const float theta = yaw + 8.4f * t;
    out.point = B;
    out.spin = glm::vec4(0.0f, std::sin(0.5f * theta), 0.0f, std::cos(0.5f * theta));
    if (!(f > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3 across(-std::cos(yaw), 0.0f, std::sin(yaw));
    const auto axis = [&](float u) {
        const float s1 = 0.48f * std::pow(u, 1.36f) + 0.34f * u * (1.18f - 0.35f * u) * std::sin(4.4f * u - 2.8f * t + 0.7f);
        const float s2 = 0.34f * std::pow(u, 0.82f) * std::cos(5.2f * u - 3.3f * t + 2.29f);
        return B + glm::vec3(0.0f, kTwisterHeight * u, 0.0f) + s1 * F + s2 * across;
    };
    P.contrast_bed(batch.veil, map, B, 2.15f, 3.0f, -2.8f * t, {0.025f, 0.038f, 0.058f, 0.88f * f});
    for (int n = 0; n < 2; ++n) {
        const float a = 5.2f * t + float(n) * kTwisterPi;
        P.curling_wave(batch.veil, batch.add, map, C.x + 0.72f * std::cos(a), C.z + 0.72f * std::sin(a), std::cos(a),
                       std::sin(a), 1.65f, 0.76f, 0.42f, 1.25f * t, false, n == 0 ? 0.0f : 2.1f, 0.68f * f);
    }
    P.twister_tornado(batch.veil, B, F, kTwisterHeight, 0.28f, 1.58f, t, 0.7f, f);
    for (int i = 0; i < 8; ++i) {
        std::array<glm::vec3, 22> pts;
        const float widen = 0.88f + 0.18f * float(i % 2);
        for (int k = 0; k < 22; ++k) {
            const float u = float(k) / 21.0f;
            const float psi = float(i) * kTwisterPi / 4.0f - 11.5f * u - 9.6f * t;
            const float g = u / 0.11f;
            const float r = (0.28f + 1.3f * std::pow(u, 1.36f) + 0.2296f * std::exp(-g * g)) * widen;
            pts[size_t(k)] = axis(u) + r * glm::vec3(std::cos(psi), 0.0f, std::sin(psi));
        }
        P.ribbon(batch.veil, pts, eye, 0.14f, 27.0f, 1.37f * float(i), {0.46f, 0.58f, 0.76f, 0.86f * f});
    }
    constexpr float kGroundPhases[4] = {0.5f, 2.4f, 4.3f, 6.2f};
    for (int m = 0; m < 4; ++m) {
        std::array<glm::vec3, 15> pts;
        for (int k = 0; k < 15; ++k) {
            const float u = float(k) / 14.0f;
            const float a = -4.2f * u + float(m) * kTwisterPi / 2.0f - 10.5f * t;
            const float rad = 1.65f - 1.25f * u;
            const float x = C.x + rad * std::cos(a), z = C.z + rad * std::sin(a);
            pts[size_t(k)] = glm::vec3(x, twister_h(map, x, z) + 0.08f + 0.48f * u, z);
        }
        P.ribbon(batch.veil, pts, eye, 0.16f, 27.0f, kGroundPhases[m], {0.42f, 0.54f, 0.7f, 0.82f * f});
    }
    constexpr float kBoltSeeds[3] = {0.4f, 3.5f, 6.6f};
    for (int k = 0; k < 3; ++k) {
        const float b = 2.0f * kTwisterPi * float(k) / 3.0f - 6.0f * t;
        const glm::vec3 top(C.x + 0.48f * F.x + 0.95f * std::cos(b + 2.1f), gC + 4.17f,
                            C.z + 0.48f * F.z + 0.95f * std::sin(b + 2.1f));
        const glm::vec3 foot(C.x + 0.24f * std::cos(b), gC + 0.27f, C.z + 0.24f * std::sin(b));
        P.lightning_tendrils(batch.add, eye, top, foot, 18, 0.22f, 0.024f, 0.0f, 1.25f * t, kBoltSeeds[k],
                             {0.54f, 1.38f, 2.35f, 0.78f * f});
    }
    for (int j = 0; j < 18; ++j) {
        const float fj = float(j);
        const float u = skill_fract(fj / 18.0f + 0.72f * t);
        const float a = 2.39996f * fj - 8.8f * t;
        const float r = 0.36f + 1.44f * std::pow(u, 1.3f);
        const float l = 0.46f * std::pow(u, 1.36f);
        P.faceted_rock(batch.veil,
                       glm::vec3(C.x + r * std::cos(a) + l * F.x, gC + 0.16f + 3.95f * u, C.z + r * std::sin(a) + l * F.z),
                       quat_xyzw(rot_yxz(8.5f * t + fj, 10.5f * t, fj)), {0.088f, 0.064f, 0.076f}, 2.1f * fj, 0.0f, 7.0f,
                       {0.26f, 0.34f, 0.44f, 0.96f * f});
    }
    for (int j = 0; j < 14; ++j) {
        const float fj = float(j);
        const float u = skill_fract(fj / 14.0f + 0.95f * t + 0.31f);
        const float a = 2.39996f * fj - 11.2f * t;
        const float r = 0.42f + 1.52f * std::pow(u, 1.2f);
        const float l = 0.46f * std::pow(u, 1.36f);
        P.leaf(batch.veil,
               glm::vec3(C.x + r * std::cos(a) + l * F.x, gC + 0.22f + 4.1f * u, C.z + r * std::sin(a) + l * F.z),
               rot_yxz(12.0f * t + fj, 9.0f * t, 1.7f * fj), 0.095f, 0.048f, 0.024f, 1.3f * fj,
               {0.22f, 0.56f, 0.32f, 0.92f * f});
    }
}

}  // namespace zo

#include "zo_vfx/skills/classes/dark_lord.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/skills/skill_emitters.h"
#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kLordPi = 3.14159265358979f;
constexpr size_t kLordFireLimit = 8192;

float lord_h(const OxMap& map, float x, float z) { return ox_map_height_at(map, x, z); }

// The Bezier point at b over A, B, C, D.
glm::vec3 lord_bezier(float b, const glm::vec3& A, const glm::vec3& B, const glm::vec3& C, const glm::vec3& D) {
    const float c = 1.0f - b;
    return c * c * c * A + 3.0f * c * c * b * B + 3.0f * c * b * b * C + b * b * b * D;
}

// Unit directions of the raven's impact sparks: dive, then barrage.
constexpr std::array<glm::vec3, 5> kRavenDiveSparks{{{0.7674922f, 0.6218932f, 0.1555784f},
                                                     {-0.05562264f, 0.3410022f, 0.9384155f},
                                                     {-0.8550819f, 0.5137563f, 0.06992369f},
                                                     {-0.1960194f, 0.4584263f, -0.8668459f},
                                                     {0.8061064f, 0.5062987f, -0.3063562f}}};
constexpr std::array<glm::vec3, 5> kRavenBarrageSparks{{{0.721079f, 0.6221744f, 0.3048673f},
                                                        {-0.1240991f, 0.4473102f, 0.8857273f},
                                                        {-0.9257396f, 0.3608459f, 0.1131212f},
                                                        {-0.2981467f, 0.6012976f, -0.7413163f},
                                                        {0.6493752f, 0.5843152f, -0.4867112f}}};

glm::vec4 raven_smoke(float a) { return {0.012f, 0.008f, 0.024f, a}; }

}  // namespace

void vfx_skill_force_beam(VfxBatch& batch, const OxMap& map, float origin_x, float origin_z, float target_x,
                          float target_z, float yaw, const glm::vec3& eye, float time, float progress, bool wave) {
    const float p = progress, t = time;
    const float env = smoothstep(0.0f, 0.06f, p) * (1.0f - smoothstep(0.72f, 1.0f, p));
    if (!(env > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& X = skill_primitives();
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const float dx = target_x - origin_x, dz = target_z - origin_z;
    glm::vec3 D = normalize_or_zero({dx, 0.0f, dz});
    if (D == glm::vec3(0.0f)) D = {std::sin(yaw), 0.0f, std::cos(yaw)};
    const glm::vec3 S = normalize_or({D.z, 0.0f, -D.x}, {1.0f, 0.0f, 0.0f});
    const float r_min = wave ? 5.2f : 2.6f, r_max = wave ? 7.6f : 3.8f;
    // Written so that a NaN distance takes the shortest reach.
    const float reach = std::min(r_max, std::max(r_min, std::sqrt(dx * dx + dz * dz)));
    const float grow = 1.0f - std::min(1.0f, p / 0.42f);
    const float L = std::max(0.28f, reach * (1.0f - grow * grow * grow));
    const glm::vec3 B =
        glm::vec3(origin_x, lord_h(map, origin_x, origin_z) + 1.26f, origin_z) + 0.42f * D;
    const glm::vec3 E = B + L * D;

    // The cast's glint where the beam leaves the hand.
    X.star_glint(batch.add, B, eye, 0.34f + 0.12f * std::sin(9.0f * t), 2.6f * t, 0.0f,
                 {1.62f, 1.12f, 2.55f, 0.9f * env});
    // The streaming body of force.
    X.streaming_plume(batch.veil, B, D, wave ? 0.58f : 0.45f, wave ? 0.34f : 0.27f, L, 0.06f, 0.0f, t, 6.0f, 6.4f * t,
                      {0.2f, 0.1f, 0.52f, 0.74f * env});
    // Four ribbons winding round the axis, thinning toward the far end.
    if (skill_layer_open(batch.add)) {
        std::array<glm::vec3, 18> strand;
        for (int k = 0; k < 4; ++k) {
            const float fk = static_cast<float>(k);
            for (int j = 0; j < 18; ++j) {
                const float u = static_cast<float>(j) / 17.0f;
                const float a = 0.5f * kLordPi * fk + 8.5f * u - 7.0f * t;
                const float r = (0.2f - 0.09f * u) * (wave ? 1.25f : 1.0f);
                strand[size_t(j)] = B + u * L * D + r * (std::cos(a) * S + std::sin(a) * up);
            }
            X.ribbon(batch.add, strand, eye, k % 2 == 0 ? 0.05f : 0.032f, 8.0f, 2.3f * t + 1.1f * fk,
                     {1.25f, 0.82f, 2.45f, (k % 2 == 0 ? 0.78f : 0.62f) * env});
        }
    }
    // Vapour cones shed along the beam, wider the farther out.
    for (int k = 0; k < 3; ++k) {
        const float f = 0.3f + 0.3f * static_cast<float>(k);
        X.mach_vapor_cone(batch.add, B + f * L * D, D, 0.26f + 0.16f * f, -0.16f, 5.2f * t + static_cast<float>(k),
                          {0.52f, 0.42f, 1.72f, 0.52f * env * (1.0f - 0.35f * f)});
    }
    // Sparks running out along the beam.
    for (int i = 0; i < 12; ++i) {
        const float fi = static_cast<float>(i);
        const float u = skill_fract(fi / 12.0f + 1.6f * t);
        const float a = 2.39996f * fi + 3.0f * t;
        const glm::vec3 at = B + u * L * D + (0.08f + 0.14f * u) * (std::cos(a) * S + std::sin(a) * up);
        X.spark_streak(batch.add, at, D, 0.014f, 0.07f + 0.05f * (1.0f - u), fi + t,
                       {1.82f, 1.32f, 2.6f, 0.85f * env * std::sqrt(std::max(1.0f - u, 0.0f))});
    }
    if (!wave) return;
    // The forward wave: three crescent blades and two ribbons riding ahead of the beam's head.
    const float g = smoothstep(0.0f, 0.5f, p);
    const glm::vec4 arc_veil(0.18f, 0.1f, 0.62f, 0.72f * env), arc_add(1.32f, 0.92f, 2.5f, 0.86f * env);
    for (int k = 0; k < 3; ++k) {
        const float fk = static_cast<float>(k);
        const glm::vec3 C = E - (0.36f * fk) * D;
        X.blade_arc(batch.veil, batch.add, C, S, D, 0.12f - 0.025f * fk, (0.62f + 0.22f * g) * (1.0f - 0.18f * fk),
                    2.5f, 0.0f, 0.12f, 0.0f, 3.0f * p + fk, arc_veil, arc_add);
    }
    if (!skill_layer_open(batch.add)) return;
    std::array<glm::vec3, 17> crest;
    for (int k = 0; k < 2; ++k) {
        const float rho = (0.72f + 0.28f * g) * (k == 0 ? 1.0f : 0.78f);
        const glm::vec3 C = E - (0.22f + 0.4f * static_cast<float>(k)) * D;
        for (int j = 0; j < 17; ++j) {
            // A half ring across the beam, its ends swept back.
            const float a = kLordPi * static_cast<float>(j) / 16.0f;
            const float back = 0.3f * std::sin(a) * std::sin(a);
            crest[size_t(j)] = C + rho * (std::cos(a) * S + std::sin(a) * up) - (0.3f - back) * D;
        }
        X.ribbon(batch.add, crest, eye, 0.06f, 8.0f, 3.1f * t + static_cast<float>(k), {1.4f, 1.0f, 2.55f, 0.7f * env});
    }
}

void vfx_skill_summon_party(VfxBatch& batch, const OxMap& map, const glm::vec3& P, const glm::vec3& eye, float time,
                            float progress) {
    const float p = progress, t = time;
    const float env = smoothstep(0.0f, 0.08f, p) * (1.0f - smoothstep(0.78f, 1.0f, p));
    if (!(env > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& X = skill_primitives();
    const float pc = skill_clamp(p, 0.0f, 1.0f);
    const float h = 1.0f - (1.0f - pc) * (1.0f - pc) * (1.0f - pc);
    const float R = 1.98f + 0.16f * h;
    const float g = lord_h(map, P.x, P.z);

    X.contrast_bed(batch.veil, map, P, 1.16f * R, 7.0f, 0.35f * t, {0.14f, 0.04f, 0.015f, 0.84f * env});
    X.terrain_sacred_seal(batch.add, map, P, R, 0.55f * t, 8u, t, {2.15f, 1.38f, 0.34f, 0.96f * env});
    X.terrain_sacred_seal(batch.add, map, P, 1.24f, -0.7425f * t, 6u, 1.1f * t, {2.25f, 0.42f, 0.14f, 0.82f * env});
    X.seal_light_streams(batch.add, map, P, R, 1.85f + 0.45f * h, 0.55f * t, 8u, t, {2.1f, 1.28f, 0.28f, 0.78f * env});
    X.seal_light_streams(batch.add, map, P, 1.24f, 2.35f + 0.55f * h, -0.7425f * t, 6u, 1.1f * t,
                         {2.2f, 0.52f, 0.14f, 0.62f * env});
    const float shaft = std::max(std::pow(std::max(std::sin(kLordPi * p), 0.0f), 0.55f) * env, 0.28f * env);
    X.god_ray_shaft(batch.veil, map, P, 1.15f + 0.22f * h, 0.68f + 0.14f * h, 4.1f, 0.55f * t, p, 0.5f,
                    {1.92f, 1.26f, 0.34f, 0.52f * shaft});

    for (int s = 0; s < 6; ++s) {
        const float fs = static_cast<float>(s);
        const float theta = fs * kLordPi / 3.0f + (1.25f + 0.15f * static_cast<float>(s % 3)) * t + 1.9f * h;
        const float top = 0.85f + (2.25f + 0.55f * static_cast<float>(s % 2)) * h;
        const float twist = 2.65f + 0.35f * static_cast<float>(s % 2);
        std::array<glm::vec3, 25> pts;
        for (int j = 0; j < 25; ++j) {
            const float u = static_cast<float>(j) / 24.0f;
            const float l = std::max(0.06f, top - 2.25f * u);
            const float m = std::min(1.0f, l / 3.2f);
            const float d = (0.86f - 0.36f * m) * R + 0.08f * std::sin(2.0f * kLordPi * u);
            const float a = theta - twist * u;
            const float x = P.x + d * std::cos(a), z = P.z + d * std::sin(a);
            pts[size_t(j)] = {x, lord_h(map, x, z) + l, z};
        }
        const bool even = s % 2 == 0;
        X.ribbon(batch.veil, pts, eye, 0.048f, 9.0f, 1.35f * fs,
                 even ? glm::vec4(1.95f, 1.24f, 0.24f, 0.84f * env) : glm::vec4(1.88f, 0.32f, 0.08f, 0.78f * env));
        X.ribbon(batch.add, pts, eye, 0.018f, 9.0f, 1.35f * fs + 0.5f,
                 even ? glm::vec4(2.45f, 2.02f, 0.92f, 0.86f * env) : glm::vec4(2.38f, 0.92f, 0.24f, 0.8f * env));
    }

    const EyeAxes centre_axes = eye_facing_axes(eye, P, {1.0f, 0.0f, 0.0f});
    for (int i = 0; i < 12; ++i) {
        const float fi = static_cast<float>(i);
        const float u = skill_fract(fi / 12.0f + 0.62f * t);
        const float e = smoothstep(0.0f, 0.14f, u) * (1.0f - smoothstep(0.72f, 1.0f, u)) * env;
        if (!(e > 0.02f)) continue;
        const float a = fi * kLordPi / 6.0f + 0.52f * t + 0.85f * u;
        const float d = (0.58f + 0.36f * (1.0f - 0.45f * u)) * R;
        const float x = P.x + d * std::cos(a), z = P.z + d * std::sin(a);
        const glm::vec3 at(x, lord_h(map, x, z) + 0.22f + 2.55f * u, z);
        const EyeAxes ax = eye_facing_axes(eye, at, centre_axes.a);
        X.quad(batch.add, at, ax.a, ax.b, 0.095f, 0.095f, 3u, 12.0f, 3.0f * fi + 1.25f,
               i % 3 == 0 ? glm::vec4(2.38f, 0.96f, 0.26f, 0.92f * e) : glm::vec4(2.42f, 1.92f, 0.72f, 0.94f * e));
    }

    for (int j = 0; j < 28; ++j) {
        const float fj = static_cast<float>(j);
        const float u = skill_fract(fj / 28.0f + (0.78f + 0.36f * index_hash(3.1f * fj)) * t);
        const float a = 2.39996f * fj + 0.65f * t;
        const float d = 0.25f + 0.92f * R * std::sqrt(index_hash(5.1f * fj));
        const glm::vec3 at(P.x + d * std::cos(a), g + 0.1f + 3.15f * u, P.z + d * std::sin(a));
        const glm::vec3 dir = normalize_or_zero({-0.18f * std::sin(a), 1.0f, 0.18f * std::cos(a)});
        const float e = std::pow(std::max(1.0f - u, 0.0f), 0.85f) * smoothstep(0.0f, 0.12f, u) * env;
        X.spark_streak(batch.add, at, dir, 0.018f, 0.095f + 0.065f * (1.0f - u), fj + t,
                       j % 3 == 0 ? glm::vec4(2.48f, 0.88f, 0.18f, 0.88f * e) : glm::vec4(2.52f, 2.05f, 0.84f, 0.92f * e));
    }
}

void vfx_skill_critical_damage(VfxBatch& batch, std::vector<WorldFireIn>& fire, const glm::vec3& C,
                               const ArmSegments& arms, const glm::vec3& eye, float time, float progress) {
    const float p = progress, t = time;
    const float env = smoothstep(0.0f, 0.06f, p) * (1.0f - smoothstep(0.68f, 1.0f, p));
    if (!(env > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& X = skill_primitives();
    const glm::vec3 V = normalize_or(eye - C, {0.0f, 0.0f, 1.0f});
    const glm::vec3 A = normalize_or({V.z, 0.0f, -V.x}, {1.0f, 0.0f, 0.0f});
    std::array<glm::vec3, 2> S, E;
    if (arms.kind == 1) {
        S = {arms.start0, arms.start1};
        E = {arms.end0, arms.end1};
    } else {
        S = {C + glm::vec3(0.0f, 1.22f, 0.0f) + 0.26f * A, C + glm::vec3(0.0f, 1.22f, 0.0f) - 0.26f * A};
        E = {C + glm::vec3(0.0f, 1.02f, 0.0f) + 0.3f * A, C + glm::vec3(0.0f, 1.02f, 0.0f) - 0.3f * A};
    }
    const float sp = std::sqrt(std::max(p, 0.0f));
    const float G = 0.95f + 0.38f * std::sin(kLordPi * p);
    const std::array<float, 3> cycles{skill_fract(1.3f * p), skill_fract(1.3f * p + 0.23f), skill_fract(1.3f * p + 0.46f)};
    // Rings 1 to 3 lean by fixed tilts (glm's quat takes w first).
    const std::array<glm::quat, 3> tilts_base{glm::quat(0.5875638f, 0.3934066f, 0.5875638f, -0.3934066f),
                                              glm::quat(0.0f, -0.539632f, 0.841901f, 0.0f),
                                              glm::quat(-0.6485023f, 0.2818593f, 0.6485023f, 0.2818593f)};
    constexpr std::array<int, 3> kFlamePoints{3, 11, 19};
    constexpr std::array<float, 3> kFlameSeeds{0.0f, 0.19f, 0.38f};

    for (int k = 0; k < 2; ++k) {
        const float fk = static_cast<float>(k);
        const float sg = k == 0 ? 1.0f : -1.0f;
        const glm::vec3 D = normalize_or(E[size_t(k)] - S[size_t(k)], {0.0f, -1.0f, 0.0f});
        const glm::vec3 H = 0.16f * S[size_t(k)] + 0.84f * (E[size_t(k)] + 0.06f * D);
        X.star_glint(batch.add, H, eye, 0.14f + 0.2f * sp, 3.2f * sg * t, 1.3f * fk, {2.45f, 1.32f, 0.26f, 0.85f * env});
        const glm::quat Q = rot_yxz(sg * (1.2f * t + 2.4f * p) + fk, 0.5f * std::sin(0.9f * t + fk), 0.0f);
        for (int r = 0; r < 4; ++r) {
            const float fr = static_cast<float>(r);
            const float sr = r % 2 == 0 ? sg : -sg;
            // Ring 0 leans about +z by 0.32 sg; the other three tilts are fixed.
            const glm::quat qr = r == 0 ? glm::quat(std::cos(0.16f * sg), 0.0f, 0.0f, std::sin(0.16f * sg))
                                        : tilts_base[size_t(r - 1)];
            const glm::quat rot = Q * qr;
            const float rho = 0.165f + 0.105f * sp + 0.014f * fr;
            const float phi = sr * (4.4f * p + 4.6f * t) + fr * kLordPi / 2.0f;
            std::array<glm::vec3, 25> pts;
            float length = 0.0f;
            for (int j = 0; j < 25; ++j) {
                const float u = static_cast<float>(j) / 24.0f;
                const float th = phi - 2.2f * kLordPi * sr * u;
                const float be = 0.72f * std::sin(0.96f * kLordPi * (u - 0.5f));
                pts[size_t(j)] = H + rho * (rot * glm::vec3(std::cos(th) * std::cos(be), std::sin(be),
                                                            std::sin(th) * std::cos(be)));
                if (j > 0) length += glm::length(pts[size_t(j)] - pts[size_t(j - 1)]);
            }
            X.chain_span(batch.veil, batch.add, pts, 25u, 0.0f, length, 0.064f, 0.029f, 0.0124f, 4.0f * t + fr, 12.0f,
                         1.7f * fr + fk, {0.16f, 0.18f, 0.23f, 0.99f * env}, {2.18f, 0.72f, 0.1f, 0.58f * env});
            if (!(0.88f * env >= 0.012f)) continue;
            const float w = 0.29f * fr + 0.37f * fk;
            for (size_t n = 0; n < 3; ++n) {
                if (fire.size() >= kLordFireLimit) break;
                const float c = cycles[n];
                const float f = skill_fract(w + kFlameSeeds[n]);
                WorldFireIn fl;
                fl.pos_size = glm::vec4(pts[size_t(kFlamePoints[n])] + glm::vec3(0.0f, 0.032f + 0.135f * c, 0.0f),
                                        0.115f + 0.042f * (1.0f - c));
                fl.color = {0.58f, 1.0f, 0.86f, std::min(0.99f, 0.88f * env)};
                fl.params = {5.0f + 0.49f * f, std::min(1.0f, 0.58f * c), 0.22f, 1.88f};
                fire.push_back(fl);
            }
        }
        const glm::vec3 F = normalize_or_zero(0.15f * D + glm::vec3(0.0f, 0.88f, 0.0f));
        const glm::vec3 W = normalize_or(eye - H, V);
        const glm::vec3 A2 = normalize_or({W.z, 0.0f, -W.x}, A);
        const glm::vec3 X1 = normalize_or(glm::cross(F, W), A2);
        const glm::vec3 X2 = normalize_or(glm::cross(F, X1), {0.0f, 0.0f, 1.0f});
        const glm::vec4 flare{2.3f, 0.96f, 0.1f, 0.94f * env};
        X.royal_flare(batch, H + 0.06f * F, X1, F, 0.16f * G, 0.29f * G, 0.06f, 2.7f * fk, flare);
        X.royal_flare(batch, H + 0.06f * F, X2, F, 0.16f * G, 0.29f * G, 0.06f, 2.7f * fk + 1.57f, flare);
    }
}

void vfx_skill_force_wave(VfxBatch& batch, const OxMap& map, const glm::vec3& origin, const glm::vec3& target, float yaw,
                          const glm::vec3& eye, float time, float progress) {
    skill_emitters().force_beam(batch, map, origin.x, origin.z, target.x, target.z, yaw, eye, time, progress, true);
}

void vfx_skill_force(VfxBatch& batch, const OxMap& map, const glm::vec3& origin, const glm::vec3& target, float yaw,
                     const glm::vec3& eye, float time, float progress) {
    skill_emitters().force_beam(batch, map, origin.x, origin.z, target.x, target.z, yaw, eye, time, progress, false);
}

void vfx_skill_dark_raven_strike(glm::vec3& out, VfxBatch& batch, const OxMap& map, const glm::vec3& O,
                                 const glm::vec3& target_ground, uint8_t flag, const glm::vec3& eye, float t, float p) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const float E = smoothstep(0.0f, 0.05f, p) * (1.0f - smoothstep(0.8f, 1.0f, p));
    const float hT = lord_h(map, target_ground.x, target_ground.z);
    const glm::vec3 T(target_ground.x, hT + 0.96f, target_ground.z);
    out = T;
    if (!(E > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& X = skill_primitives();
    const glm::vec3 D = normalize_or(T - O, {0.0f, 0.0f, 1.0f});
    const float dist = glm::length(T - O);
    const glm::vec3 S = normalize_or({D.z, 0.0f, -D.x}, {1.0f, 0.0f, 0.0f});
    const glm::vec3 V = normalize_or(eye - O, {0.0f, 0.0f, 1.0f});
    const glm::vec3 W = normalize_or({V.z, 0.0f, -V.x}, {1.0f, 0.0f, 0.0f});
    const glm::vec3 U = normalize_or(glm::cross(V, W), up);
    const auto puffs = [&](const glm::vec3& c, float size, float angle, float phase, float alpha) {
        X.plume_puffs(batch.veil, c, W, U, size, angle, 7.0f, phase, raven_smoke(alpha));
    };
    const auto feather_at = [&](const glm::vec3& pos, const glm::vec3& spine, float len, float wid, float ripple,
                                float time_in, float phase, float alpha) {
        const glm::vec3 wa = normalize_or(glm::cross(spine, up), S);
        const glm::vec3 na = normalize_or(glm::cross(wa, spine), up);
        X.feather(batch.veil, pos, spine, wa, na, len, wid, ripple, time_in, 9.0f, phase, {0.018f, 0.014f, 0.028f, alpha});
    };

    if (flag != 2) {
        if (p < 0.3f) {
            const float a = p / 0.3f;
            const float L = std::pow(1.0f - a, 1.4f) * E;
            const float g = 1.0f - (1.0f - a) * (1.0f - a) * (1.0f - a);
            puffs(O, 0.28f + 0.22f * g, 1.8f * t, 0.3f, 0.8f * L);
            for (int i = 0; i < 8; ++i) {
                const float fi = static_cast<float>(i);
                const float be = fi * kLordPi / 4.0f + 0.3f;
                const float ep = 0.9f * (index_hash(3.1f * fi) - 0.35f);
                const glm::vec3 u(std::cos(ep) * std::cos(be), std::sin(ep), std::cos(ep) * std::sin(be));
                const float r = 0.14f + (0.38f + 0.45f * index_hash(1.7f * fi)) * g;
                X.spark_streak(batch.add, O + r * u, u, 0.016f, 0.18f + 0.12f * (1.0f - a), fi + t,
                               {0.52f, 0.12f, 0.64f, 0.62f * L});
            }
        }
        const DarkRavenDivePath path{0.5f, O, D, T, T + 1.65f * D + glm::vec3(0.0f, 1.75f, 0.0f)};
        const auto Q = [&](float x) {
            glm::vec3 q;
            vfx_dark_raven_dive_path(q, path, x);
            return q;
        };
        const glm::vec3 H = Q(p);
        out = H;
        const glm::vec3 F = normalize_or(H - Q(std::max(p - 0.03f, 0.0f)), D);
        const glm::vec3 G = normalize_or({-F.z, 0.0f, F.x}, S);
        const float e = (1.0f - smoothstep(0.76f, 0.98f, p)) * E;
        if (e > 0.01f) {
            for (int side = 0; side < 2; ++side) {
                const float sgn = side == 0 ? -1.0f : 1.0f;
                std::array<glm::vec3, 14> pts;
                for (int k = 0; k < 14; ++k) {
                    const float uk = std::max(p - 0.022f * static_cast<float>(13 - k), 0.0f);
                    pts[size_t(k)] = Q(uk) + sgn * 0.28f * G + glm::vec3(0.0f, 0.06f * std::sin(28.0f * uk - 14.0f * t), 0.0f);
                }
                X.arrow_sheath(batch.veil, pts, 14u, eye, 0.095f, {0.01f, 0.006f, 0.02f, 0.9f * e});
                X.ribbon(batch.add, pts, eye, 0.02f, 8.0f, 3.2f * t + sgn, {0.36f, 0.06f, 0.44f, 0.42f * e});
            }
            X.streaming_plume(batch.veil, H - 0.14f * F, F, 0.12f, 0.34f, 1.35f, 0.05f, 0.02f, t, 7.0f, 7.2f * t,
                              {0.014f, 0.01f, 0.026f, 0.86f * e});
            for (int k = 0; k < 3; ++k) {
                const float fk = static_cast<float>(k);
                X.plume_puffs(batch.veil, Q(std::max(p - (0.06f + 0.08f * fk), 0.0f)), W, U, 0.22f + 0.05f * fk,
                              1.2f * t + fk, 7.0f, fk, {0.012f, 0.008f, 0.022f, 0.62f * e});
            }
        }
        for (int i = 0; i < 8; ++i) {
            const float fi = static_cast<float>(i);
            const float c = 0.06f + 0.085f * fi;
            if (p < c) continue;
            const float a = (p - c) / 0.55f;
            if (a >= 1.0f) continue;
            const glm::vec3 pos = Q(c) + glm::vec3(0.22f * a * std::sin(1.7f * fi + 2.6f * t), -0.42f * a,
                                                   0.22f * a * std::cos(2.3f * fi + 2.1f * t));
            feather_at(pos, normalize_or_zero(F + glm::vec3(0.0f, 0.25f, 0.0f)), 0.105f, 0.034f, 0.28f, t + fi, fi,
                       0.94f * E * (1.0f - a));
        }
        const float q = skill_clamp((p - 0.46f) / 0.36f, 0.0f, 1.0f);
        if (p >= 0.46f && q < 1.0f) {
            const float I = std::pow(1.0f - q, 1.4f) * E;
            const float g = 1.0f - (1.0f - q) * (1.0f - q) * (1.0f - q);
            puffs(T, 0.38f + 0.36f * g, 1.5f * t, 2.4f, 0.84f * I);
            for (int c = 0; c < 2; ++c) {
                const float sgn = c == 0 ? -1.0f : 1.0f;
                X.blade_arc(batch.veil, batch.add, T - 0.18f * D, D, normalize_or_zero(sgn * 0.75f * S + glm::vec3(0.0f, 0.65f, 0.0f)),
                            0.48f + 0.36f * q, 0.72f + 0.45f * q, 2.450442f, 0.0f, 0.055f, 1.0f, 5.0f * t + sgn,
                            {0.016f, 0.008f, 0.024f, 0.92f * I}, {1.45f, 0.1f, 0.22f, 0.86f * I});
            }
            for (int k = 0; k < 3; ++k) {
                const float fk = static_cast<float>(k);
                const float ga = 1.1f + 2.0f * kLordPi * fk / 3.0f;
                const float rho = 0.22f + 0.68f * g;
                puffs({T.x + rho * std::cos(ga), hT + 0.22f + 0.3f * q, T.z + rho * std::sin(ga)}, 0.26f + 0.34f * q,
                      1.4f * t + fk, 1.3f + 2.1f * fk, 0.72f * I);
            }
            for (int k = 0; k < 5; ++k) {
                const glm::vec3& d = kRavenDiveSparks[size_t(k)];
                X.spark_streak(batch.add, T + (0.18f + 0.8f * q) * d, d, 0.014f, 0.12f + 0.1f * q,
                               t + static_cast<float>(k), {1.5f, 0.14f, 0.32f, 0.84f * I});
            }
        }
        return;
    }

    const float B0 = (1.0f - smoothstep(0.45f, 0.72f, p)) * E;
    if (B0 > kSkillFxMinEnvelope) {
        puffs(O, 0.34f, 1.4f * t, 0.5f, 0.78f * B0);
        for (int i = 0; i < 10; ++i) {
            const float fi = static_cast<float>(i);
            const float J = 2.0f * fi / 9.0f - 1.0f, K = std::abs(J);
            const float lam = 0.05f * (1.0f - K) + 0.12f * std::sin(1.4f * K + 16.0f * t);
            X.spark_streak(batch.add, O + 0.36f * J * S + glm::vec3(0.0f, lam, 0.0f) - 0.1f * K * D,
                           normalize_or_zero(0.5f * J * S + glm::vec3(0.0f, 0.6f, 0.0f)), 0.016f,
                           0.09f + 0.06f * index_hash(2.3f * fi), fi + t, {0.82f, 0.1f, 0.28f, 0.62f * B0});
        }
    }
    out = O + (T - O) * skill_clamp(p / 0.58f, 0.0f, 1.0f);
    const float Lm = std::max(dist, 0.8f);
    for (int i = 0; i < 9; ++i) {
        const float fi = static_cast<float>(i);
        const float fw = static_cast<float>(i % 3);
        const float s = skill_clamp((p - 0.035f * fw) / 0.58f, 0.0f, 1.0f);
        if (!(s > 0.0f)) continue;
        const float f = (1.0f - smoothstep(0.58f + 0.035f * fw, 0.8f + 0.035f * fw, p)) * E;
        if (!(f > kSkillFxMinEnvelope)) continue;
        const float Jp = 1.05f * (fi / 4.0f - 1.0f);
        const float v = 0.35f + 0.85f * index_hash(3.17f * fi + 0.4f);
        const glm::vec3 P0 = O + 0.32f * Jp * S;
        const glm::vec3 C1 = P0 + 0.44f * Lm * Jp * S + 0.18f * Lm * D + glm::vec3(0.0f, 0.55f + 0.38f * Lm * v, 0.0f);
        const glm::vec3 C2 = T + 0.16f * Lm * Jp * S - 0.22f * Lm * D + glm::vec3(0.0f, 0.35f + 0.22f * Lm * v, 0.0f);
        const float hd = std::pow(s, 1.28f), tl = std::max(hd - 0.48f, 0.0f);
        std::array<glm::vec3, 16> pts;
        for (int j = 0; j < 16; ++j)
            pts[size_t(j)] = lord_bezier(tl + (hd - tl) * static_cast<float>(j) / 15.0f, P0, C1, C2, T);
        X.arrow_sheath(batch.veil, pts, 16u, eye, 0.095f, {0.01f, 0.006f, 0.02f, 0.88f * f});
        X.lightning_bolt(batch.add, eye, pts, 16u, 0.018f, 0.01f, t, 2.7f * fi + 1.1f, {0.62f, 0.08f, 0.28f, 0.56f * f},
                         {0.24f, 0.04f, 0.46f, 0.28f * f});
        if (i % 3 == 0 && s < 0.98f)
            puffs(pts[15] - 0.14f * normalize_or(pts[15] - pts[13], D), 0.22f, t + fi, fi, 0.55f * f);
        if (i == 4) out = pts[15];
    }
    if (p >= 0.54f) {
        const float q = skill_clamp((p - 0.54f) / 0.46f, 0.0f, 1.0f);
        const float I = std::pow(1.0f - q, 1.35f) * E;
        const float g = 1.0f - (1.0f - q) * (1.0f - q) * (1.0f - q);
        puffs(T, 0.46f + 0.36f * g, 1.6f * t, 1.2f, 0.84f * I);
        for (int c = 0; c < 2; ++c) {
            const float sgn = c == 0 ? -1.0f : 1.0f;
            X.blade_arc(batch.veil, batch.add, T - 0.16f * D, D, normalize_or_zero(sgn * 0.78f * S + glm::vec3(0.0f, 0.62f, 0.0f)),
                        0.46f + 0.34f * q, 0.72f + 0.44f * q, 0.78f * kLordPi, 0.0f, 0.052f, 1.0f, 5.0f * t + sgn,
                        {0.016f, 0.008f, 0.024f, 0.92f * I}, {1.35f, 0.1f, 0.24f, 0.8f * I});
        }
        for (int k = 0; k < 3; ++k) {
            const float fk = static_cast<float>(k);
            const float ga = 0.55f + 2.0f * kLordPi * fk / 3.0f;
            const float rho = 0.24f + 0.72f * g;
            puffs({T.x + rho * std::cos(ga), hT + 0.24f + 0.32f * q, T.z + rho * std::sin(ga)}, 0.28f + 0.36f * q,
                  1.4f * t + fk, 0.7f + 1.9f * fk, 0.72f * I);
        }
        for (int k = 0; k < 5; ++k) {
            const glm::vec3& d = kRavenBarrageSparks[size_t(k)];
            X.spark_streak(batch.add, T + (0.2f + 0.85f * q) * d, d, 0.014f, 0.12f + 0.1f * q, t + static_cast<float>(k),
                           {1.45f, 0.14f, 0.3f, 0.82f * I});
        }
        for (int i = 0; i < 8; ++i) {
            const float fi = static_cast<float>(i);
            const float be = 2.399963f * fi;
            const float y = 0.22f + 0.55f * index_hash(2.9f * fi);
            const glm::vec3 r = normalize_or_zero({std::cos(be) * (1.0f - y), y, std::sin(be) * (1.0f - y)});
            const float d = (0.45f + 0.85f * index_hash(fi + 0.5f)) * std::pow(q, 0.62f);
            feather_at(T + d * r - glm::vec3(0.0f, 0.72f * q * q, 0.0f), normalize_or_zero(r - glm::vec3(0.0f, q, 0.0f)),
                       0.095f, 0.03f, 0.26f, t + fi, fi, 0.94f * I);
        }
    }
}

void vfx_dark_raven_dive_path(glm::vec3& out, const DarkRavenDivePath& path, float x) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 &O = path.start, &D = path.direction, &T = path.middle, &Z = path.end;
    if (x <= path.split) {
        const float b = std::pow(skill_clamp(x / path.split, 0.0f, 1.0f), 1.32f);
        out = lord_bezier(b, O, O + 0.65f * D + 0.28f * up, T - 0.55f * D + 0.18f * up, T);
    } else {
        const float c = skill_clamp((x - path.split) / (1.0f - path.split), 0.0f, 1.0f);
        out = lord_bezier(c, T, T + 0.65f * D + 0.32f * up, Z - 0.35f * up, Z);
    }
}

void vfx_skill_electric_spark(VfxBatch& batch, const OxMap& map, const glm::vec3& origin, const glm::vec3& target,
                              float yaw, const glm::vec3& eye, float t, float p) {
    const float e = smoothstep(0.0f, 0.04f, p) * (1.0f - smoothstep(0.82f, 1.0f, p));
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& X = skill_primitives();
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    glm::vec3 dir = normalize_or_zero({target.x - origin.x, 0.0f, target.z - origin.z});
    if (dir == glm::vec3(0.0f)) dir = {std::sin(yaw), 0.0f, std::cos(yaw)};
    const glm::vec3 S = normalize_or({dir.z, 0.0f, -dir.x}, {1.0f, 0.0f, 0.0f});
    const float dx = target.x - origin.x, dz = target.z - origin.z;
    const float dist = std::sqrt(dx * dx + dz * dz);
    const float ho = lord_h(map, origin.x, origin.z);
    const glm::vec3 H(origin.x + 0.3f * dir.x + 0.12f * S.x, ho + 1.55f, origin.z + 0.3f * dir.z + 0.12f * S.z);
    const glm::vec3 V = normalize_or(eye - H, {0.0f, 0.0f, 1.0f});

    const float c = smoothstep(0.0f, 0.05f, p) * (1.0f - smoothstep(0.26f, 0.36f, p));
    if (c > kSkillFxMinEnvelope) {
        for (int k = 0; k < 18; ++k) {
            const float fk = static_cast<float>(k);
            const float u = skill_fract(fk / 18.0f + 3.2f * p);
            const float zk = 1.0f - (2.0f * fk + 1.0f) / 18.0f;
            const float ring = std::sqrt(std::max(0.0f, 1.0f - zk * zk));
            const float lam = 2.399963f * (fk + 0.5f);
            const glm::vec3 n(ring * std::cos(lam), zk, ring * std::sin(lam));
            const float rho = 1.7f * std::pow(std::max(1.0f - u, 0.0f), 1.5f) + 0.05f;
            X.spark_streak(batch.add, H + rho * n, -n, 0.014f, 0.1f + 0.18f * (1.0f - u), fk + t,
                           {1.9f, 1.4f, 2.6f, 0.85f * c * std::sqrt(std::max(u, 0.0f))});
        }
        X.sacred_seal(batch.add, H, V, 0.3f + 0.28f * smoothstep(0.0f, 0.25f, p), -4.0f * t, 27u, t,
                      {1.6f, 1.1f, 2.5f, 0.75f * c});
    }
    if (p >= 0.22f && p < 0.44f) {
        const float g = 1.0f - (p - 0.22f) / 0.22f;
        const float Z = 0.3f + 1.1f * (1.0f - g * g * g);
        const float a = std::pow(g, 1.3f) * e;
        X.star_glint(batch.add, H, eye, Z, 1.6f * t, 0.0f, {1.95f, 1.25f, 2.5f, 0.92f * a});
        X.star_glint(batch.add, H, eye, 0.62f * Z, -2.2f * t, 1.1f, {2.2f, 1.8f, 2.6f, 0.7f * a});
    }
    if (p < 0.3f) return;
    const float q = p - 0.3f;
    const float L = skill_clamp(dist + 1.4f, 6.5f, 9.5f);
    const glm::vec3 B0(origin.x + 0.9f * dir.x, ho + 1.0f, origin.z + 0.9f * dir.z);
    const float R = std::max(L * std::pow(skill_clamp(q / 0.3f, 0.0f, 1.0f), 1.6f), 0.35f);
    const glm::vec3 Et = B0 + R * dir;
    const float b = smoothstep(0.0f, 0.03f, q) * e;
    std::array<glm::vec3, 12> beam;
    for (int j = 0; j < 12; ++j) beam[size_t(j)] = B0 + (static_cast<float>(j) / 11.0f) * R * dir;
    X.arrow_sheath(batch.veil, beam, 12u, eye, 0.3f, {0.05f, 0.01f, 0.1f, 0.55f * b});
    X.ribbon(batch.add, beam, eye, 0.55f, 8.0f, 3.0f * t, {0.95f, 0.55f, 2.25f, 0.42f * b});
    const std::array<glm::vec3, 3> offs{-0.06f * S - 0.14f * up, glm::vec3(0.0f), 0.06f * S + 0.14f * up};
    constexpr std::array<float, 3> kTendrilWidth{0.045f, 0.07f, 0.045f};
    constexpr std::array<float, 3> kTendrilSeed{0.0f, 2.3f, 4.6f};
    for (size_t k = 0; k < 3; ++k)
        X.lightning_tendrils(batch.add, eye, B0 + 0.3f * offs[k], Et + offs[k], 24u, 0.22f, kTendrilWidth[k], 8.0f, t,
                             kTendrilSeed[k], {2.25f, 1.75f, 2.6f, 0.95f * b});
    constexpr std::array<float, 4> kBoltDelay{0.035f, 0.055f, 0.0f, 0.0f};
    constexpr std::array<float, 4> kBoltAngle{0.0f, 0.42f, kLordPi, kLordPi + 0.42f};
    for (size_t k = 0; k < 4; ++k) {
        const float gk = skill_clamp((q - kBoltDelay[k]) / 0.3f, 0.0f, 1.0f);
        if (!(gk > 0.0f)) continue;
        const float Rk = std::max(L * std::pow(gk, 1.6f), 0.3f);
        std::array<glm::vec3, 30> pts;
        for (int i = 0; i < 30; ++i) {
            const float s = (static_cast<float>(i) / 29.0f) * Rk;
            const float f = s / L;
            const float th = kBoltAngle[k] - 2.0f * kLordPi * 2.4f * std::sqrt(f) - 2.0f * t;
            const float r = 0.8f * (1.0f - 0.6f * f);
            pts[size_t(i)] = B0 + s * dir + r * (std::cos(th) * S + std::sin(th) * up);
        }
        X.lightning_bolt(batch.add, eye, pts, 30u, 0.034f, 0.055f, t, 3.1f * static_cast<float>(k) + 0.4f,
                         {2.2f, 1.7f, 2.6f, 0.92f * b}, {1.1f, 0.6f, 2.4f, 0.38f * b});
    }
    X.star_glint(batch.add, Et, eye, 0.35f + 0.15f * std::abs(std::sin(19.0f * t)), 5.0f * t, 2.0f,
                 {2.1f, 1.6f, 2.6f, 0.8f * b});
    for (int i = 0; i < 10; ++i) {
        const float fi = static_cast<float>(i);
        const float y = 1.0f - (2.0f * fi + 1.0f) / 10.0f;
        const float lam = 2.399963f * (fi + 0.5f);
        const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const glm::vec3 m(ring * std::cos(lam) + 0.8f * dir.x, y, ring * std::sin(lam) + 0.8f * dir.z);
        const float u = skill_fract(0.1f * fi + 3.5f * t);
        X.spark_streak(batch.add, Et + (0.15f + 0.6f * u) * m, normalize_or_zero(m), 0.012f, 0.1f, fi + t,
                       {2.0f, 1.55f, 2.6f, 0.8f * b * (1.0f - u)});
    }
    if (!(dist > 0.5f)) return;
    const float w = skill_clamp((R - dist) / 1.2f, 0.0f, 1.0f);
    if (!(w > 0.0f)) return;
    const glm::vec3 T(target.x, lord_h(map, target.x, target.z) + 1.0f, target.z);
    const float bt = b * (1.0f - 0.55f * w);
    X.star_glint(batch.add, T, eye, 0.3f + 0.55f * w, 3.0f * t, 3.0f, {2.2f, 1.7f, 2.6f, 0.85f * bt});
    constexpr std::array<float, 3> kStrikeSpread{1.0977343f, 0.7375f, 0.8870312f};
    constexpr std::array<float, 3> kStrikeSeed{1.9f, 5.6f, 9.3f};
    const float sig = 0.25f * std::sin(0.8f * t);
    for (size_t j = 0; j < 3; ++j) {
        const float a = 0.45f + 2.0f * kLordPi * static_cast<float>(j) / 3.0f + sig;
        const float gx = T.x + kStrikeSpread[j] * std::cos(a), gz = T.z + kStrikeSpread[j] * std::sin(a);
        X.lightning_tendrils(batch.add, eye, T, {gx, lord_h(map, gx, gz) + 0.04f, gz}, 9u, 0.16f, 0.026f, 8.0f, 1.4f * t,
                             kStrikeSeed[j], {1.95f, 1.45f, 2.6f, 0.84f * bt});
    }
    for (int j = 0; j < 6; ++j) {
        const float fj = static_cast<float>(j);
        const float y = 1.0f - (2.0f * fj + 1.0f) / 6.0f;
        const float lam = 2.399963f * (fj + 0.5f);
        const float ring = std::sqrt(1.0f - y * y);
        const glm::vec3 Dj(ring * std::cos(lam), y, ring * std::sin(lam));
        const float u = skill_fract(0.85f * w + 0.14f * fj);
        X.spark_streak(batch.add, T + (0.14f + 0.72f * u) * Dj, Dj, 0.013f, 0.11f, t + fj,
                       {2.15f, 1.65f, 2.6f, 0.85f * bt * (1.0f - u)});
    }
}

void vfx_skill_fire_burst(VfxBatch&, std::vector<WorldFireIn>&, const OxMap&, const glm::vec3&, const glm::vec3&,
                          std::span<const SkillHopTarget>, float, const glm::vec3&, float, float) {}
void vfx_skill_fire_blast(VfxBatch&, std::vector<WorldFireIn>&, const OxMap&, const glm::vec3&, const glm::vec3&,
                          float, const glm::vec3&, float, float) {}
void vfx_skill_fire_scream(VfxBatch&, std::vector<WorldFireIn>&, const OxMap&, const glm::vec3&, const glm::vec3&,
                           float, const glm::vec3&, float, float) {}

}  // namespace zo

#include "zo_vfx/skills/classes/rage_fighter.h"

#include <array>
#include <cmath>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kFighterPi = 3.14159265358979f;

float fighter_ground(const OxMap& map, float x, float z) { return ox_map_height_at(map, x, z); }

// clamp(a p, 0, 1) clamp(b (1 - p), 0, 1); a NaN progress gives 0, so nothing is drawn.
float fighter_envelope(float p, float a, float b) {
    return skill_clamp(a * p, 0.0f, 1.0f) * skill_clamp(b * (1.0f - p), 0.0f, 1.0f);
}

// The ground direction from origin to target, the yaw's forward when they coincide.
glm::vec3 fighter_dir(const glm::vec3& o, const glm::vec3& t, float yaw) {
    const glm::vec3 d = normalize_or_zero(glm::vec3(t.x - o.x, 0.0f, t.z - o.z));
    return d == glm::vec3(0.0f) ? glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) : d;
}

glm::vec3 fighter_side(const glm::vec3& dir) {
    return normalize_or(glm::vec3(dir.z, 0.0f, -dir.x), glm::vec3(1.0f, 0.0f, 0.0f));
}

float fighter_dist(const glm::vec3& o, const glm::vec3& t) {
    const float dx = t.x - o.x, dz = t.z - o.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Area skills cast at one's feet centre on the caster.
glm::vec3 fighter_area_centre(const glm::vec3& o, const glm::vec3& t) {
    const glm::vec3 d = t - o;
    return glm::dot(d, d) <= 0.25f ? o : t;
}

}  // namespace

void vfx_skill_charge(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground, const glm::vec3& target_ground,
                      float yaw, float time, float progress) {
    const float p = progress, e = fighter_envelope(p, 11.0f, 2.8f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3& o = origin_ground;
    const glm::vec3& t = target_ground;
    const glm::vec3 F = fighter_dir(o, t, yaw);
    const float dist = fighter_dist(o, t);
    const glm::vec3 P0(o.x, fighter_ground(map, o.x, o.z) + 1.02f, o.z);
    const float L = skill_clamp(dist, 2.5f, 6.2f);
    const float r = 2.2f * p > 1.0f ? 1.0f : 0.35f + 0.65f * 2.2f * p;
    const glm::vec3 T = P0 + r * L * F;
    P.lance_cone(batch.veil, batch.add, P0, T, 0.22f, 0.48f, 0.08f, 6.0f, 12.0f * time, {0.1f, 0.86f, 2.35f, 0.9f * e},
                 {2.38f, 1.65f, 0.35f, 0.86f * e});
    const glm::vec3 Pt(t.x, fighter_ground(map, t.x, t.z) + 1.02f, t.z);
    for (int k = 0; k < 5; ++k) {
        const float fk = float(k);
        P.mach_vapor_cone(batch.add, P0 + (fk / 4.0f) * (Pt - P0), F, 0.87f - 0.0875f * fk, 0.16f,
                          10.0f * time + 0.75f * fk, {0.45f, 1.55f, 2.58f, 0.82f * e});
    }
}

void vfx_skill_chain_drive(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                           const glm::vec3& target_ground, float yaw, const glm::vec3& eye, float time,
                           float progress) {
    const float p = progress, e = fighter_envelope(p, 10.0f, 2.8f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3& t = target_ground;
    const glm::vec3 F = fighter_dir(origin_ground, t, yaw);
    const glm::vec3 side = fighter_side(F);
    const float hT = fighter_ground(map, t.x, t.z);
    const float yT = hT + 1.02f;
    const glm::vec3 B(t.x - 0.32f * F.x, yT, t.z - 0.32f * F.z);
    for (int k = 0; k < 4; ++k) {
        const float fk = float(k);
        const float a = skill_clamp((p - 0.14f * fk) / 0.44f, 0.0f, 1.0f);
        if (a <= 0.01f || a >= 0.99f) continue;
        const float w = std::fmin(1.0f, 6.0f * a) * std::fmin(1.0f, 3.0f * (1.0f - a)) * e;
        const float s = k % 2 == 0 ? -0.58f : 0.58f;
        const glm::vec3 N = normalize_or_zero(glm::vec3(s * side.x, 0.74f, s * side.z));
        const glm::vec3 C = B + glm::vec3(0.0f, 0.14f * (fk - 1.5f), 0.0f);
        P.blade_arc(batch.veil, batch.add, C, F, N, 0.52f, 1.55f, 1.15f * kFighterPi, 0.15f * s, 0.1f, 4.0f,
                    fk + 9.0f * time, {0.06f, 0.78f, 2.25f, 0.94f * w}, {0.58f, 1.65f, 2.62f, 0.9f * w});
    }
    P.ice_cluster(batch.veil, glm::vec3(t.x, hT + 0.02f, t.z), glm::vec3(0.0f, 1.0f, 0.0f), 0.95f,
                  1.25f * (1.0f - 0.35f * p), 0.4f * time, {0.12f, 0.88f, 1.95f, 0.88f * e});
    const float R = 0.4f + 0.7f * p;
    for (int j = 0; j < 6; ++j) {
        const float fj = float(j);
        const float th = 3.2f * time + fj * kFighterPi / 3.0f;
        const glm::vec3 at(t.x + R * std::cos(th), yT + 0.4f * std::sin(1.7f * fj), t.z + R * std::sin(th));
        P.snowflake(batch.veil, batch.add, at, eye, 0.18f, 1.7f * fj, time + fj, {0.18f, 0.95f, 2.25f, 0.88f * e},
                    {0.65f, 1.65f, 2.58f, 0.84f * e});
    }
}

void vfx_skill_dragon_slasher(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                              const glm::vec3& target_ground, float yaw, float time, float progress) {
    const float p = progress, e = fighter_envelope(p, 10.0f, 2.8f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3& o = origin_ground;
    const glm::vec3& t = target_ground;
    const glm::vec3 F = fighter_dir(o, t, yaw);
    const glm::vec3 side = fighter_side(F);
    // The head follows the straight line between the passed ground points, not the terrain under it.
    const float q = skill_clamp(2.0f * p, 0.0f, 1.0f);
    const glm::vec3 H(o.x + q * (t.x - o.x), o.y + q * (t.y - o.y) + 1.1f + 1.2f * (1.0f - q), o.z + q * (t.z - o.z));
    P.dragon_head(batch.veil, batch.add, H, normalize_or_zero(glm::vec3(F.x, -0.35f, F.z)), 0.92f, 0.8f, 6.0f * time,
                  e);
    const float hT = fighter_ground(map, t.x, t.z);
    P.blade_arc(batch.veil, batch.add, glm::vec3(t.x - 0.3f * F.x, hT + 1.05f, t.z - 0.3f * F.z),
                normalize_or_zero(glm::vec3(F.x, -0.25f, F.z)), side, 0.65f, 1.85f, 1.18f * kFighterPi, 0.0f, 0.12f,
                1.0f, 8.0f * time, {2.15f, 0.42f, 0.02f, 0.95f * e}, {2.52f, 1.48f, 0.25f, 0.9f * e});
    P.dome(batch.veil, batch.add, glm::vec3(t.x, hT + 0.05f, t.z), 0.65f + 1.85f * p, 0.55f + 1.15f * p, 3.0f,
           6.0f * time, {2.18f, 0.65f, 0.05f, 0.84f * e}, {2.52f, 1.65f, 0.32f, 0.8f * e});
}

void vfx_skill_killing_blow(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                            const glm::vec3& target_ground, float yaw, float time, float progress) {
    const float p = progress, e = fighter_envelope(p, 10.0f, 3.0f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3& o = origin_ground;
    const glm::vec3& t = target_ground;
    const glm::vec3 F = fighter_dir(o, t, yaw);
    const glm::vec3 side = fighter_side(F);
    const float ix = 0.32f * o.x + 0.68f * t.x, iz = 0.32f * o.z + 0.68f * t.z;
    const glm::vec3 I(ix, fighter_ground(map, ix, iz) + 1.06f, iz);
    const glm::vec3 A = I - 0.35f * F;
    const glm::vec3 N1 = normalize_or_zero(glm::vec3(-0.62f * side.x, 0.72f, -0.62f * side.z));
    const glm::vec3 N2 = normalize_or_zero(glm::vec3(0.62f * side.x, 0.72f, 0.62f * side.z));
    P.blade_arc(batch.veil, batch.add, A, F, N1, 0.55f, 1.48f, 1.18f * kFighterPi, -0.1116f, 0.1f, 4.0f, 8.0f * time,
                {0.08f, 0.72f, 2.25f, 0.94f * e}, {0.45f, 1.55f, 2.58f, 0.88f * e});
    P.blade_arc(batch.veil, batch.add, A, F, N2, 0.55f, 1.48f, 1.18f * kFighterPi, 0.1116f, 0.1f, 1.0f,
                8.0f * time + 1.7f, {1.92f, 0.1f, 0.04f, 0.94f * e}, {2.38f, 0.42f, 0.08f, 0.88f * e});
    P.mach_vapor_cone(batch.add, I, F, 0.55f + 1.15f * p, 0.18f, 9.0f * time, {0.65f, 1.48f, 2.55f, 0.82f * e});
}

void vfx_skill_dark_side(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                         const glm::vec3& target_ground, float radius, const glm::vec3& eye, float time,
                         float progress) {
    const float p = progress, e = fighter_envelope(p, 9.5f, 2.6f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3 C = fighter_area_centre(origin_ground, target_ground);
    const float R = skill_clamp(radius, 3.6f, 4.8f);
    const float yC = fighter_ground(map, C.x, C.z) + 1.05f;
    P.terrain_sacred_seal(batch.add, map, C, 0.88f * R, 2.4f * time, 8, time, {2.38f, 1.65f, 0.35f, 0.88f * e});
    for (int k = 0; k < 5; ++k) {
        const float fk = float(k);
        const float a = skill_clamp((p - 0.11f * fk) / 0.46f, 0.0f, 1.0f);
        if (a <= 0.01f) continue;
        // A finished strike stays drawn with weight 0; the primitives drop it by its alpha.
        const float w = std::fmin(1.0f, 7.0f * a) * skill_clamp(2.8f * (1.0f - a), 0.0f, 1.0f) * e;
        const float th = 0.2f + fk * 2.0f * kFighterPi / 5.0f;
        const float th_end = th + 4.0f * kFighterPi / 5.0f;
        const glm::vec3 S(C.x + R * std::cos(th), yC, C.z + R * std::sin(th));
        const glm::vec3 E(C.x + R * std::cos(th_end), yC, C.z + R * std::sin(th_end));
        const glm::vec3 T = S + std::pow(a, 0.6f) * glm::length(E - S) * normalize_or_zero(E - S);
        P.lance_cone(batch.veil, batch.add, S, T, 0.16f, 0.32f, 0.08f, 7.0f, 14.0f * time + fk,
                     {2.25f, 1.38f, 0.18f, 0.94f * w}, {2.55f, 1.95f, 0.62f, 0.9f * w});
        P.lightning_tendrils(batch.add, eye, S, T, 14, 0.24f, 0.075f, 1.0f, time, 3.3f * fk,
                             {2.48f, 1.82f, 0.45f, 0.94f * w});
    }
}

void vfx_skill_dragon_roar(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                           const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw, float radius,
                           const glm::vec3& eye, float time, float progress) {
    const float p = progress, e = fighter_envelope(p, 8.5f, 2.5f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3 C = fighter_area_centre(origin_ground, target_ground);
    const float hC = fighter_ground(map, C.x, C.z);
    const float R = skill_clamp(radius, 3.6f, 4.6f);
    const float g = std::fmin(1.0f, 1.35f * p);
    std::array<glm::vec3, 22> spiral;
    for (int i = 0; i < 22; ++i) {
        const float s = g * float(i) / 21.0f;
        const float al = 2.0f * kFighterPi * 1.65f * s + yaw - 3.5f * time;
        const float r = 0.85f + 0.58f * R * s;
        spiral[size_t(i)] = glm::vec3(C.x + r * std::cos(al), hC + 0.35f + 2.65f * s, C.z + r * std::sin(al));
    }
    P.ribbon(batch.add, spiral, eye, 0.28f, 1.0f, 5.0f * time, {2.32f, 0.45f, 0.025f, 0.94f * e});
    const glm::vec3 head = spiral[21];
    const glm::vec3 D = normalize_or(head - spiral[19], glm::vec3(0.0f, 1.0f, 0.0f));
    P.dragon_head(batch.veil, batch.add, head, D, 1.15f, 0.55f + 0.45f * std::sin(12.0f * time), 4.5f * time, e);
    P.fire_breath(fire, head, head + 2.0f * D, hC, eye, time, e, 8.1f, 1.0f);
    P.magma_eruption(batch.veil, batch.add, fire, map, C.x, C.z, yaw, 0.92f * R, 0.96f, 30, time, p, e);
}

void vfx_skill_phoenix_shot(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                            const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                            const glm::vec3& eye, float time, float progress) {
    const float p = progress, e = fighter_envelope(p, 10.0f, 2.8f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3& o = origin_ground;
    const glm::vec3& t = target_ground;
    const glm::vec3 F = fighter_dir(o, t, yaw);
    const float ho = fighter_ground(map, o.x, o.z), ht = fighter_ground(map, t.x, t.z);
    if (p < 0.7f) {
        // The bird lands at 0.62 and fades out by 0.7.
        const float q = std::fmin(1.0f, p / 0.62f);
        const float a = e * (1.0f - skill_clamp((p - 0.62f) / 0.08f, 0.0f, 1.0f));
        const float sx = o.x + 0.45f * F.x, sz = o.z + 0.45f * F.z;
        const glm::vec3 B(sx + q * (t.x - sx), (ho + 1.18f) + q * ((ht + 0.95f) - (ho + 1.18f)) +
                                                   0.48f * std::sin(kFighterPi * q),
                          sz + q * (t.z - sz));
        const float hB = fighter_ground(map, B.x, B.z);
        P.phoenix(batch.veil, batch.add, B, F, 0.82f, 18.0f * time, 4.0f * time, a);
        P.streaming_plume(batch.veil, B - 0.22f * F, F, 0.24f, 0.62f, 2.25f, 0.12f, 0.05f, time, 4.0f, 6.0f * time,
                          {2.15f, 0.42f, 0.02f, 0.9f * a});
        P.fire_breath(fire, B, B - 1.85f * F, hB, eye, time, a, 5.3f, 0.92f);
    }
    if (p >= 0.527f)
        P.magma_eruption(batch.veil, batch.add, fire, map, t.x, t.z, yaw, 2.75f, 0.85f, 20, time,
                         skill_clamp((p - 0.527f) / 0.473f, 0.0f, 1.0f), e);
}

void vfx_skill_beast_uppercut(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                              const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                              const glm::vec3& eye, float time, float progress) {
    const float p = progress, e = fighter_envelope(p, 9.5f, 2.8f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3& o = origin_ground;
    const glm::vec3& t = target_ground;
    const glm::vec3 F = fighter_dir(o, t, yaw);
    const glm::vec3 side = fighter_side(F);
    const float ix = 0.28f * o.x + 0.72f * t.x, iz = 0.28f * o.z + 0.72f * t.z;
    const float hI = fighter_ground(map, ix, iz);
    const float rise = 1.45f * std::pow(p, 0.55f);
    P.magma_eruption(batch.veil, batch.add, fire, map, ix, iz, yaw, 2.45f, 0.78f, 18, time, p, e);
    const glm::vec3 U = normalize_or_zero(glm::vec3(0.52f * F.x, 0.85f, 0.52f * F.z));
    const glm::vec3 base(ix, hI + 0.75f + rise, iz);
    for (int k = -1; k <= 1; ++k) {
        const float fk = float(k);
        P.blade_arc(batch.veil, batch.add, base + 0.28f * fk * side, U, side, 0.48f, 1.28f, 0.96f * kFighterPi, 0.0f,
                    0.09f, 1.0f, fk + 7.0f * time, {1.88f, 0.12f, 0.01f, 0.94f * e}, {2.38f, 0.58f, 0.04f, 0.9f * e});
    }
    P.fire_breath(fire, glm::vec3(ix, hI + 0.1f, iz), glm::vec3(ix, hI + 2.55f, iz), hI, eye, time, e, 3.7f, 1.15f);
}

}  // namespace zo

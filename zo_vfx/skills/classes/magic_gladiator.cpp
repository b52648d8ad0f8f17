#include "zo_vfx/skills/classes/magic_gladiator.h"

#include <array>
#include <cmath>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kGladiatorPi = 3.14159265358979f;
constexpr float kGladiatorDeg = kGladiatorPi / 180.0f;

// The storm's vortex: three shells of 19 rings x 37 columns, written straight into the veil layer.
constexpr uint32_t kStormShellRings = 19, kStormShellColumns = 37;
constexpr uint32_t kStormShellVertices = kStormShellRings * kStormShellColumns;
constexpr uint32_t kStormShellIndices = (kStormShellRings - 1) * (kStormShellColumns - 1) * 6;

constexpr std::array<uint32_t, kStormShellIndices> storm_shell_indices() {
    std::array<uint32_t, kStormShellIndices> out{};
    size_t n = 0;
    for (uint32_t k = 0; k + 1 < kStormShellRings; ++k)
        for (uint32_t j = 0; j + 1 < kStormShellColumns; ++j) {
            const uint32_t a = k * kStormShellColumns + j;
            const uint32_t tri[6] = {a, a + kStormShellColumns, a + 1, a + 1, a + kStormShellColumns,
                                     a + kStormShellColumns + 1};
            for (uint32_t v : tri) out[n++] = v;
        }
    return out;
}
constexpr std::array<uint32_t, kStormShellIndices> kStormShellIndexTable = storm_shell_indices();

float gladiator_ground(const OxMap& map, float x, float z) { return ox_map_height_at(map, x, z); }

float gladiator_envelope(float p, float a, float b) {
    return skill_clamp(a * p, 0.0f, 1.0f) * skill_clamp(b * (1.0f - p), 0.0f, 1.0f);
}

struct GladiatorPath {
    glm::vec3 F{0.0f, 0.0f, 1.0f};  // unit ground direction
    float dist = 0.0f;
};

// The ground direction from origin to target; the yaw's forward when 1 / dist is not finite and positive.
GladiatorPath gladiator_path(const glm::vec3& o, const glm::vec3& t, float yaw) {
    const float dx = t.x - o.x, dz = t.z - o.z;
    GladiatorPath g;
    g.dist = std::sqrt(dx * dx + dz * dz);
    const float inv = 1.0f / g.dist;
    g.F = std::isfinite(inv) && inv > 0.0f ? glm::vec3(dx * inv, 0.0f, dz * inv)
                                           : glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw));
    return g;
}

glm::vec3 gladiator_side(const glm::vec3& F) {
    return normalize_or(glm::vec3(F.z, 0.0f, -F.x), glm::vec3(1.0f, 0.0f, 0.0f));
}

glm::vec3 gladiator_heading(float a) { return glm::vec3(std::sin(a), 0.0f, std::cos(a)); }

// One vortex shell; the caller has made room for all three.
void gladiator_storm_shell(VfxLayer& veil, const glm::vec3& T, float g, float time, int s, float e) {
    std::array<VfxVertex, kStormShellVertices> verts;
    const float fs = float(s);
    for (uint32_t k = 0; k < kStormShellRings; ++k) {
        const float t = float(k) / 18.0f;
        const float r = (2.1f * std::pow(t, 0.76f) + 0.85f) * (0.72f + 0.22f * fs);
        const float y = g + 0.04f + 4.65f * t;
        const float cx = T.x + 0.18f * t * std::sin(2.2f * time + 1.5f * kGladiatorPi * t);
        const float cz = T.z + 0.18f * t * std::cos(1.5f * kGladiatorPi * t + 2.86f * time);
        for (uint32_t j = 0; j < kStormShellColumns; ++j) {
            // Column 36 repeats column 0 so the seam closes with its own uv.
            const float phi = 2.0f * kGladiatorPi * float(j % 36) / 36.0f;
            const float c = std::cos(phi), sn = std::sin(phi);
            VfxVertex& v = verts[k * kStormShellColumns + j];
            v.pos_ws = glm::vec3(cx + r * c, y, cz + r * sn);
            v.sub_mode = 26;
            v.normal_phase = glm::vec4(c, 0.15f, sn, 2.2f * time + 0.9f * fs);
            v.uv_params = glm::vec4(float(j) / 36.0f, t, 0.0f, 3.0f + fs);
            v.color_primary = glm::vec4(1.35f, 0.22f, 0.85f, 0.92f * e);
        }
    }
    vfx_layer_append(veil, verts, kStormShellIndexTable);
}

}  // namespace

void vfx_skill_mana_rays(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                         const glm::vec3& target_ground, float yaw, const glm::vec3& eye, float time, float progress) {
    const float p = progress, e = gladiator_envelope(p, 10.0f, 2.8f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3& o = origin_ground;
    const GladiatorPath path = gladiator_path(o, target_ground, yaw);
    const glm::vec3 F = path.F;
    const float H = std::atan2(F.x, F.z);
    const float reach = 0.3f + 0.7f * std::fmin(1.0f, 2.5f * p);
    const float L = reach * skill_clamp(path.dist, 5.0f, 7.2f);
    const glm::vec3 S(o.x + 0.42f * F.x, gladiator_ground(map, o.x, o.z) + 1.15f, o.z + 0.42f * F.z);
    const float spread[3] = {-18.0f * kGladiatorDeg, 0.0f, 18.0f * kGladiatorDeg};
    for (int i = 0; i < 3; ++i) {
        const float fi = float(i);
        const float a = H + spread[i];
        const glm::vec3 D = gladiator_heading(a);
        const glm::vec3 E = S + L * D;
        const glm::vec3 W(std::cos(a), 0.0f, -std::sin(a));
        P.lance_cone(batch.veil, batch.add, S, E, 0.12f, 0.24f, 0.08f, 6.0f, 10.0f * time + fi,
                     {0.45f, 0.55f, 2.25f, 0.92f * e}, {0.95f, 1.48f, 2.62f, 0.88f * e});
        std::array<glm::vec3, 14> helix;
        for (int n = 0; n < 14; ++n) {
            const float f = float(n) / 13.0f;
            const float phi = 2.0f * kGladiatorPi * 2.4f * f - 15.0f * time + 2.1f * fi;
            helix[size_t(n)] = S + L * f * D + 0.18f * (std::cos(phi) * W + std::sin(phi) * glm::vec3(0.0f, 1.0f, 0.0f));
        }
        P.ribbon(batch.add, helix, eye, 0.095f, 4.0f, 5.0f * time + fi, {0.58f, 1.38f, 2.55f, 0.84f * e});
        P.faceted_crystal(batch.veil, E, rot_yxz(a + 8.0f * time, 5.0f * time, 0.0f), 0.14f, 0.28f, 6.0f, fi,
                          {0.85f, 1.25f, 2.45f, 0.95f * e});
        P.spark_streak(batch.add, E, -D, 0.045f, 0.36f, fi + time, {0.95f, 1.65f, 2.6f, 0.92f * e});
    }
}

void vfx_skill_fire_slash(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                          const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw, float time,
                          float progress) {
    const float p = progress, e = gladiator_envelope(p, 9.5f, 2.8f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3& o = origin_ground;
    const glm::vec3& t = target_ground;
    const glm::vec3 F = gladiator_path(o, t, yaw).F;
    const glm::vec3 side = gladiator_side(F);
    const float cx = 0.78f * o.x + 0.22f * t.x, cz = 0.78f * o.z + 0.22f * t.z;
    const glm::vec3 C(cx, gladiator_ground(map, cx, cz) + 1.02f, cz);
    const glm::vec3 Pb = C - 0.42f * F;
    for (int k = 0; k < 2; ++k) {
        const float fk = float(k);
        const float tilt = k == 0 ? -0.74f : 0.74f;
        const glm::vec3 N = normalize_or_zero(tilt * side + glm::vec3(0.0f, 0.68f, 0.0f));
        P.blade_arc(batch.veil, batch.add, Pb, F, N, 0.65f, 1.95f, 1.24f * kGladiatorPi, 0.24f * tilt, 0.12f, 1.0f,
                    7.0f * time + 1.5f * fk, {1.85f, 0.09f, 0.008f, 0.96f * e}, {2.32f, 0.36f, 0.02f, 0.92f * e});
        const glm::vec3 Bk = glm::cross(N, F);
        std::array<glm::vec3, 8> run;
        for (int i = 0; i < 8; ++i) {
            const float a = -0.55f * kGladiatorPi + float(i) * 1.1f * kGladiatorPi / 7.0f;
            run[size_t(i)] = Pb + 1.75f * (std::cos(a) * F + std::sin(a) * Bk);
        }
        P.fire_along_path(fire, run, time, e, 1.1f + 3.7f * fk);
    }
    P.magma_eruption(batch.veil, batch.add, fire, map, C.x, C.z, yaw, 2.65f, 0.82f, 22, time, p, e);
}

void vfx_skill_flame_strike(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                            const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw, float time,
                            float progress) {
    const float p = progress, e = gladiator_envelope(p, 9.0f, 2.5f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3& o = origin_ground;
    const glm::vec3 F = gladiator_path(o, target_ground, yaw).F;
    const glm::vec3 side = gladiator_side(F);
    if (p < 0.45f) {
        const float w = (1.0f - p / 0.45f) * e;
        P.blade_arc(batch.veil, batch.add,
                    glm::vec3(o.x + 0.4f * F.x, gladiator_ground(map, o.x, o.z) + 1.15f, o.z + 0.4f * F.z),
                    normalize_or_zero(glm::vec3(F.x, 0.35f, F.z)), side, 0.85f, 2.55f, 1.18f * kGladiatorPi, 0.0f,
                    0.14f, 1.0f, 4.0f * p, {1.92f, 0.11f, 0.008f, 0.96f * w}, {2.38f, 0.42f, 0.024f, 0.92f * w});
    }
    const float starts[3] = {0.0f, 0.11f, 0.22f};
    const float reach[3] = {1.55f, 3.1f, 4.65f};
    const float radii[3] = {1.85f, 2.07f, 2.29f};
    for (int k = 0; k < 3; ++k) {
        const float q = skill_clamp((p - starts[k]) / (1.0f - starts[k]), 0.0f, 1.0f);
        if (q <= 0.01f) continue;
        const float fk = float(k);
        P.magma_eruption(batch.veil, batch.add, fire, map, o.x + reach[k] * F.x, o.z + reach[k] * F.z,
                         yaw + 0.7f * fk, radii[k], 0.85f, 12, time + 0.4f * fk, q, e);
    }
}

void vfx_skill_spiral_slash(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                            const glm::vec3& target_ground, float yaw, float time, float progress) {
    const float p = progress, e = gladiator_envelope(p, 9.5f, 2.8f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3& o = origin_ground;
    const glm::vec3& t = target_ground;
    const glm::vec3 F = gladiator_path(o, t, yaw).F;
    const float u = std::pow(p, 0.72f);
    const float cx = o.x + u * (t.x - o.x), cz = o.z + u * (t.z - o.z);
    const glm::vec3 C(cx, gladiator_ground(map, cx, cz) + 0.98f, cz);
    const float th = 16.0f * time;
    const float span = 1.45f * kGladiatorPi;
    // The plane normals stay fixed in the world while the sweeps turn in opposite senses.
    P.blade_arc(batch.veil, batch.add, C, gladiator_heading(th), normalize_or_zero(glm::vec3(0.2f, 0.8f, 0.1f)),
                0.68f, 1.78f, span, 0.36f, 0.11f, 0.0f, 8.0f * time, {0.06f, 1.28f, 1.85f, 0.94f * e},
                {0.65f, 1.95f, 1.75f, 0.88f * e});
    P.blade_arc(batch.veil, batch.add, C, gladiator_heading(kGladiatorPi - th),
                normalize_or_zero(glm::vec3(-0.2f, 0.8f, 0.1f)), 0.68f, 1.78f, span, -0.36f, 0.11f, 5.0f,
                8.0f * time + 1.0f, {0.08f, 1.65f, 0.58f, 0.94f * e}, {0.65f, 1.95f, 1.75f, 0.88f * e});
    P.mach_vapor_cone(batch.add, C, F, 0.75f + 0.85f * p, 0.16f, 9.0f * time, {0.35f, 1.75f, 1.65f, 0.8f * e});
}

void vfx_skill_gigantic_storm(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                              const glm::vec3& target_ground, float radius, const glm::vec3& eye, float time,
                              float progress) {
    const float p = progress, e = gladiator_envelope(p, 7.5f, 2.4f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3 d = target_ground - origin_ground;
    const glm::vec3 T = glm::dot(d, d) <= 0.25f ? origin_ground : target_ground;
    const float R = skill_clamp(radius, 4.8f, 6.4f);
    const float g = gladiator_ground(map, T.x, T.z);
    P.contrast_bed(batch.veil, map, T, 0.92f * R, 0.0f, 0.45f * time, {0.08f, 0.015f, 0.14f, 0.86f * e});
    P.terrain_sacred_seal(batch.add, map, T, 0.88f * R, 1.45f * time, 22, time, {1.65f, 0.22f, 1.95f, 0.9f * e});
    P.seal_light_extrusion(batch.add, map, T, 0.86f * R, 1.35f, 1.45f * time, 22, time,
                           {1.75f, 0.28f, 1.98f, 0.82f * e});
    if (vfx_layer_has_room(batch.veil, 3 * kStormShellVertices, 3 * kStormShellIndices))
        for (int s = 0; s < 3; ++s) gladiator_storm_shell(batch.veil, T, g, time, s, e);
    for (int k = 0; k < 12; ++k) {
        const float fk = float(k);
        const float psi = fk * kGladiatorPi / 6.0f - 1.85f * time;
        const float dk = (0.64f * skill_fract(0.618f * fk) + 0.28f) * R;
        const float fx = T.x + dk * std::cos(psi), fz = T.z + dk * std::sin(psi);
        const float gk = gladiator_ground(map, fx, fz);
        const bool even = k % 2 == 0;
        P.lightning_tendrils(batch.add, eye,
                             glm::vec3(fx + 0.7f * std::sin(1.9f * fk), gk + 5.4f, fz + 0.7f * std::cos(2.3f * fk)),
                             glm::vec3(fx, gk + 0.08f, fz), 16, 0.28f, 0.082f, even ? 2.0f : 0.0f, time, 2.9f * fk,
                             even ? glm::vec4(2.25f, 0.18f, 0.65f, 0.95f * e) : glm::vec4(0.35f, 1.35f, 2.58f, 0.95f * e));
    }
    for (int m = 0; m < 4; ++m) {
        const float fm = float(m);
        std::array<glm::vec3, 18> pts;
        for (int n = 0; n < 18; ++n) {
            const float fn = float(n);
            const float a = 5.2f * time + fm * kGladiatorPi / 2.0f + fn * (3.2f * kGladiatorPi / 17.0f);
            const float r = R * (0.35f + 0.55f * fn / 17.0f);
            pts[size_t(n)] = glm::vec3(T.x + r * std::cos(a), g + 0.25f + 0.2f * fn, T.z + r * std::sin(a));
        }
        P.ribbon(batch.add, pts, eye, 0.22f, 6.0f, fm + 3.5f * time, {1.85f, 0.28f, 1.95f, 0.82f * e});
    }
}

void vfx_skill_power_slash(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                           const glm::vec3& target_ground, float yaw, const glm::vec3& eye, float time, float progress) {
    const float p = progress, e = gladiator_envelope(p, 9.0f, 2.8f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3& o = origin_ground;
    const GladiatorPath path = gladiator_path(o, target_ground, yaw);
    const float H = std::atan2(path.F.x, path.F.z);
    const float L = std::pow(p, 0.76f) * skill_clamp(path.dist, 4.8f, 6.4f);
    const float trail = std::fmin(L, 2.4f);
    const float spread[3] = {-22.0f * kGladiatorDeg, 0.0f, 22.0f * kGladiatorDeg};
    for (int i = 0; i < 3; ++i) {
        const float fi = float(i);
        const float a = H + spread[i];
        const glm::vec3 D = gladiator_heading(a);
        const glm::vec3 W(std::cos(a), 0.0f, -std::sin(a));
        const float ex = o.x + L * D.x, ez = o.z + L * D.z;
        const float gi = gladiator_ground(map, ex, ez);
        P.blade_arc(batch.veil, batch.add, glm::vec3(ex - 0.45f * D.x, gi + 0.92f, ez - 0.45f * D.z), D, W, 0.52f,
                    1.38f, 0.92f * kGladiatorPi, 0.0f, 0.1f, 4.0f, 4.0f * time + 1.1f * fi,
                    {0.24f, 0.62f, 1.95f, 0.92f * e}, {0.75f, 1.45f, 2.55f, 0.88f * e});
        std::array<glm::vec3, 10> pts;
        for (int k = 0; k < 10; ++k) {
            const float back = float(k) * trail / 10.0f;
            const float x = ex - back * D.x, z = ez - back * D.z;
            pts[size_t(k)] = glm::vec3(x, gladiator_ground(map, x, z) + 0.18f + 0.04f * float(k), z);
        }
        P.ribbon(batch.add, pts, eye, 0.18f, 0.0f, fi + 3.2f * time, {0.35f, 0.95f, 2.35f, 0.78f * e});
        for (int j = 0; j < 5; ++j) {
            const float fj = float(j);
            const float off = 0.16f * (fj - 2.0f);
            const glm::vec3 c(ex + off * W.x, gi + 0.92f + 0.28f * std::sin(1.7f * fj + 9.0f * time), ez + off * W.z);
            P.spark_streak(batch.add, c, -D, 0.036f, 0.28f, fj + time, {0.65f, 1.55f, 2.55f, 0.85f * e});
        }
    }
}

}  // namespace zo

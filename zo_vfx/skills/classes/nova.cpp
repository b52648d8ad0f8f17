#include "zo_vfx/skills/classes/nova.h"

#include <array>
#include <cmath>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kNovaPi = 3.14159265358979f;
constexpr float kNovaChargeEnd = 0.68f;
constexpr uint32_t kNovaSealLayer = 22;
constexpr int kNovaDiscSide = 19;
constexpr int kNovaDiscVertices = kNovaDiscSide * kNovaDiscSide;
constexpr int kNovaDiscIndices = (kNovaDiscSide - 1) * (kNovaDiscSide - 1) * 6;

constexpr std::array<uint32_t, kNovaDiscIndices> nova_disc_indices() {
    std::array<uint32_t, kNovaDiscIndices> out{};
    size_t n = 0;
    for (uint32_t i = 0; i + 1 < kNovaDiscSide; ++i)
        for (uint32_t j = 0; j + 1 < kNovaDiscSide; ++j) {
            const uint32_t k = i * kNovaDiscSide + j;
            const uint32_t tri[6] = {k, k + kNovaDiscSide, k + 1, k + 1, k + kNovaDiscSide, k + kNovaDiscSide + 1};
            for (uint32_t v : tri) out[n++] = v;
        }
    return out;
}
constexpr std::array<uint32_t, kNovaDiscIndices> kNovaDiscIndexTable = nova_disc_indices();

float nova_ground(const OxMap& map, float x, float z) { return ox_map_height_at(map, x, z); }

// A closed ring of 25 points: centre + q applied to (rho cos, 0, rho sin).
std::array<glm::vec3, 25> nova_ring(const glm::vec3& centre, const glm::quat& q, float rho) {
    std::array<glm::vec3, 25> pts;
    for (int j = 0; j < 25; ++j) {
        const float a = float(j) * kNovaPi / 12.0f;
        pts[size_t(j)] = centre + q * glm::vec3(rho * std::cos(a), 0.0f, rho * std::sin(a));
    }
    return pts;
}

void nova_charge(NovaLight& out, const SkillPrimitives& P, VfxBatch& batch, const OxMap& map, float X, float Z,
                 float h0, const glm::vec3& eye, float t, float elapsed, float f) {
    const float s = skill_clamp(elapsed / kNovaChargeEnd, 0.0f, 1.0f);
    const float Yc = h0 + 1.88f + 0.36f * s;
    out = {glm::vec3(X, Yc, Z), -14.0f - 8.0f * s};
    if (!(f > kSkillFxMinEnvelope)) return;
    const glm::vec3 O(X, Yc, Z), C(X, h0 + 0.03f, Z);
    const float R = 0.32f + 0.34f * s + 0.025f * std::sin(20.0f * t);
    P.contrast_bed(batch.veil, map, C, 1.55f + 1.35f * s, 0.0f, 1.8f * t, {0.02f, 0.14f, 0.52f, 0.82f * f});
    P.terrain_sacred_seal(batch.add, map, C, 1.45f + 1.25f * s, (1.2f + 2.4f * s) * t, kNovaSealLayer, 0.5f,
                          {0.34f, 1.26f, 2.38f, 0.96f * f});
    P.elemental_sphere(batch.veil, batch.add, O, R, 4.0f, 3.2f * t, {0.08f, 0.72f, 2.28f, 0.88f * f},
                       {0.38f, 1.48f, 2.55f, 0.76f * f});
    const glm::quat q = rot_yxz(6.5f * t, 4.8f * t, 3.7f * t);
    const glm::quat qz90 = glm::angleAxis(0.5f * kNovaPi, glm::vec3(0, 0, 1));
    const glm::quat qx90 = glm::angleAxis(0.5f * kNovaPi, glm::vec3(1, 0, 0));
    const glm::quat crystal_turns[3] = {q, q * qz90, q * qx90};
    for (int k = 0; k < 3; ++k)
        P.faceted_crystal(batch.veil, O, crystal_turns[k], 0.22f * R, 0.76f * R, 6.0f, 1.1f * float(k),
                          {0.24f, 1.18f, 2.42f, 0.95f * f});
    for (int k = 0; k < 4; ++k) {
        const float fk = float(k);
        const glm::quat qk = rot_yxz(1.1f * fk + (5.2f - 2.4f * fk) * t, 0.52f + 0.38f * fk, 3.1f * t + 0.78f * fk);
        const auto ring = nova_ring(O, qk, (1.18f + 0.16f * fk) * R);
        const glm::vec4 col = k % 2 == 0 ? glm::vec4(0.34f, 1.38f, 2.48f, 0.92f * f) : glm::vec4(0.64f, 0.94f, 2.52f, 0.88f * f);
        P.ribbon(batch.add, ring, eye, 0.028f, 0.0f, 1.5f * fk, col);
    }
    for (int j = 0; j < 20; ++j) {
        const float fj = float(j);
        const float H = skill_fract(0.17f * fj + 1.85f * s);
        const float r_o = 4.8f * (1.0f - 0.86f * H);
        const float r_i = std::fmax(r_o - 1.15f, 0.85f * R);
        const float alpha = 0.3141593f * fj + 0.9f * t;
        const float G = 0.25f + 1.95f * skill_fract(0.618f * fj);
        std::array<glm::vec3, 9> pts;
        for (int m = 0; m < 9; ++m) {
            const float fm = float(m) / 8.0f;
            const float a = alpha + 0.0525f * float(m);
            const float rad = r_i + fm * (r_o - r_i);
            const float x = X + rad * std::cos(a), z = Z + rad * std::sin(a);
            pts[size_t(m)] = glm::vec3(x, Yc + fm * (nova_ground(map, x, z) + G - Yc), z);
        }
        const glm::vec4 col = j % 3 == 0 ? glm::vec4(0.58f, 0.88f, 2.42f, 0.92f * f) : glm::vec4(0.24f, 1.28f, 2.38f, 0.94f * f);
        P.ribbon(batch.add, pts, eye, 0.042f, 0.0f, 1.3f * fj, col);
    }
    for (int k = 0; k < 24; ++k) {
        const float fk = float(k);
        const float u = skill_fract(fk / 24.0f + 2.4f * t);
        const float d = 3.8f * (1.0f - u) + 1.1f * R;
        const float beta = 2.39996f * fk + 1.8f * t;
        const glm::vec3 Pk(X + d * std::cos(beta), Yc + 0.95f * (1.0f - u) * std::sin(1.7f * fk), Z + d * std::sin(beta));
        P.spark_streak(batch.add, Pk, normalize_or_zero(O - Pk), 0.018f, 0.24f, fk, {0.64f, 1.62f, 2.52f, 0.92f * f});
    }
    for (int k = 0; k < 4; ++k) {
        const float g = 3.1f * t + float(k) * kNovaPi / 2.0f;
        const float sx = X + 1.75f * std::cos(g), sz = Z + 1.75f * std::sin(g);
        const glm::vec3 src(sx, nova_ground(map, sx, sz) + 0.05f, sz);
        const glm::vec3 dst(X + 0.88f * R * std::cos(g), Yc - 0.35f * R, Z + 0.88f * R * std::sin(g));
        P.lightning_tendrils(batch.add, eye, src, dst, 18, 0.18f, 0.026f, 0.0f, t, 2.7f * float(k),
                             {0.58f, 1.46f, 2.42f, 0.9f * f});
    }
}

// The ground disc is the one shape the emitter writes itself; the append keeps velocities parallel.
void nova_disc(VfxLayer& add, const OxMap& map, float X, float Z, float r, const glm::vec4& colour) {
    if (!vfx_layer_has_room(add, kNovaDiscVertices, kNovaDiscIndices)) return;
    std::array<VfxVertex, kNovaDiscVertices> verts;
    for (int i = 0; i < kNovaDiscSide; ++i)
        for (int j = 0; j < kNovaDiscSide; ++j) {
            const float u = float(j) / 18.0f, v = float(i) / 18.0f;
            const float x = X + (2.0f * u - 1.0f) * r, z = Z + (2.0f * v - 1.0f) * r;
            VfxVertex& vx = verts[size_t(i * kNovaDiscSide + j)];
            vx.pos_ws = glm::vec3(x, nova_ground(map, x, z) + 0.042f, z);
            vx.sub_mode = 22;
            vx.normal_phase = glm::vec4(0.0f, 1.0f, 0.0f, 0.7f);
            vx.uv_params = glm::vec4(u, v, 0.04f, 2.0f);
            vx.color_primary = colour;
        }
    vfx_layer_append(add, verts, kNovaDiscIndexTable);
}

void nova_burst(NovaLight& out, const SkillPrimitives& P, VfxBatch& batch, const OxMap& map, float X, float Z,
                float h0, float radius, const glm::vec3& eye, float t, float elapsed, float duration, float f) {
    out = {glm::vec3(X, h0 + 1.68f, Z), -32.0f};
    const NovaBurstShape shape = nova_burst_shape(elapsed, duration, radius);
    const float e = shape.e, r = shape.r;
    const float E = 1.0f - std::pow(1.0f - e, 4.0f);
    const float fb = f * (1.0f - 0.3f * e);
    if (!(fb > kSkillFxMinEnvelope)) return;
    const glm::vec3 C(X, h0 + 0.03f, Z);
    P.contrast_bed(batch.veil, map, C, 1.04f * r, 0.0f, 1.2f * t, {0.012f, 0.14f, 0.56f, 0.88f * fb});
    nova_disc(batch.add, map, X, Z, r, {0.22f, 1.08f, 2.35f, 0.96f * fb});
    P.terrain_sacred_seal(batch.add, map, C, std::fmin(0.86f * r, 6.4f), -0.55f * t, kNovaSealLayer, 1.1f,
                          {0.38f, 1.38f, 2.48f, 0.99f * fb});
    P.seal_light_extrusion(batch.add, map, C, std::fmin(0.78f * r, 5.6f), 2.15f * (1.0f - 0.25f * e), -0.55f * t,
                           kNovaSealLayer, 1.1f, {0.34f, 1.28f, 2.42f, 0.9f * fb});
    P.nova_dome(batch.veil, batch.add, C, r, std::fmin(0.56f * r, 5.4f), 2.4f * t, {0.06f, 0.56f, 2.02f, 0.64f * fb},
                {0.44f, 1.46f, 2.58f, 0.84f * fb});
    P.nova_dome(batch.veil, batch.add, C, 0.54f * r, std::fmin(0.36f * r, 3.4f), 1.2f - 3.1f * t,
                {0.1f, 0.74f, 2.22f, 0.48f * fb}, {0.54f, 1.56f, 2.6f, 0.74f * fb});
    const glm::vec3 ring_centre(X, h0 + 1.48f, Z);
    for (int k = 0; k < 4; ++k) {
        const float fk = float(k);
        const auto ring = nova_ring(ring_centre, rot_yxz(1.3f * fk + 3.6f * t, 0.34f + 0.26f * fk, 0.85f * fk),
                                    (5.2f - 0.65f * fk) * E + 0.56f);
        P.ribbon(batch.add, ring, eye, 0.052f, 0.0f, 1.7f * fk, {0.48f, 1.54f, 2.55f, 0.9f * fb});
    }
    P.terrain_ribbon_ring(batch.add, map, C, 0.08f, r, eye, 0.095f, 2.8f * t, 0.0f, 1.9f,
                          {0.64f, 1.62f, 2.55f, 0.99f * fb});
    P.terrain_ribbon_ring(batch.add, map, C, 0.07f, 0.62f * r, eye, 0.072f, -3.4f * t, 0.0f, 0.7f,
                          {0.48f, 1.48f, 2.48f, 0.94f * fb});
    for (int i = 0; i < 48; ++i) {
        const float fi = float(i);
        const float a = fi * 2.0f * kNovaPi / 48.0f;
        const float r_o = r * (0.84f + 0.18f * (0.5f + 0.5f * std::sin(1.9f * fi)));
        const float r_i = std::fmax(r_o - 3.45f, 0.68f);
        const float w = 0.45f + 0.35f * float(i % 3);
        std::array<glm::vec3, 9> pts;
        for (int m = 0; m < 9; ++m) {
            const float rad = r_o + (float(m) / 8.0f) * (r_i - r_o);
            const float x = X + rad * std::cos(a), z = Z + rad * std::sin(a);
            pts[size_t(m)] = glm::vec3(x, nova_ground(map, x, z) + 0.09f + 0.0525f * w * float(8 - m), z);
        }
        const glm::vec4 col = i % 4 == 0 ? glm::vec4(0.64f, 1.68f, 2.58f, 0.96f * fb) : glm::vec4(0.34f, 1.38f, 2.46f, 0.94f * fb);
        P.ribbon(batch.add, pts, eye, 0.068f, 0.0f, 0.85f * fi, col);
    }
    for (int k = 0; k < 16; ++k) {
        const float fk = float(k);
        const float a = fk * kNovaPi / 8.0f + 0.14f;
        const glm::vec3 src(X + 0.68f * std::cos(a), h0 + 1.25f, Z + 0.68f * std::sin(a));
        const float rho = (0.78f + 0.22f * float(k % 2)) * r;
        const float x = X + rho * std::cos(a), z = Z + rho * std::sin(a);
        const glm::vec3 dst(x, nova_ground(map, x, z) + 0.28f + 0.45f * float(k % 3), z);
        P.lightning_tendrils(batch.add, eye, src, dst, 24, 0.34f, 0.038f, 0.0f, t, 0.4f + 2.3f * fk,
                             {0.72f, 1.64f, 2.55f, 0.96f * fb});
    }
    for (int i = 0; i < 96; ++i) {
        const float fi = float(i);
        const float u = skill_fract(0.618034f * fi + 0.11f), w = skill_fract(0.754877f * fi + 0.27f);
        const float a = 2.39996f * fi + 0.13f;
        const glm::vec3 D = normalize_or_zero(glm::vec3(std::cos(a), 0.08f + 0.58f * w, std::sin(a)));
        const float rho = (0.24f + 0.82f * u) * r;
        const float x = X + rho * D.x, z = Z + rho * D.z;
        const glm::vec3 pos(x, nova_ground(map, x, z) + 0.22f + 0.55f * rho * (0.08f + 0.58f * w), z);
        P.spark_streak(batch.add, pos, D, 0.024f + 0.01f * (1.0f - u), 0.38f + 0.3f * u, 1.1f * fi,
                       {0.76f, 1.72f, 2.62f, 0.97f * fb});
    }
    for (int i = 0; i < 36; ++i) {
        const float fi = float(i);
        const float u = skill_fract(0.56984f * fi + 0.19f), w = skill_fract(0.4193f * fi + 0.33f);
        const float a = 2.39996f * fi + 0.4f;
        const float rho = (0.26f + 0.76f * u) * r;
        const float x = X + rho * std::cos(a), z = Z + rho * std::sin(a);
        P.faceted_crystal(batch.veil, glm::vec3(x, nova_ground(map, x, z) + 0.28f + 2.85f * w, z),
                          rot_yxz(7.5f * t + fi, 11.0f * e + fi, fi), 0.085f + 0.045f * (1.0f - u),
                          0.2f + 0.1f * (1.0f - u), 6.0f, 1.37f * fi, {0.24f, 1.18f, 2.38f, 0.94f * fb});
    }
}

}  // namespace

NovaBurstShape nova_burst_shape(float elapsed, float duration, float radius) {
    NovaBurstShape s;
    // A NaN or short duration takes the 0.35 s floor.
    const float span = duration - kNovaChargeEnd > 0.35f ? duration - kNovaChargeEnd : 0.35f;
    s.e = skill_clamp((elapsed - kNovaChargeEnd) / span, 0.0f, 1.0f);
    s.r_max = skill_clamp(radius, 9.8f, 11.6f);
    const float E = 1.0f - std::pow(1.0f - s.e, 4.0f);
    s.r = 0.75f + E * (s.r_max - 0.75f);
    return s;
}

void vfx_skill_nova(NovaLight& out, VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground, float radius,
                    const glm::vec3& eye, float time, float elapsed, float duration, float fade) {
    const float X = origin_ground.x, Z = origin_ground.z;
    const float h0 = ox_map_height_at(map, X, Z);
    const SkillPrimitives& P = skill_primitives();
    // A NaN clock stays in the charge.
    if (!(elapsed >= kNovaChargeEnd))
        nova_charge(out, P, batch, map, X, Z, h0, eye, time, elapsed, fade);
    else
        nova_burst(out, P, batch, map, X, Z, h0, radius, eye, time, elapsed, duration, fade);
}

}  // namespace zo

#include <array>
#include <cmath>

#include "zo_vfx/skills/classes/dark_knight/knight_common.h"
#include "zo_vfx/skills/classes/dark_knight/slash_and_blow.h"

namespace zo {
namespace {

constexpr int kComboDomeRings = 11, kComboDomeColumns = 33;
constexpr int kComboDomeVertices = kComboDomeRings * kComboDomeColumns;  // 363
constexpr int kComboDomeIndices = (kComboDomeRings - 1) * (kComboDomeColumns - 1) * 6;  // 1920
constexpr int kComboFlashSide = 13;
constexpr int kComboFlashVertices = kComboFlashSide * kComboFlashSide;  // 169
constexpr int kComboFlashIndices = (kComboFlashSide - 1) * (kComboFlashSide - 1) * 6;  // 864

// Two triangles per cell of a grid `rows` x `row_length` vertices, counted from its first vertex.
template <int Rows, int RowLength>
constexpr std::array<uint32_t, (Rows - 1) * (RowLength - 1) * 6> combo_grid_indices() {
    std::array<uint32_t, (Rows - 1) * (RowLength - 1) * 6> out{};
    size_t n = 0;
    for (uint32_t i = 0; i + 1 < uint32_t(Rows); ++i)
        for (uint32_t k = 0; k + 1 < uint32_t(RowLength); ++k) {
            const uint32_t i0 = i * RowLength;
            const uint32_t tri[6] = {i0 + k, i0 + k + RowLength, i0 + k + 1,
                                     i0 + k + 1, i0 + k + RowLength, i0 + k + RowLength + 1};
            for (uint32_t v : tri) out[n++] = v;
        }
    return out;
}
constexpr auto kComboDomeIndexTable = combo_grid_indices<kComboDomeRings, kComboDomeColumns>();
constexpr auto kComboFlashIndexTable = combo_grid_indices<kComboFlashSide, kComboFlashSide>();

// The opening dome (veil shell and inner add shell) and the ground flash, written straight into the
// layers: the dome only when both layers have room, the flash whenever the add layer has.
void combo_opening_burst(VfxBatch& batch, const OxMap& map, float cx, float cz, float h0, float x, float p, float b) {
    const float Rb = 0.95f + 1.55f * x, Hb = 1.35f + 0.55f * x, y0 = h0 + 0.04f;
    if (vfx_layer_has_room(batch.veil, kComboDomeVertices, kComboDomeIndices) &&
        vfx_layer_has_room(batch.add, kComboDomeVertices, kComboDomeIndices)) {
        std::array<VfxVertex, kComboDomeVertices> shell;
        const struct { VfxLayer* layer; float scale_r, scale_h, phase; glm::vec4 colour; } copies[2] = {
            {&batch.veil, 1.0f, 1.0f, 4.0f * p, {0.12f, 0.68f, 1.98f, 0.24f * b}},
            {&batch.add, 0.44f, 0.56f, 4.0f * p + 0.6f, {0.72f, 1.62f, 2.45f, 0.36f * b}},
        };
        for (const auto& copy : copies) {
            for (int i = 0; i < kComboDomeRings; ++i) {
                const float a = (float(i) / 10.0f) * kKnightPi / 2.0f;
                for (int k = 0; k < kComboDomeColumns; ++k) {
                    const float c = 2.0f * kKnightPi * float(k) / 32.0f;
                    VfxVertex& v = shell[size_t(i * kComboDomeColumns + k)];
                    const glm::vec3 n(std::cos(a) * std::cos(c), std::sin(a), std::cos(a) * std::sin(c));
                    v.pos_ws = glm::vec3(cx + copy.scale_r * Rb * n.x, y0 + copy.scale_h * Hb * n.y, cz + copy.scale_r * Rb * n.z);
                    v.sub_mode = 22;
                    v.normal_phase = glm::vec4(normalize_or_zero(n), copy.phase);
                    v.uv_params = glm::vec4(float(k) / 32.0f, float(i) / 10.0f, 0.0f, 1.0f);
                    v.color_primary = copy.colour;
                }
            }
            vfx_layer_append(*copy.layer, shell, kComboDomeIndexTable);
        }
    }
    if (!vfx_layer_has_room(batch.add, kComboFlashVertices, kComboFlashIndices)) return;
    std::array<VfxVertex, kComboFlashVertices> flash;
    const float half = 1.08f * Rb;
    for (int row = 0; row < kComboFlashSide; ++row)
        for (int col = 0; col < kComboFlashSide; ++col) {
            const float u = float(col) / 12.0f, v = float(row) / 12.0f;
            const float px = cx + (2.0f * u - 1.0f) * half, pz = cz + (2.0f * v - 1.0f) * half;
            VfxVertex& vx = flash[size_t(row * kComboFlashSide + col)];
            vx.pos_ws = glm::vec3(px, ox_map_height_at(map, px, pz) + 0.045f, pz);
            vx.sub_mode = 22;
            vx.normal_phase = glm::vec4(0.0f, 1.0f, 0.0f, 4.0f * p);
            vx.uv_params = glm::vec4(u, v, 0.0f, 2.0f);
            vx.color_primary = glm::vec4(0.72f, 1.62f, 2.45f, 0.36f * b);
        }
    vfx_layer_append(batch.add, flash, kComboFlashIndexTable);
}

}  // namespace

float blade_combo_crowd_scale(uint64_t combo_count, bool cast_by_hero) {
    const float n = float(combo_count > 1 ? combo_count : 1);
    const float s = skill_clamp(std::pow(n, -0.58f), 0.24f, 1.0f);
    return cast_by_hero ? s : 0.42f * s;
}

void vfx_skill_blade_knight_combo(VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map,
                                  const glm::vec3& caster, const glm::vec3& eye, float time, float progress,
                                  uint8_t cast_by_hero, uint64_t combo_count) {
    const float p = skill_clamp(progress, 0.0f, 1.0f);
    const float e = std::fmin(1.0f, 16.0f * p) * std::fmin(1.0f, 2.15f * (1.0f - p));
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const bool hero = cast_by_hero != 0;
    const float cx = caster.x, cz = caster.z, t = time;
    const auto h = [&map](float x, float z) { return ox_map_height_at(map, x, z); };
    const float h0 = h(cx, cz);
    const float H = 43758.55f * std::fabs(std::sin(12.9898f * cx + 78.233f * cz));
    const float s = blade_combo_crowd_scale(combo_count, hero);
    const bool reduced = combo_count >= 3 || !hero;
    const float x = 1.0f - std::pow(1.0f - skill_clamp(p / 0.84f, 0.0f, 1.0f), 2.25f);
    const float b = std::pow(skill_clamp(1.0f - 4.2f * p, 0.0f, 1.0f), 1.5f) * s;
    const float R1 = 1.05f + (hero ? 6.8f : 4.6f) * x;
    const float A = (1.0f - 0.46f * x) * e * s;
    const float T = 0.55f + 0.58f * (1.0f - 0.35f * x);

    const glm::vec3 ground(cx, h0 + 0.03f, cz);
    P.contrast_bed(batch.veil, map, ground, 1.02f * R1, 0.0f, 0.8f * t, {0.015f, 0.08f, 0.36f, 0.56f * A});
    const float Rk = std::fmin(hero ? 5.8f : 3.9f, std::fmax(1.6f, 0.86f * R1));
    P.scorched_crater(batch.veil, batch.add, map, cx, cz, Rk, 4.0f, skill_fract(H) + 2.0f * p,
                      {0.03f, 0.38f, 1.76f, 0.86f * A}, {0.24f, 1.12f, 2.32f, 0.42f * A});
    if (!reduced)
        P.magma_extrusion(batch.add, map, cx, cz, 0.94f * Rk, e * (0.45f + 0.65f * (1.0f - 0.55f * x)), 5.0f,
                          skill_fract(H) + 2.0f * p, {0.14f, 0.96f, 2.38f, 0.68f * A});

    const int arcs = reduced ? 3 : 6;
    for (int j = 0; j < arcs; ++j) {
        const float fj = float(j);
        const bool even = j % 2 == 0;
        const float phi = (j < 4 ? fj * kKnightPi / 2.0f : fj * kKnightPi + 0.78f) +
                          (even ? 1.0f : -0.82f) * (1.85f * t + 2.15f * x);
        const float lean = j < 4 ? (even ? 0.16f : -0.18f) * (1.0f - 0.4f * x) : (j == 4 ? 0.34f : -0.32f);
        float y, ro, ri, span;
        if (j < 4) {
            y = 0.38f + (even ? 0.0f : 0.32f) + 0.18f * (1.0f - x);
            ro = (0.94f + 0.1f * std::sin(1.9f * fj)) * R1;
            ri = std::fmax(0.28f, ro - std::fmin(T, 0.44f * ro));
            span = 2.450442f;
        } else {
            y = 0.88f + (even ? 0.0f : 0.36f);
            ro = 0.66f * R1;
            ri = std::fmax(0.28f, 0.66f * R1 - std::fmin(T, 0.2904f * R1));
            span = 3.015929f;
        }
        const bool third = j % 3 == 0;
        P.blade_arc(batch.veil, batch.add, {cx, h0 + y, cz}, {std::sin(phi), 0.0f, std::cos(phi)},
                    knight_leaned_up(phi, lean), ri, ro, span, even ? 0.22f : -0.22f, 0.12f, even ? 4.0f : 0.0f,
                    1.3f * fj + 3.4f * p,
                    third ? glm::vec4(0.02f, 0.38f, 1.82f, 0.9f * A) : glm::vec4(0.04f, 0.54f, 2.02f, 0.84f * A),
                    third ? glm::vec4(0.92f, 1.86f, 2.55f, 0.92f * A) : glm::vec4(0.42f, 1.48f, 2.48f, 0.86f * A));
    }

    const EyeAxes cam = knight_eye_basis(eye, {cx, h0 + 0.92f, cz});
    const int tendrils = reduced ? 4 : 9;
    for (int i = 0; i < tendrils; ++i) {
        const float fi = float(i);
        const float u = skill_fract(0.618034f * (fi + 1.0f) + H), v = skill_fract(0.754877f * (fi + 1.0f) + 1.37f * H);
        const float th = 2.0f * kKnightPi * fi / float(tendrils) + 0.38f * (u - 0.5f) + 0.45f * x;
        const float r = (0.72f + 0.34f * v) * R1;
        const float ex = cx + r * std::cos(th), ez = cz + r * std::sin(th);
        const bool third = i % 3 == 0;
        P.lightning_tendrils(batch.add, eye, {cx + 0.36f * std::cos(th), h0 + 0.92f + 0.36f * v - 0.18f, cz + 0.36f * std::sin(th)},
                             {ex, h(ex, ez) + 0.22f + 1.15f * u, ez}, reduced ? 14 : 22, 0.28f + 0.14f * u,
                             third ? 0.036f : 0.024f, 3.0f, t, 2.17f * fi + 0.3f,
                             third ? glm::vec4(1.36f, 2.02f, 2.62f, 0.94f * A) : glm::vec4(0.28f, 1.34f, 2.48f, 0.88f * A));
        if (reduced || i % 2 != 0) continue;
        const float r2 = (0.86f + 0.08f * v) * R1, th2 = th + 0.62f + 0.24f * u;
        const float ax = cx + r2 * std::cos(th), az = cz + r2 * std::sin(th);
        const float bx = cx + r2 * std::cos(th2), bz = cz + r2 * std::sin(th2);
        P.lightning_tendrils(batch.add, eye, {ax, h(ax, az) + 0.52f + 0.32f * v, az}, {bx, h(bx, bz) + 0.42f + 0.42f * u, bz},
                             16, 0.22f, 0.024f, 3.0f, t, 1.1f + 3.41f * fi, {0.82f, 1.78f, 2.55f, 0.86f * A});
    }
    if (!reduced) {
        std::array<glm::vec3, 20> pts;
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < 20; ++i) {
                const float u = float(i) / 19.0f;
                const float th = 3.4f * u + float(k) * kKnightPi / 2.0f + 2.2f * x - 4.2f * t;
                const float r = 0.42f + (0.92f * R1 - 0.42f) * u;
                const float px = cx + r * std::cos(th), pz = cz + r * std::sin(th);
                pts[size_t(i)] = glm::vec3(px, h(px, pz) + 0.24f + 1.48f * std::sin(0.85f * kKnightPi * u), pz);
            }
            const glm::vec4 col = k % 2 == 0 ? glm::vec4(0.86f, 1.76f, 2.52f, 0.86f * A) : glm::vec4(0.22f, 1.18f, 2.38f, 0.78f * A);
            P.ribbon(batch.add, pts, eye, 0.036f, 3.0f, 1.6f * float(k), col);
        }
    }

    if (hero && combo_count <= 2 && b > 0.01f) combo_opening_burst(batch, map, cx, cz, h0, x, p, b);

    const int sparks = reduced ? 18 : 64;
    const glm::vec3 spark_origin(cx, h0 + 0.42f, cz);
    for (int k = 0; k < sparks; ++k) {
        const float fk = float(k);
        const float u = skill_fract(0.618034f * (fk + 1.0f) + 0.37f * H);
        const float v = skill_fract(0.754877f * (fk + 1.0f) + 0.91f * H);
        const float w = skill_fract(0.414214f * (fk + 1.0f) + 0.53f * H);
        const float th = 2.39996f * fk + 0.45f * u + 0.34f * (w - 0.5f);
        const float ev = 0.08f + 0.48f * v;
        const glm::vec3 D = normalize_or_zero(glm::vec3((1.0f - 0.5f * ev) * std::cos(th), ev, (1.0f - 0.5f * ev) * std::sin(th)));
        const glm::vec3 at = spark_origin + (0.28f + 0.82f * std::pow(u, 0.75f)) * R1 * D;
        const glm::vec4 col = k % 4 == 0   ? glm::vec4(1.56f, 2.08f, 2.62f, 0.92f * A)
                              : k % 4 == 2 ? glm::vec4(0.42f, 1.44f, 2.45f, 0.88f * A)
                                           : glm::vec4(0.14f, 0.86f, 2.25f, 0.84f * A);
        P.spark_streak(batch.add, at, D, k % 5 == 0 ? 0.026f : 0.017f, 0.2f + 0.42f * w, fk, col);
        if (!reduced && k % 4 == 0) {
            const float he = 0.064f + 0.044f * v;
            P.quad(batch.add, at + 0.14f * D, cam.a, cam.b, he, he, 3, 11.0f, 1.7f * fk + 3.0f * t,
                   {1.36f, 1.98f, 2.62f, 0.88f * A});
        }
    }
    const int puffs = reduced ? 4 : 10;
    for (int j = 0; j < puffs; ++j) {
        const float fj = float(j);
        const float th = 2.0f * kKnightPi * fj / float(puffs) + 0.72f * t + 0.25f * std::sin(0.7f * fj);
        const float r = (0.48f + 0.34f * skill_fract(0.618f * fj)) * R1;
        const float px = cx + r * std::cos(th), pz = cz + r * std::sin(th);
        skill_append_mist_puff(alpha, {px, h(px, pz) + 0.38f + 0.16f * float(j % 3), pz}, 0.82f + 0.78f * x,
                               {0.12f, 0.56f, 1.38f, 0.28f * A}, 0.34f, fj + 2.1f * t, 1.7f * fj);
    }
}

}  // namespace zo

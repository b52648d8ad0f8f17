#include "zo_vfx/skills/weapons/basic_strikes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kStrikePi = 3.14159265358979f;
constexpr glm::vec3 kStrikeUp{0.0f, 1.0f, 0.0f};

glm::vec3 strike_or(const glm::vec3& v, const glm::vec3& fallback) {
    const glm::vec3 n = normalize_or_zero(v);
    return n == glm::vec3(0.0f) ? fallback : n;
}

struct SlashVariant {
    float centre_h, tilt;
    glm::vec3 n1, n2;  // as weights of (D, S, U)
    float r_in, r_out, span;
    glm::vec3 veil_rgb;
    float veil_alpha;
    glm::vec3 add_rgb;
    float fire_k, fire_seed;
    bool rising;
};

constexpr SlashVariant kFallingSlash{1.32f, 0.56f, {0.0f, 0.88f, 0.48f}, {-0.14f, 0.72f, 0.68f}, 0.76f, 1.98f,
                                     3.330088f, {1.82f, 0.28f, 0.018f}, 0.94f, {2.32f, 0.92f, 0.14f}, 0.96f, 0.17f,
                                     false};
constexpr SlashVariant kUppercut{1.28f, 0.76f, {0.0f, 0.96f, -0.28f}, {0.22f, 0.82f, -0.52f}, 0.72f, 1.92f, 3.204425f,
                                 {1.76f, 0.42f, 0.045f}, 0.94f, {2.38f, 1.32f, 0.36f}, 0.78f, 0.43f, true};
constexpr SlashVariant kSlash{1.14f, 0.14f, {0.0f, 0.54f, 0.84f}, {0.14f, 0.72f, 0.68f}, 0.8f, 2.14f, 3.707079f,
                              {1.82f, 0.045f, 0.03f}, 0.96f, {2.28f, 0.32f, 0.085f}, 0.96f, 0.71f, false};

// The values of the element index the strikes' loops use, made once.
struct StrikeIndexTables {
    std::array<float, 72> cos_golden, sin_golden;  // of 2.39996 i
    std::array<float, 52> sin_1_9;
    std::array<float, 40> helix_taper;  // (1 - i / 39)^1.18
};

const StrikeIndexTables& strike_tables() {
    static const StrikeIndexTables t{
        skill_index_table<72>([](float i) { return std::cos(2.39996f * i); }),
        skill_index_table<72>([](float i) { return std::sin(2.39996f * i); }),
        skill_index_table<52>([](float i) { return std::sin(1.9f * i); }),
        skill_index_table<40>([](float i) { return std::pow(1.0f - i / 39.0f, 1.18f); }),
    };
    return t;
}

// The first arc's outer edge in the arc's own angles, the same for every strike of a variant: the
// cosine and sine of th = span (u - 1/2) and sin(pi u) at u = k / 17, made once a variant.
struct StrikeEdgeTable {
    std::array<float, 18> cos_th, sin_th, lift;
};

StrikeEdgeTable strike_edge_values(float span) {
    StrikeEdgeTable t;
    t.cos_th = skill_index_table<18>([&](float k) { return std::cos(span * (k / 17.0f - 0.5f)); });
    t.sin_th = skill_index_table<18>([&](float k) { return std::sin(span * (k / 17.0f - 0.5f)); });
    t.lift = skill_index_table<18>([](float k) { return std::sin(kStrikePi * (k / 17.0f)); });
    return t;
}

const StrikeEdgeTable& strike_edge_table(const SlashVariant& v) {
    static const StrikeEdgeTable falling = strike_edge_values(kFallingSlash.span);
    static const StrikeEdgeTable uppercut = strike_edge_values(kUppercut.span);
    static const StrikeEdgeTable slash = strike_edge_values(kSlash.span);
    return &v == &kFallingSlash ? falling : &v == &kUppercut ? uppercut : slash;
}

void strike_thrust(const SkillPrimitives& P, VfxBatch& batch, const glm::vec3& o, const glm::vec3& D,
                   const glm::vec3& S, const glm::vec3& Q, const glm::vec3& eye, float time, float p, float e) {
    const glm::vec3 H(o.x + 0.52f * D.x, o.y + 1.06f, o.z + 0.52f * D.z);
    const glm::vec3 T(Q.x + 1.15f * D.x, Q.y, Q.z + 1.15f * D.z);
    // L1. Core streak.
    std::array<glm::vec3, 8> core;
    const glm::vec3 a = H - 0.18f * D;
    const glm::vec3 b = T + 0.22f * D;
    for (int k = 0; k < 8; ++k) core[k] = a + (b - a) * (float(k) / 7.0f);
    P.ribbon(batch.add, core, eye, 0.032f, 3.0f, 2.4f * time, glm::vec4(1.48f, 2.04f, 2.48f, 0.96f * e));
    // L2. Sheath, L3. shock ring.
    P.lance_cone(batch.veil, batch.add, H, T, 0.28f, 0.38f, 0.06f, 6.0f, 1.6f * time,
                 glm::vec4(0.05f, 0.52f, 1.94f, 0.78f * e), glm::vec4(0.24f, 1.18f, 2.38f, 0.64f * e));
    P.mach_vapor_cone(batch.add, H + 0.34f * D, D, 0.38f, -0.18f, 5.4f * time, glm::vec4(0.34f, 1.32f, 2.42f, 0.58f * e));
    // L4. Two blade arcs around the blade.
    const glm::vec3 M = 0.62f * H + 0.38f * T;
    const glm::vec4 arc_veil(0.14f, 0.78f, 1.76f, 0.84f * e);
    const glm::vec4 arc_add(1.36f, 1.94f, 2.38f, 0.92f * e);
    P.blade_arc(batch.veil, batch.add, M, D, normalize_or_zero(0.38f * S + 0.92f * kStrikeUp), 0.1f, 0.46f, 2.70177f,
                0.34f, 0.075f, 0.0f, 3.0f * p, arc_veil, arc_add);
    P.blade_arc(batch.veil, batch.add, M, D, normalize_or_zero(0.92f * S - 0.38f * kStrikeUp), 0.1f, 0.46f, 2.70177f,
                0.34f, 0.075f, 0.0f, 3.0f * p + 1.0f, arc_veil, arc_add);
    // L5. Triple helix winding along the thrust axis.
    const float len = std::max(glm::length(T - H), 1.2f);  // NaN takes the floor
    const StrikeIndexTables& tables = strike_tables();
    for (int s = 0; s < 3 && skill_ribbon_fits(batch.add, 40); ++s) {
        std::array<glm::vec3, 40> pts;
        for (int k = 0; k < 40; ++k) {
            const float u = float(k) / 39.0f;
            const float ang = 10.5f * u - 18.0f * time + 2.094395f * float(s);
            const float rho = 0.34f * tables.helix_taper[k] + 0.008f;
            pts[k] = H + (u * len) * D + (rho * std::cos(ang)) * S + (rho * std::sin(ang)) * kStrikeUp;
        }
        P.ribbon(batch.add, pts, eye, 0.022f, 3.0f, 1.4f * float(s), glm::vec4(1.24f, 1.88f, 2.38f, 0.88f * e));
    }
    // L6. Sparks sliding from hilt to tip.
    for (int i = 0; i < 72 && skill_layer_open(batch.add); ++i) {
        const float fi = float(i);
        const float cos_th = tables.cos_golden[i], sin_th = tables.sin_golden[i];  // of th = 2.39996 i
        const float f = skill_fract(0.618f * fi + 1.4f * p);
        const glm::vec3 dir = normalize_or_zero(0.84f * D + 0.46f * cos_th * S + 0.38f * sin_th * kStrikeUp);
        const glm::vec3 pos = H + f * (T - H) + 0.24f * cos_th * (1.0f - 0.5f * f) * S +
                              0.22f * sin_th * (1.0f - 0.5f * f) * kStrikeUp;
        const glm::vec4 c = i % 3 == 0 ? glm::vec4(1.96f, 1.62f, 0.72f, 0.94f * e) : glm::vec4(1.28f, 1.9f, 2.35f, 0.92f * e);
        P.spark_streak(batch.add, pos, dir, 0.016f, 0.18f, fi, c);
    }
}

void strike_slash(const SkillPrimitives& P, VfxBatch& batch, std::vector<WorldFireIn>& fire, const SlashVariant& v,
                  const glm::vec3& o, const glm::vec3& D, const glm::vec3& S, const glm::vec3& Q, float yaw,
                  const glm::vec3& eye, float time, float p, float e) {
    const glm::vec3 C(o.x + 0.34f * D.x, o.y + v.centre_h, o.z + 0.34f * D.z);
    const glm::vec3 A = normalize_or_zero(D + v.tilt * kStrikeUp);
    const glm::vec3 N1 = normalize_or_zero(v.n1.x * D + v.n1.y * S + v.n1.z * kStrikeUp);
    const glm::vec3 N2 = normalize_or_zero(v.n2.x * D + v.n2.y * S + v.n2.z * kStrikeUp);
    // W1, W2. The two arcs.
    P.blade_arc(batch.veil, batch.add, C, A, N1, v.r_in, v.r_out, v.span, 0.0f, 0.14f, 1.0f, 3.0f * p,
                glm::vec4(v.veil_rgb, v.veil_alpha * e), glm::vec4(v.add_rgb, 0.96f * e));
    P.blade_arc(batch.veil, batch.add, C + 0.1f * D, A, N2, 1.18f * v.r_in, 1.04f * v.r_out, 0.86f * v.span, 0.12f,
                0.09f, 1.0f, 3.6f * p + 1.4f,
                glm::vec4(v.veil_rgb.r, 1.35f * v.veil_rgb.g, v.veil_rgb.b, 0.72f * v.veil_alpha * e),
                glm::vec4(2.35f, 0.92f, 0.16f, 0.8448f * e));
    // W3. The outer edge of the first arc.
    const glm::vec3 n = strike_or(N1, kStrikeUp);
    const glm::vec3 e1 = strike_or(A - glm::dot(A, n) * n, glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 e2 = strike_or(glm::cross(n, e1), glm::vec3(0.0f, 0.0f, 1.0f));
    std::array<glm::vec3, 18> edge;
    const StrikeEdgeTable& et = strike_edge_table(v);
    for (int k = 0; k < 18; ++k)
        edge[k] = C + 0.98f * v.r_out * normalize_or_zero(e1 * et.cos_th[k] + e2 * et.sin_th[k]) +
                  0.035f * et.lift[k] * n;
    // W4. Edge ribbon, W5. fire trail.
    P.ribbon(batch.add, edge, eye, 0.042f, 2.0f, 2.4f * p, glm::vec4(2.32f, 1.12f, 0.24f, 0.94f * e));
    P.fire_along_path(fire, edge, time, v.fire_k * e, v.fire_seed);
    // W6. Sparks thrown off the edge, three or four from each edge segment (whose directions are
    // worked out once).
    int segment = -1;
    glm::vec3 T(0.0f), R(0.0f);
    const std::array<float, 52>& sines = strike_tables().sin_1_9;
    for (int i = 0; i < 52 && skill_layer_open(batch.add); ++i) {
        const float fi = float(i);
        const int j = 16 * i / 51;
        if (j != segment) {
            T = normalize_or_zero(edge[j + 1] - edge[j]);
            R = normalize_or_zero(edge[j] - C);
            segment = j;
        }
        const glm::vec3 dir = v.rising ? normalize_or_zero(0.35f * R + 0.55f * T + 0.75f * kStrikeUp)
                                       : normalize_or_zero(0.55f * R + 0.65f * T + 0.28f * sines[i] * kStrikeUp);
        const float s = 0.78f * skill_fract(0.618f * fi + 2.1f * p);
        const glm::vec3 pos = edge[j] + s * dir - glm::vec3(0.0f, 0.28f * s * s, 0.0f);
        const glm::vec4 c = i % 3 == 0 ? glm::vec4(2.38f, 1.72f, 0.58f, 0.96f * e) : glm::vec4(2.24f, 0.54f, 0.06f, 0.94f * e);
        P.spark_streak(batch.add, pos, dir, i % 4 == 0 ? 0.02f : 0.016f, 0.175f, fi, c);
    }
    // W7. Impact burst at the strike point.
    for (int i = 0; i < 40 && skill_layer_open(batch.add); ++i) {
        const float fi = float(i);
        const float a = 2.39996f * fi + yaw;
        const glm::vec3 dir =
            v.rising ? normalize_or_zero(glm::vec3(0.36f * std::sin(a), 0.94f, 0.36f * std::cos(a)))
                     : normalize_or_zero(0.48f * D + glm::vec3(0.66f * std::sin(a),
                                                                0.58f * (skill_fract(0.41f * fi) + 0.25f),
                                                                0.66f * std::cos(a)));
        const float d = std::max(skill_fract(0.754f * fi), 0.25f) * 1.72f * p + 0.16f;
        glm::vec3 pos = Q + d * dir;
        if (!v.rising) pos.y -= 0.18f * d * d;
        const glm::vec4 c = i % 2 == 0 ? glm::vec4(2.35f, 1.52f, 0.44f, 0.96f * e) : glm::vec4(2.12f, 0.3f, 0.03f, 0.94f * e);
        P.spark_streak(batch.add, pos, dir, 0.019f, 0.19f, fi + 52.0f, c);
    }
}

}  // namespace

void vfx_skill_defense(VfxBatch& batch, const OxMap& map, const glm::vec3& caster_position, float caster_yaw,
                       const glm::vec3& eye, float time, float fade) {
    if (!(fade > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3& C = caster_position;
    const float h = ox_map_height_at(map, C.x, C.z);
    const glm::vec3 f = forward(caster_yaw);
    const glm::vec3 s = strike_or(side(caster_yaw), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 D(C.x, h + 1.08f, C.z);
    const glm::vec3 P1 = D + 0.68f * f;
    const glm::vec3 F = D + 1.04f * f;
    // 3. Shield wall.
    P.dome_arc(batch.veil, batch.add, D, 0.96f, caster_yaw, 1.98f, 0.72f, 7.0f, 0.85f * time,
               glm::vec4(1.72f, 1.02f, 0.18f, 0.98f * fade), glm::vec4(2.38f, 1.86f, 0.78f, 0.86f * fade));
    // 4. Two blade arcs to both sides.
    const glm::vec4 arc_veil(1.68f, 0.92f, 0.16f, 0.44f * fade);
    const glm::vec4 arc_add(2.42f, 1.98f, 0.92f, 0.56f * fade);
    P.blade_arc(batch.veil, batch.add, P1, normalize_or_zero(0.78f * f - 0.46f * s + glm::vec3(0.0f, 0.28f, 0.0f)),
                normalize_or_zero(0.34f * f + 0.68f * s + glm::vec3(0.0f, 0.65f, 0.0f)), 0.56f, 0.9f, 2.136283f, 0.08f,
                0.045f, 2.0f, 2.4f * time, arc_veil, arc_add);
    P.blade_arc(batch.veil, batch.add, P1, normalize_or_zero(0.78f * f + 0.46f * s + glm::vec3(0.0f, -0.28f, 0.0f)),
                normalize_or_zero(0.34f * f - 0.68f * s + glm::vec3(0.0f, 0.65f, 0.0f)), 0.56f, 0.9f, 2.136283f, -0.08f,
                0.045f, 2.0f, 2.4f * time + 1.3f, arc_veil, arc_add);
    // 5. Two ribbon arcs.
    for (int side_k = 0; side_k < 2; ++side_k) {
        const float sign = side_k == 0 ? 1.0f : -1.0f;
        std::array<glm::vec3, 14> pts;
        for (int k = 0; k < 14; ++k) {
            const float t = float(k) / 13.0f;
            const float a = caster_yaw + sign * (0.14f + 0.98f * t);
            const float b = sign * std::sin(kStrikePi * t - 0.35f);
            const float d = 1.02f + 0.22f * t;
            pts[k] = glm::vec3(C.x + d * std::sin(a), h + 1.08f + 0.24f * b + 0.06f * std::sin(4.0f * t + 3.5f * time),
                               C.z + d * std::cos(a));
        }
        P.ribbon(batch.add, pts, eye, 0.03f, 2.0f, side_k == 0 ? 0.0f : 1.7f, glm::vec4(2.24f, 1.62f, 0.56f, 0.82f * fade));
    }
    // 6. Sparks, every fourth with a glint facing the eye as seen from F.
    const EyeAxes ax = eye_facing_axes(eye, F, glm::vec3(1.0f, 0.0f, 0.0f));
    for (int i = 0; i < 26; ++i) {
        const float fi = float(i);
        const int g = i % 3;
        const float u1 = 0.82f * (2.0f * skill_fract(0.618f * fi) - 1.0f);
        const float u2 = 0.54f * (2.0f * skill_fract(0.754f * fi) - 1.0f);
        const float a = caster_yaw + u1;
        const float q = skill_fract(0.37f * fi + (1.8f + 0.4f * float(g)) * time);
        const glm::vec3 pos(C.x + (1.02f + 0.38f * q) * std::sin(a), h + 1.08f + u2 + 0.16f * q,
                            C.z + (1.02f + 0.38f * q) * std::cos(a));
        const glm::vec3 d = 0.65f * normalize_or_zero(glm::vec3(std::sin(a), 0.45f * u2, std::cos(a)));
        const float sg = std::signbit(u1) ? -1.0f : 1.0f;
        const glm::vec3 dir = normalize_or_zero(0.55f * sg * s + d + glm::vec3(0.0f, 0.25f, 0.0f));
        const glm::vec4 c = g == 0 ? glm::vec4(2.45f, 2.12f, 1.24f, 0.92f * (1.0f - 0.65f * q) * fade)
                                   : glm::vec4(2.16f, 1.24f, 0.22f, 0.88f * (1.0f - 0.65f * q) * fade);
        P.spark_streak(batch.add, pos, dir, 0.015f, 0.115f, fi, c);
        if (i % 4 == 0)
            P.quad(batch.add, pos, ax.a, ax.b, 0.056f, 0.056f, 3, 11.0f, 1.4f * fi + 2.8f * time,
                   glm::vec4(2.45f, 2.04f, 1.06f, 0.86f * (1.0f - 0.55f * q) * fade));
    }
}

void vfx_skill_basic_shot(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                          const glm::vec3& target_ground, float time, float progress) {
    const float p = progress;
    const float env = skill_clamp(10.0f * p, 0.0f, 1.0f) * skill_clamp(3.0f * (1.0f - p), 0.0f, 1.0f);
    if (!(env > kSkillFxMinEnvelope)) return;
    const glm::vec3 S(origin_ground.x, ox_map_height_at(map, origin_ground.x, origin_ground.z) + 1.15f, origin_ground.z);
    const glm::vec3 E(target_ground.x, ox_map_height_at(map, target_ground.x, target_ground.z) + 0.85f, target_ground.z);
    skill_primitives().elemental_sphere(batch.veil, batch.add, S + (E - S) * p, 0.22f, 0.0f, 5.0f * time,
                                        glm::vec4(0.12f, 0.78f, 2.35f, 0.92f * env), glm::vec4(0.55f, 1.48f, 2.6f, 0.85f * env));
}

void vfx_skill_weapon_strike(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map, std::string_view name,
                             const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                             const glm::vec3& eye, float time, float progress) {
    const float p = progress;
    const float e = std::min(1.0f, std::max(0.0f, 8.5f * p)) * std::min(1.0f, std::max(0.0f, 2.9f * (1.0f - p)));
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3& o = origin_ground;
    const glm::vec3 delta(target_ground.x - o.x, 0.0f, target_ground.z - o.z);
    const float dist_sq = glm::dot(delta, delta);
    const float dist = std::sqrt(dist_sq);
    const glm::vec3 D = dist_sq > 0.04f ? delta / dist : forward(yaw);
    const glm::vec3 S = strike_or(glm::vec3(D.z, 0.0f, -D.x), glm::vec3(1.0f, 0.0f, 0.0f));
    const float reach = dist_sq > 0.2f ? std::clamp(dist, 1.2f, 2.8f) : 1.55f;
    const float qx = o.x + reach * D.x;
    const float qz = o.z + reach * D.z;
    const glm::vec3 Q(qx, ox_map_height_at(map, qx, qz) + 1.02f, qz);
    if (name == "Lunge") {
        strike_thrust(P, batch, o, D, S, Q, eye, time, p, e);
        return;
    }
    const SlashVariant& v = name == "Uppercut" ? kUppercut : name == "FallingSlash" ? kFallingSlash : kSlash;
    strike_slash(P, batch, fire, v, o, D, S, Q, yaw, eye, time, p, e);
}

}  // namespace zo

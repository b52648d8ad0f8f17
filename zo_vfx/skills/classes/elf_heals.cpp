#include "zo_vfx/skills/classes/elf_heals.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kHealPi = 3.14159265358979f;
constexpr float kHealFadeFloor = 0.004f;  // these two draw down to a slightly lower fade

float heal_tint_channel(float c) { return c > 0.01f ? std::min(c, FLT_MAX) : 0.01f; }

glm::vec3 heal_tint_norm(const glm::vec3& tint) {
    const glm::vec3 t(heal_tint_channel(tint.r), heal_tint_channel(tint.g), heal_tint_channel(tint.b));
    return t / std::max({t.r, t.g, t.b, 0.1f});
}

struct BurstPalette {
    glm::vec3 sanctuary, light;
    float light_alpha;
    glm::vec3 leaves, rising, swirl_a, swirl_b;
};
constexpr BurstPalette kHealBurst{{0.02f, 1.08f, 0.06f}, {0.04f, 1.24f, 0.12f}, 0.96f, {0.04f, 1.18f, 0.08f},
                                  {0.14f, 1.48f, 0.22f}, {0.18f, 1.5f, 0.26f}, {0.04f, 1.34f, 0.14f}};
constexpr BurstPalette kCureBurst{{1.56f, 1.18f, 0.26f}, {1.82f, 1.46f, 0.4f}, 0.94f, {1.72f, 1.34f, 0.26f},
                                  {2.02f, 1.76f, 0.68f}, {2.12f, 1.88f, 0.86f}, {1.76f, 1.36f, 0.34f}};

struct SummonLook {
    glm::vec3 first, second;
    float size, style;
};

SummonLook summon_look(SummonGlowPalette palette, const glm::vec3& n) {
    switch (palette) {
    case SummonGlowPalette::Green: return {{0.08f, 1.34f, 0.34f}, {0.58f, 1.72f, 0.36f}, 1.14f, 5.0f};
    case SummonGlowPalette::Cyan: return {{0.24f, 0.98f, 1.62f}, {0.96f, 1.56f, 1.88f}, 1.18f, 3.0f};
    case SummonGlowPalette::Blue: return {{0.24f, 0.66f, 1.66f}, {1.68f, 1.36f, 0.5f}, 1.16f, 3.0f};
    case SummonGlowPalette::Gold: return {{1.56f, 0.92f, 0.18f}, {1.94f, 1.52f, 0.58f}, 1.18f, 7.0f};
    case SummonGlowPalette::Red: return {{1.62f, 0.24f, 0.14f}, {1.96f, 1.28f, 0.34f}, 1.24f, 1.0f};
    case SummonGlowPalette::Violet: return {{0.84f, 0.24f, 1.54f}, {1.42f, 0.54f, 1.84f}, 1.14f, 6.0f};
    case SummonGlowPalette::Tint: break;
    }
    return {1.36f * n, glm::min(1.68f * n + 0.22f, glm::vec3(2.0f)), 1.16f, 6.0f};
}

SummonGlowPalette summon_rule_four(const glm::vec3& n) {
    if (n.r > 1.65f * n.g && n.r > 1.35f * n.b) return SummonGlowPalette::Red;
    if (n.r > 1.65f * n.b && n.g > 0.45f) return SummonGlowPalette::Gold;
    if (n.b > 1.45f * n.g && n.r > 1.15f * n.g) return SummonGlowPalette::Violet;
    return SummonGlowPalette::Tint;
}

void heal_glow_heal_form(const SkillPrimitives& P, VfxBatch& batch, const OxMap& map, const glm::vec3& c,
                         const glm::vec3& eye, float time, float p, float fade, const glm::vec3& tint) {
    const bool golden = heal_glow_palette(tint) == HealGlowPalette::Golden;
    const glm::vec3 bed = golden ? glm::vec3(1.68f, 1.32f, 0.32f) : glm::vec3(0.02f, 1.02f, 0.06f);
    const float style = golden ? 7.0f : 5.0f;
    const glm::vec3 light = golden ? glm::vec3(1.62f, 1.24f, 0.28f) : glm::vec3(0.02f, 0.92f, 0.05f);
    const float light_alpha = golden ? 0.56f : 0.52f;
    const glm::vec3 ring = golden ? glm::vec3(1.82f, 1.46f, 0.42f) : glm::vec3(0.03f, 1.0f, 0.07f);
    const glm::vec3 leaves = golden ? glm::vec3(1.68f, 1.3f, 0.26f) : glm::vec3(0.04f, 1.14f, 0.08f);
    const glm::vec3 sparks = golden ? glm::vec3(1.98f, 1.72f, 0.64f) : glm::vec3(0.06f, 1.38f, 0.16f);
    const float R = 0.9f * (0.92f + 0.08f * std::min(1.0f, 3.0f * p));
    P.contrast_bed(batch.veil, map, c, 1.05f * R, style, 0.4f * time, glm::vec4(bed, 0.86f * fade));
    P.terrain_sacred_seal(batch.add, map, c, R, 0.28f * time, 5, 1.4f * p, glm::vec4(bed, 0.96f * fade));
    P.seal_light_extrusion(batch.add, map, c, R, 0.86f, 0.28f * time, 5, 0.5f, glm::vec4(light, light_alpha * fade));
    P.aura_ribbon_ring(batch, map, c, eye, time, 3, 0.8082f, 1.08f, 0.044f, style, 0.2f, glm::vec4(ring, 0.82f * fade));
    for (int i = 0; i < 14; ++i) {
        const float fi = float(i);
        const float u = skill_fract(skill_fract(0.618f * fi) + 0.46f * time + 0.3f * p);
        const float env = std::min(1.0f, (1.0f - u) / 0.24f) * std::min(1.0f, u / 0.16f);
        const float a = 2.39996f * fi - 0.48f * time + 0.6f * u;
        const float d = 0.24f + 0.54f * (0.5f + 0.5f * std::cos(2.1f * fi));
        const glm::vec3 pos = c + glm::vec3(d * std::cos(a), 0.16f + 1.84f * u, d * std::sin(a));
        const glm::quat q = rot_yxz(a + 2.2f * time + fi, 0.55f + 0.45f * std::sin(1.7f * fi + 3.1f * time),
                                    0.5f * std::cos(2.3f * fi + 2.7f * time));
        P.leaf(batch.veil, pos, q, 0.086f, 0.042f, 0.025f, fi, glm::vec4(leaves, 0.96f * env * fade));
    }
    for (int i = 0; i < 24; ++i) {
        const float fi = float(i);
        const float u = skill_fract(skill_fract(0.754f * fi) + 0.55f * time + 0.35f * p);
        const float env = std::min(1.0f, (1.0f - u) / 0.28f) * std::min(1.0f, u / 0.15f);
        const float a = 2.39996f * fi + 0.32f * time;
        const float d = 0.2f + 0.62f * (0.5f + 0.5f * std::sin(1.67f * fi));
        const glm::vec3 pos = c + glm::vec3(d * std::cos(a), 0.1f + 1.72f * u, d * std::sin(a));
        P.spark_streak(batch.add, pos, glm::vec3(-0.25f * std::sin(a), 1.0f, 0.25f * std::cos(a)), 0.013f, 0.032f, fi,
                       glm::vec4(sparks, 0.94f * env * fade));
    }
}

void heal_glow_summon_form(const SkillPrimitives& P, VfxBatch& batch, const OxMap& map, const glm::vec3& c,
                           const glm::vec3& eye, float time, float p, float fade, const glm::vec3& tint) {
    const SummonGlowPalette palette = summon_glow_palette(tint);
    const SummonLook look = summon_look(palette, heal_tint_norm(tint));
    const glm::vec3& F = look.first;
    const glm::vec3& G = look.second;
    const float R = look.size * (0.84f + 0.16f * std::min(1.0f, 2.8f * p));
    P.contrast_bed(batch.veil, map, c, 1.06f * R, look.style, 0.4f * time, glm::vec4(0.45f * F, 0.84f * fade));
    P.terrain_sacred_seal(batch.add, map, c, R, 0.3f * time, 6, 1.4f * p, glm::vec4(F, 0.98f * fade));
    P.seal_light_extrusion(batch.add, map, c, R, 0.58f, 0.3f * time, 6, 0.5f, glm::vec4(0.94f * F, 0.52f * fade));
    P.aura_ribbon_ring(batch, map, c, eye, time, 3, 0.88f * R, 1.42f, 0.036f, look.style, 0.25f,
                       glm::vec4(0.88f * G, 0.82f * fade));
    const glm::vec3 centre_axis = eye_facing_axes(eye, c, glm::vec3(1.0f, 0.0f, 0.0f)).a;
    for (int i = 0; i < 8; ++i) {
        const float fi = float(i);
        const float u = skill_fract(0.125f * fi + 0.9f * p);
        const float env = std::min(1.0f, (1.0f - u) / 0.26f) * std::min(1.0f, u / 0.16f);
        const float a = fi * kHealPi / 4.0f + 0.85f * time;
        const float d = (0.48f + 0.36f * (0.5f + 0.5f * std::sin(2.1f * fi))) * R;
        const glm::vec3 pos = c + glm::vec3(d * std::cos(a), 0.2f + 1.88f * u, d * std::sin(a));
        const EyeAxes ax = eye_facing_axes(eye, pos, centre_axis);
        const glm::vec4 colour = i % 2 == 0 ? glm::vec4(1.08f * F, 0.92f * env * fade) : glm::vec4(G, 0.9f * env * fade);
        P.quad(batch.add, pos, ax.a, ax.b, 0.084f, 0.084f, 3, 12.0f, 2.0f * fi + 0.3f, colour);
    }
    if (palette == SummonGlowPalette::Green) {
        for (int i = 0; i < 10; ++i) {
            const float fi = float(i);
            const float u = skill_fract(skill_fract(0.618f * fi) + 0.55f * time + 0.45f * p);
            const float env = std::min(1.0f, u / 0.15f) * std::min(1.0f, 4.0f * (1.0f - u));
            const float a = 2.39996f * fi - 0.65f * time + 0.8f * u;
            const float d = (0.35f + 0.5f * (0.5f + 0.5f * std::cos(1.9f * fi))) * R;
            const glm::vec3 pos = c + glm::vec3(d * std::cos(a), 0.18f + 1.95f * u, d * std::sin(a));
            P.leaf(batch.veil, pos, rot_yxz(a + 2.4f * time, 0.52f, 0.45f * std::sin(2.8f * time + fi)), 0.095f, 0.048f,
                   0.024f, fi, glm::vec4(1.15f * F, 0.94f * env * fade));
        }
    }
    if (palette == SummonGlowPalette::Cyan) {
        for (int i = 0; i < 8; ++i) {
            const float fi = float(i);
            const float u = skill_fract(skill_fract(0.618f * fi) + 0.5f * time + 0.42f * p);
            const float env = std::min(1.0f, (1.0f - u) / 0.26f) * std::min(1.0f, u / 0.15f);
            const float a = 2.39996f * fi + 0.55f * time;
            const float d = (0.34f + 0.52f * (0.5f + 0.5f * std::sin(1.7f * fi))) * R;
            const glm::vec3 pos = c + glm::vec3(d * std::cos(a), 0.24f + 2.05f * u, d * std::sin(a));
            P.snowflake(batch.veil, batch.add, pos, eye, 0.088f + 0.024f * float(i % 3), 1.3f * fi, time + fi,
                        glm::vec4(0.24f, 0.92f, 1.58f, 0.94f * env * fade), glm::vec4(0.92f, 1.48f, 1.84f, 0.92f * env * fade));
        }
    }
    for (int i = 0; i < 20; ++i) {
        const float fi = float(i);
        const float u = skill_fract(skill_fract(0.754f * fi) + 0.65f * time + 0.4f * p);
        const float env = std::min(1.0f, (1.0f - u) / 0.28f) * std::min(1.0f, u / 0.14f);
        const float a = 2.39996f * fi + 0.48f * time;
        const float d = (0.28f + 0.62f * (0.5f + 0.5f * std::sin(1.67f * fi))) * R;
        const glm::vec3 pos = c + glm::vec3(d * std::cos(a), 0.12f + 2.1f * u, d * std::sin(a));
        P.spark_streak(batch.add, pos, normalize_or_zero(glm::vec3(-0.22f * std::sin(a), 1.0f, 0.22f * std::cos(a))),
                       0.016f, 0.056f, fi, glm::vec4(G, 0.92f * env * fade));
    }
}

}  // namespace

float heal_burst_size(float radius) {
    if (!(radius > 0.25f)) return 6.92f;
    return std::clamp((std::ceil(radius) + 0.95f) / 0.86f, 2.4f, 18.0f);
}

HealGlowPalette heal_glow_palette(const glm::vec3& tint) {
    return tint.r > 0.65f && tint.r > 0.75f * tint.g ? HealGlowPalette::Golden : HealGlowPalette::Green;
}

SummonGlowPalette summon_glow_palette(const glm::vec3& tint) {
    const glm::vec3 n = heal_tint_norm(tint);
    const float r = n.r, g = n.g, b = n.b;
    if (g > 1.25f * r && g > 1.15f * b) return SummonGlowPalette::Green;
    const bool cyan = b > 1.4f * r && g > 0.72f;
    if (b <= 1.35f * r || cyan) return cyan ? SummonGlowPalette::Cyan : summon_rule_four(n);
    if (b > 1.45f * g && r > 1.15f * g) return summon_rule_four(n);
    return SummonGlowPalette::Blue;
}

void vfx_skill_heal(VfxBatch& batch, const OxMap& map, const glm::vec3& centre, const glm::vec3& eye, float radius,
                    float time, float progress, float fade, bool cure) {
    (void)eye;  // the burst's shapes need no eye: sparks are crossed, leaves solid
    if (!(fade > kHealFadeFloor)) return;
    const SkillPrimitives& P = skill_primitives();
    const BurstPalette& pal = cure ? kCureBurst : kHealBurst;
    const float p = progress;
    const float S = heal_burst_size(radius);
    const bool large = S > 8.0f;
    P.heal_sanctuary(batch.veil, map, centre, S, p, glm::vec4(pal.sanctuary, 0.98f * fade));
    P.heal_light_extrusion(batch.add, map, centre, S, 1.36f, p, glm::vec4(pal.light, pal.light_alpha * fade));

    const int leaves = large ? 156 : 112;
    for (int i = 0; i < leaves; ++i) {
        const float fi = float(i);
        const float f = skill_fract(0.618034f * fi + 0.17f);
        const float u = skill_fract(fi / float(leaves) + (0.34f + 0.18f * f) * time + 0.4f * p);
        const float env = skill_clamp(u / 0.14f, 0.0f, 1.0f) * skill_clamp((1.0f - u) / 0.24f, 0.0f, 1.0f);
        if (env <= 0.01f) continue;
        const float g = skill_fract(0.754877f * fi + 0.39f);
        const float a = 2.39996f * fi - 0.24f * time + 0.3f * u;
        const float d = (0.05f + 0.84f * std::sqrt(g)) * S;
        const float x = centre.x + d * std::cos(a) + 0.1f * std::sin(1.7f * fi + 1.3f * time);
        const float z = centre.z + d * std::sin(a) + 0.1f * std::cos(2.3f * fi + 1.1f * time);
        const glm::vec3 pos(x, ox_map_height_at(map, x, z) + 0.1f + (1.72f + 0.46f * f) * u, z);
        const glm::quat q = rot_yxz(a + 2.4f * time + 1.3f * fi, 0.48f + 0.52f * std::sin(1.9f * fi + 3.2f * time),
                                    0.55f * std::cos(2.1f * fi + 2.6f * time));
        const float k = 0.92f + 0.4f * (0.5f + 0.5f * std::cos(2.57f * fi));
        P.leaf(batch.veil, pos, q, 0.112f * k, 0.054f * k, 0.033f * k, fi, glm::vec4(pal.leaves, 0.96f * env * fade));
    }
    const int rising = large ? 56 : 40;
    for (int i = 0; i < rising; ++i) {
        const float fi = float(i);
        const float f = skill_fract(0.618034f * fi + 0.11f);
        const float g = skill_fract(0.754877f * fi + 0.47f);
        const float u = skill_fract((0.32f + 0.22f * f) * time + 0.32f * p + g);
        const float env = skill_clamp(u / 0.14f, 0.0f, 1.0f) * skill_clamp((1.0f - u) / 0.26f, 0.0f, 1.0f);
        if (env <= 0.01f) continue;
        const float a = 2.39996f * fi + 0.18f * time + 0.08f * std::sin(1.1f * time + fi);
        const float d = (0.08f + 0.84f * std::sqrt(g)) * S;
        const float x = centre.x + d * std::cos(a);
        const float z = centre.z + d * std::sin(a);
        const glm::vec3 pos(x, ox_map_height_at(map, x, z) + 0.08f + (1.28f + 0.58f * f) * u, z);
        const float hw = 0.018f + 0.009f * f;
        P.spark_streak(batch.add, pos, glm::vec3(0.0f, 1.0f, 0.0f), hw, 1.18f * hw, 20.0f + fi,
                       glm::vec4(pal.rising, 0.96f * env * fade));
    }
    const int swirl = large ? 76 : 56;
    for (int i = 0; i < swirl; ++i) {
        const float fi = float(i);
        const float f = skill_fract(0.618034f * fi + 0.23f);
        const float v = skill_fract(0.414214f * fi + 0.37f);
        const float u = skill_fract(skill_fract(0.754877f * fi) + (0.44f + 0.26f * f) * time + 0.35f * p);
        const float env = std::min(1.0f, u / 0.14f) * std::min(1.0f, (1.0f - u) / 0.28f);
        const float a = 2.39996f * fi - 0.28f * time;
        const float d = (0.07f + 0.86f * std::sqrt(v)) * S;
        const float x = centre.x + d * std::cos(a);
        const float z = centre.z + d * std::sin(a);
        const glm::vec3 pos(x, ox_map_height_at(map, x, z) + 0.06f + (1.42f + 0.58f * f) * u, z);
        P.spark_streak(batch.add, pos, glm::vec3(0.28f * std::sin(a), 1.0f, -0.28f * std::cos(a)), 0.015f,
                       0.036f * (0.75f + 0.45f * f), fi,
                       glm::vec4(i % 3 == 0 ? pal.swirl_a : pal.swirl_b, 0.94f * env * fade));
    }
}

void vfx_skill_heal_and_summon_glow(VfxBatch& batch, const OxMap& map, const glm::vec3& centre, const glm::vec3& eye,
                                    float time, float progress, float fade, bool summon, const glm::vec3& tint) {
    if (!(fade > kHealFadeFloor)) return;
    const SkillPrimitives& P = skill_primitives();
    if (summon) heal_glow_summon_form(P, batch, map, centre, eye, time, progress, fade, tint);
    else heal_glow_heal_form(P, batch, map, centre, eye, time, progress, fade, tint);
}

}  // namespace zo

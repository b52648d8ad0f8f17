#include "zo_vfx/skills/support_cast.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kSupportPi = 3.14159265358979f;
constexpr float kSupportTau = 6.28318530717959f;


struct SupportRow {
    std::string_view name;
    glm::vec3 light, bed, main, accent;
    float size;
    float style;
    SupportDecoration decoration;
    uint32_t sacred_layer;
    uint32_t flames;
};

using SD = SupportDecoration;
constexpr glm::vec3 kHealL{0.08f, 1.44f, 0.18f}, kHealB{0.008f, 0.36f, 0.03f}, kHealM{0.025f, 1.38f, 0.1f},
    kHealA{0.42f, 1.8f, 0.22f};
constexpr glm::vec3 kGolemL{1.48f, 0.84f, 0.16f}, kGolemB{0.4f, 0.18f, 0.02f}, kGolemM{1.6f, 0.8f, 0.1f},
    kGolemA{1.98f, 1.44f, 0.48f};
constexpr glm::vec3 kVoroL{0.14f, 1.46f, 0.66f}, kVoroB{0.018f, 0.36f, 0.15f}, kVoroM{0.06f, 1.44f, 0.58f},
    kVoroA{0.58f, 1.84f, 1.08f};
constexpr glm::vec3 kPartyL{1.56f, 0.98f, 0.2f}, kPartyB{0.42f, 0.22f, 0.025f}, kPartyM{1.68f, 0.96f, 0.12f},
    kPartyA{2.06f, 1.64f, 0.64f};
constexpr glm::vec3 kTeleL{0.48f, 0.78f, 1.74f}, kTeleB{0.09f, 0.16f, 0.5f}, kTeleM{0.36f, 0.66f, 1.88f},
    kTeleA{1.12f, 1.48f, 2.1f};

constexpr SupportRow kSupportRows[] = {
    {"Heal", kHealL, kHealB, kHealM, kHealA, 2.12f, 9, SD::Leaves, 0, 0},
    {"PartyHealing", kHealL, kHealB, kHealM, kHealA, 2.62f, 9, SD::Leaves, 0, 0},
    {"SummonGoblin", kHealL, kHealB, kHealM, kHealA, 1.38f, 9, SD::None, 0, 0},
    {"Cure", {1.74f, 1.4f, 0.42f}, {0.36f, 0.24f, 0.04f}, {1.84f, 1.42f, 0.3f}, {2.22f, 1.96f, 1.06f}, 2.12f, 9,
     SD::Leaves, 0, 0},
    {"GreaterFortitude", {1.76f, 0.085f, 0.012f}, {0.44f, 0.012f, 0.003f}, {1.88f, 0.046f, 0.006f},
     {2.28f, 0.25f, 0.014f}, 2.78f, 1, SD::Rocks, 18, 30},
    {"GreaterDamage", {1.64f, 0.068f, 0.01f}, {0.42f, 0.01f, 0.003f}, {1.84f, 0.04f, 0.006f}, {2.22f, 0.22f, 0.012f},
     1.98f, 1, SD::None, 0, 22},
    {"DamageReflection", {1.22f, 0.3f, 1.84f}, {0.32f, 0.05f, 0.52f}, {1.24f, 0.22f, 2.08f}, {1.78f, 0.72f, 2.38f},
     1.98f, 6, SD::None, 0, 0},
    {"SummonStoneGolem", kGolemL, kGolemB, kGolemM, kGolemA, 1.42f, 9, SD::None, 0, 0},
    {"IncreaseHealth", kGolemL, kGolemB, kGolemM, kGolemA, 2.08f, 9, SD::Glints, 0, 0},
    {"SummonDarkKnight", {1.44f, 0.36f, 0.36f}, {0.36f, 0.05f, 0.06f}, {1.52f, 0.24f, 0.24f}, {1.82f, 1.68f, 1.56f},
     1.42f, 9, SD::None, 0, 0},
    {"SummonVoro", kVoroL, kVoroB, kVoroM, kVoroA, 1.42f, 9, SD::None, 0, 0},
    {"IncreaseBlock", kVoroL, kVoroB, kVoroM, kVoroA, 2.42f, 9, SD::LeavesAndCrosses, 0, 0},
    {"ShadowPhantomBlessing", {1.22f, 0.36f, 1.68f}, {0.3f, 0.06f, 0.48f}, {1.14f, 0.24f, 1.76f},
     {1.78f, 0.94f, 1.96f}, 2.1f, 9, SD::Glints, 0, 0},
    {"SoulBarrier", {0.08f, 0.68f, 1.98f}, {0.014f, 0.14f, 0.62f}, {0.03f, 0.56f, 2.24f}, {0.18f, 1.18f, 2.48f}, 2.02f,
     6, SD::Glints, 0, 0},
    {"SummonParty", kPartyL, kPartyB, kPartyM, kPartyA, 2.58f, 9, SD::Glints, 0, 0},
    {"CriticalDamage", kPartyL, kPartyB, kPartyM, kPartyA, 2.58f, 9, SD::Glints, 0, 0},
    {"IronDefense", {0.48f, 0.98f, 1.82f}, {0.05f, 0.14f, 0.36f}, {0.34f, 0.82f, 1.88f}, {1.96f, 1.56f, 0.66f}, 2.18f, 4,
     SD::None, 4, 0},
    {"ExpansionOfWizardry", {0.34f, 0.96f, 1.76f}, {0.035f, 0.24f, 0.56f}, {0.14f, 0.92f, 1.88f},
     {1.48f, 1.32f, 0.68f}, 2.04f, 9, SD::Glints, 0, 0},
    {"Berserker", {1.92f, 0.18f, 0.88f}, {0.42f, 0.015f, 0.18f}, {2.16f, 0.14f, 0.94f}, {2.48f, 0.46f, 1.34f}, 2.0f, 6,
     SD::None, 0, 0},
    {"SwellMana", {0.26f, 0.78f, 1.66f}, {0.036f, 0.18f, 0.54f}, {0.14f, 0.68f, 1.84f}, {1.58f, 1.28f, 0.58f}, 2.02f, 9,
     SD::Glints, 0, 0},
    {"Teleport", kTeleL, kTeleB, kTeleM, kTeleA, 1.84f, 9, SD::Glints, 0, 0},
    {"TeleportAlly", kTeleL, kTeleB, kTeleM, kTeleA, 1.84f, 9, SD::Glints, 0, 0},
    {"IgnoreDefense", {0.16f, 1.28f, 2.02f}, {0.02f, 0.3f, 0.56f}, {0.06f, 1.18f, 2.18f}, {0.68f, 1.72f, 2.48f}, 1.98f,
     9, SD::Glints, 0, 0},
    {"InfinityArrow", {1.52f, 1.58f, 1.68f}, {0.24f, 0.27f, 0.34f}, {1.56f, 1.62f, 1.74f}, {2.04f, 2.08f, 2.18f}, 2.04f,
     9, SD::Feathers, 0, 0},
    {"SummonSoldier", {0.34f, 0.88f, 1.66f}, {0.04f, 0.18f, 0.44f}, {0.18f, 0.72f, 1.72f}, {1.68f, 1.38f, 0.56f}, 1.42f,
     9, SD::None, 0, 0},
    {"SummonVoduriz", {1.62f, 0.36f, 0.16f}, {0.42f, 0.05f, 0.03f}, {1.68f, 0.22f, 0.12f}, {2.04f, 1.32f, 0.36f}, 1.46f,
     9, SD::None, 0, 0},
    {"SummonEliteYeti", {0.26f, 1.08f, 1.68f}, {0.035f, 0.24f, 0.48f}, {0.16f, 0.96f, 1.76f}, {0.96f, 1.64f, 1.98f},
     1.42f, 9, SD::None, 0, 0},
    {"GreaterDefense", {0.18f, 0.56f, 1.88f}, {0.022f, 0.11f, 0.56f}, {0.1f, 0.44f, 1.94f}, {0.58f, 1.22f, 2.32f}, 1.98f,
     9, SD::TwinRingsG, 0, 0},
    {"ShieldRecovery", {0.16f, 0.66f, 1.66f}, {0.024f, 0.15f, 0.56f}, {0.06f, 0.52f, 1.84f}, {0.46f, 1.26f, 2.08f},
     1.98f, 9, SD::TwinRingsS, 0, 0},
    {"SummonAssassin", {0.92f, 0.34f, 1.62f}, {0.2f, 0.04f, 0.42f}, {0.86f, 0.22f, 1.64f}, {1.48f, 0.64f, 1.94f}, 1.4f, 9,
     SD::None, 0, 0},
};

constexpr glm::vec3 kBlessLight{1.74f, 1.44f, 0.54f};
constexpr glm::vec3 kBlessGold{2.2f, 1.98f, 1.24f};

// A tint channel raised to at least 0.01; NaN counts as absent and infinity as the largest float.
float support_tint_channel(float c) { return c > 0.01f ? std::min(c, FLT_MAX) : 0.01f; }

// Geometry helpers of one call: the centre, the map and the eye-facing fallback axis.
struct SupportFrame {
    const OxMap& map;
    OxHeightSampler& heights;  // the cast's ground samples, one cell read kept
    glm::vec3 centre;
    glm::vec3 eye;
    glm::vec3 centre_axis;
};

// support_at with the angle's cosine and sine already worked out.
glm::vec3 support_at_cs(const SupportFrame& f, float cos_angle, float sin_angle, float dist, float lift) {
    const float x = f.centre.x + dist * cos_angle;
    const float z = f.centre.z + dist * sin_angle;
    return glm::vec3(x, ox_map_height_sampled(f.heights, x, z) + lift, z);
}

glm::vec3 support_at(const SupportFrame& f, float angle, float dist, float lift) {
    return support_at_cs(f, std::cos(angle), std::sin(angle), dist, lift);
}

// The points support_at gives for stations 0 to N - 1, at(k) giving station k's angle, distance and
// lift: the ground under all of them read in one query.
struct SupportPolar {
    float angle, dist, lift;
};

template <size_t N, class At>
void support_points(const SupportFrame& f, std::array<glm::vec3, N>& pts, At&& at) {
    std::array<float, N> xs, zs, lifts, ground;
    for (size_t k = 0; k < N; ++k) {
        const SupportPolar s = at(k);
        xs[k] = f.centre.x + s.dist * std::cos(s.angle);
        zs[k] = f.centre.z + s.dist * std::sin(s.angle);
        lifts[k] = s.lift;
    }
    ox_map_heights_sampled(f.heights, xs, zs, ground.data());
    for (size_t k = 0; k < N; ++k) pts[k] = glm::vec3(xs[k], ground[k] + lifts[k], zs[k]);
}

glm::vec3 support_ground(const SupportFrame& f, float x, float z, float lift) {
    return glm::vec3(x, ox_map_height_sampled(f.heights, x, z) + lift, z);
}

void support_eye_quad(const SkillPrimitives& P, VfxLayer& layer, const SupportFrame& f, const glm::vec3& at,
                      float half, float style, float phase, const glm::vec4& colour) {
    if (!skill_layer_open(layer)) return;
    const EyeAxes ax = eye_facing_axes(f.eye, at, f.centre_axis);
    P.quad(layer, at, ax.a, ax.b, half, half, 3, style, phase, colour);
}

void support_ring_ribbon(const SkillPrimitives& P, VfxLayer& layer, const SupportFrame& f, float dist, float angle0,
                         float lift, float width, float style, const glm::vec4& colour) {
    if (!skill_ribbon_fits(layer, 49)) return;
    std::array<glm::vec3, 49> pts;
    support_points(f, pts, [&](size_t k) { return SupportPolar{kSupportTau * float(k) / 48.0f + angle0, dist, lift}; });
    P.ribbon(layer, pts, f.eye, width, style, -1.35f, colour);
}

// The sines of the element index the cast's loops use, made once.
struct SupportIndexSines {
    std::array<float, 10> cos_2_3, sin_1_9, cos_2_7, sin_3_1;
    std::array<float, 12> sin_2_1;
    std::array<float, 14> sin_1_7, sin_2_9;
    std::array<float, 38> cos_2_37;
};

const SupportIndexSines& support_sines() {
    static const SupportIndexSines s{
        skill_index_table<10>([](float i) { return std::cos(2.3f * i); }),
        skill_index_table<10>([](float i) { return std::sin(1.9f * i); }),
        skill_index_table<10>([](float i) { return std::cos(2.7f * i); }),
        skill_index_table<10>([](float i) { return std::sin(3.1f * i); }),
        skill_index_table<12>([](float i) { return std::sin(2.1f * i); }),
        skill_index_table<14>([](float i) { return std::sin(1.7f * i); }),
        skill_index_table<14>([](float i) { return std::sin(2.9f * i); }),
        skill_index_table<38>([](float i) { return std::cos(2.37f * i); }),
    };
    return s;
}

void support_decoration(const SkillPrimitives& P, VfxBatch& batch, const SupportFrame& f, const SupportCastLook& look,
                        std::string_view name, float r, float e, float time, float fade, float pulse) {
    const glm::vec4 main_c(look.main, 0.94f * fade);
    const SupportIndexSines& sines = support_sines();
    switch (look.decoration) {
    case SD::None: return;
    case SD::Leaves:
    case SD::LeavesAndCrosses: {
        const glm::vec4 colour = name == "Cure" ? glm::vec4(1.76f, 1.38f, 0.28f, 0.96f * fade) : main_c;
        for (int i = 0; i < 10 && skill_layer_fits(batch.veil, kLeafVertices, kLeafIndices); ++i) {
            const float fi = float(i);
            const float a = kSupportTau * fi / 10.0f + 1.55f * e + 1.05f * time;
            const glm::vec3 p = support_at(f, a, 0.48f + (0.82f * r - 0.48f) * e,
                                           0.22f + (0.52f + 0.78f * (0.5f + 0.5f * sines.cos_2_3[i])) * e);
            P.leaf(batch.veil, p, rot_yxz(a + 2.2f * time, 0.55f * std::sin(2.6f * time + fi), 0.42f), 0.092f, 0.046f,
                   0.026f, 1.3f * fi, colour);
        }
        if (look.decoration != SD::LeavesAndCrosses) return;
        constexpr float kCrossLift[6] = {1.005f, 1.3125474f, 0.8061462f, 0.82602715f, 1.3195739f, 0.98057586f};
        for (int k = 0; k < 6 && skill_layer_fits(batch.veil, kHealCrossVertices, kHealCrossVertices); ++k) {
            const float fk = float(k);
            const glm::vec3 p = support_at(f, fk * kSupportPi / 3.0f - 0.95f * e + 0.4f,
                                           0.42f + (0.68f * r - 0.42f) * e, 0.3f + kCrossLift[k] * e);
            const glm::quat q = glm::angleAxis(1.8f * time + fk, glm::vec3(0.0f, 1.0f, 0.0f));
            P.heal_cross(batch.veil, p, q, 0.068f, 5.0f, 1.7f * fk, glm::vec4(look.main, 0.95f * fade));
        }
        return;
    }
    case SD::Feathers:
        for (int i = 0; i < 8 && skill_layer_fits(batch.veil, kFeatherVertices, kFeatherIndices); ++i) {
            const float fi = float(i);
            const float a = fi * kSupportPi / 4.0f + 1.85f * e + 1.25f * time;
            const glm::vec3 p = support_at(f, a, 0.52f + (0.82f * r - 0.52f) * e,
                                           0.28f + (0.55f + 0.75f * (0.5f + 0.5f * sines.sin_1_7[i])) * e);
            const glm::vec3 along = normalize_or_zero(glm::vec3(-std::sin(a), 0.42f, std::cos(a)));
            const glm::vec3 across = normalize_or_zero(glm::vec3(std::cos(a), 0.18f, std::sin(a)));
            const glm::vec3 normal = normalize_or_zero(glm::cross(along, across));
            P.feather(batch.veil, p, along, across, normal, 0.16f, 0.052f, 0.03f, time, 3.0f, 1.4f * fi, main_c);
        }
        return;
    case SD::Rocks: {
        const float rise = std::sin(0.86f * kSupportPi * e);
        for (int i = 0; i < 10 && skill_layer_open(batch.veil); ++i) {
            const float fi = float(i);
            const float a = kSupportTau * fi / 10.0f + 0.88f * e + 0.55f * time;
            const float d = 0.58f + (0.78f * r - 0.58f) * e * (0.72f + 0.28f * std::fabs(sines.sin_1_9[i]));
            const float lift = 0.18f + (0.65f + 0.55f * (0.5f + 0.5f * sines.cos_2_7[i])) * rise;
            const float s = 0.056f + 0.026f * (0.5f + 0.5f * sines.sin_3_1[i]);
            const glm::quat q = rot_yxz(1.7f * fi + 2.4f * time, fi + 1.9f * time, 0.8f * fi);
            P.faceted_rock(batch.veil, support_at(f, a, d, lift), quat_xyzw(q), glm::vec3(s, 1.18f * s, 0.92f * s),
                           2.13f * fi + 0.7f, 0.92f * fade, 1.0f, glm::vec4(look.main, 0.96f * fade));
        }
        return;
    }
    case SD::TwinRingsG: {
        const glm::vec4 c(look.accent, 0.72f * pulse);
        P.terrain_ribbon_ring(batch.add, f.map, f.centre, 0.24f + 0.85f * e, 0.88f + 0.14f * (1.0f - e), f.eye, 0.024f,
                              1.65f * time + 1.4f * e, 9.0f, -1.1f, c);
        P.terrain_ribbon_ring(batch.add, f.map, f.centre, 0.24f + 1.4000001f * e, 0.76f + 0.14f * (1.0f - e), f.eye,
                              0.024f, -(1.65f * time + 1.4f * e), 9.0f, -2.1f, c);
        return;
    }
    case SD::TwinRingsS:
        P.terrain_ribbon_ring(batch.add, f.map, f.centre, 0.22f + 0.78f * e, 0.94f + 0.14f * (1.0f - e), f.eye, 0.022f,
                              1.55f * time + 1.25f * e, 4.0f, -1.4f, glm::vec4(look.accent, 0.72f * pulse));
        P.terrain_ribbon_ring(batch.add, f.map, f.centre, 0.22f + 1.3f * e, 0.84f + 0.14f * (1.0f - e), f.eye, 0.022f,
                              -(1.55f * time + 1.25f * e), 4.0f, -2.4f, glm::vec4(1.56f, 1.22f, 0.46f, 0.62f * pulse));
        return;
    case SD::Glints:
        for (int i = 0; i < 8 && skill_layer_open(batch.add); ++i) {
            const float fi = float(i);
            const glm::vec3 p = support_at(f, fi * kSupportPi / 4.0f - 1.25f * e + 0.85f * time,
                                           0.52f + (0.8f * r - 0.52f) * e,
                                           0.24f + (0.48f + 0.74f * (0.5f + 0.5f * sines.sin_2_1[i])) * e);
            support_eye_quad(P, batch.add, f, p, 0.056f, 11.0f, 1.9f * fi + 1.1f, glm::vec4(look.accent, 0.88f * fade));
        }
        return;
    }
}

void support_cast_bless(const SkillPrimitives& P, VfxBatch& batch, const SupportFrame& f, float time, float p,
                        float fade) {
    const float e = 1.0f - (1.0f - p) * (1.0f - p) * (1.0f - p);
    const float pulse = std::pow(std::max(std::sin(kSupportPi * p), 0.0f), 0.55f) * fade;
    const float r = 0.42f + 1.72f * e;
    const float r_in = 0.28f + 1.12f * e;
    const glm::vec3 warm(1.84f, 1.46f, 0.46f);
    P.contrast_bed(batch.veil, f.map, f.centre, 1.14f * r, 7.0f, 0.72f * time,
                   glm::vec4(0.38f, 0.26f, 0.05f, 0.74f * fade * (1.0f - 0.24f * p)));
    P.terrain_ribbon_ring(batch.veil, f.map, f.centre, 0.05f, r, f.eye, 0.052f, 0.85f * time, 9.0f, -1.4f,
                          glm::vec4(warm, 0.94f * fade));
    P.terrain_ribbon_ring(batch.veil, f.map, f.centre, 0.056f, 0.93f * r, f.eye, 0.022f, -1.1f * time, 9.0f, -1.4f,
                          glm::vec4(kBlessGold, 0.82f * fade));
    P.terrain_ribbon_ring(batch.veil, f.map, f.centre, 0.058f, r_in, f.eye, 0.03f, 1.25f * time, 9.0f, -1.4f,
                          glm::vec4(2.024f, 1.8216f, 1.1408f, 0.76f * std::max(pulse, 0.25f * fade)));
    for (int i = 0; i < 12; ++i) {
        const float fi = float(i);
        const float a = fi * kSupportPi / 6.0f + 0.45f * e + 0.36f * time;
        const bool even = i % 2 == 0;
        const float len = even ? 0.98f * r : 0.76f * r;
        const glm::vec4 c = even ? glm::vec4(2.068f, 1.8612f, 1.1656f, 0.78f * fade) : glm::vec4(warm, 0.6f * fade);
        std::array<glm::vec3, 7> pts;
        for (int k = 0; k < 7; ++k) pts[k] = support_at(f, a, 0.26f + (len - 0.26f) * float(k) / 6.0f, 0.044f);
        P.ribbon(batch.add, pts, f.eye, even ? 0.028f : 0.017f, 9.0f, 0.8f * fi, c);
        support_eye_quad(P, batch.add, f, support_at(f, a, len, 0.065f), even ? 0.082f : 0.056f, 11.0f, 1.9f * fi,
                         glm::vec4(kBlessGold, 0.92f * fade));
    }
    P.god_ray_shaft(batch.veil, f.map, f.centre, 0.86f + 0.24f * e, 0.56f + 0.14f * e, 3.25f, 0.42f * time, p, 0.5f,
                    glm::vec4(1.86f, 1.54f, 0.62f, 0.62f * pulse));
    for (int s = 0; s < 3; ++s) {
        const float fs = float(s);
        const float base = 2.0943952f * fs + 1.95f * e + 0.95f * time;
        std::array<glm::vec3, 25> pts;
        for (int j = 0; j < 25; ++j) {
            const float t = float(j) / 24.0f;
            const float h = std::max(0.06f, 0.48f + 2.18f * e - 1.75f * t);
            const float m = std::min(1.0f, h / 2.65f);
            pts[j] = support_at(f, base - 2.45f * t, (1.0f - 0.42f * m) * (0.94f + 0.22f * e) + 0.22f * m, h);
        }
        P.ribbon(batch.veil, pts, f.eye, 0.044f, 9.0f, 1.7f * fs, glm::vec4(warm, 0.88f * fade));
        P.ribbon(batch.add, pts, f.eye, 0.018f, 9.0f, 1.7f * fs + 0.5f, glm::vec4(kBlessGold, 0.84f * fade));
    }
    for (int i = 0; i < 34; ++i) {
        const float fi = float(i);
        const float fr = skill_fract(0.618034f * fi);
        const float a = 2.39996f * fi + 1.15f * e + 0.55f * time;
        const glm::vec3 p = support_at(f, a, 0.26f + fr * (0.84f * r - 0.26f),
                                       0.1f + (0.45f + 1.85f * (0.5f + 0.5f * std::cos(2.13f * fi))) * e);
        P.spark_streak(batch.add, p, glm::vec3(-0.18f * std::sin(a), 1.0f, 0.18f * std::cos(a)), 0.014f, 0.036f * fade,
                       fi, glm::vec4(kBlessGold, 0.9f * fade));
    }
    for (int i = 0; i < 16; ++i) {
        const float fi = float(i);
        const glm::vec3 p = support_at(f, fi * kSupportPi / 8.0f - 0.85f * e + 11.0f,
                                       0.34f + (0.35f + 0.65f * (0.5f + 0.5f * std::sin(1.9f * fi))) * 0.78f * r,
                                       0.26f + (0.55f + 1.65f * (0.5f + 0.5f * std::sin(2.7f * fi))) * e);
        support_eye_quad(P, batch.add, f, p, 0.056f + 0.024f * (0.5f + 0.5f * std::sin(2.1f * fi + 5.0f * time)), 11.0f,
                         2.3f * fi, glm::vec4(kBlessGold, 0.92f * fade));
    }
}

}  // namespace

SupportCastLook support_cast_look(std::string_view name, const glm::vec3& tint) {
    SupportCastLook look;
    if (name == "Bless") {
        look.light = kBlessLight;
        look.decoration = SD::None;
        return look;
    }
    bool found = false;
    for (const SupportRow& row : kSupportRows) {
        if (row.name != name) continue;
        look = {row.light, row.bed, row.main, row.accent, row.size, row.style, row.decoration, row.sacred_layer,
                row.flames};
        found = true;
        break;
    }
    if (!found) {
        const glm::vec3 t(support_tint_channel(tint.r), support_tint_channel(tint.g), support_tint_channel(tint.b));
        const glm::vec3 n = t / std::max({t.r, t.g, t.b, 0.1f});
        look.light = 1.46f * n;
        look.bed = 0.38f * n;
        look.main = 1.64f * n;
        look.accent = glm::min(1.96f * n + 0.18f, glm::vec3(2.25f));
    }
    if (name.size() >= 6 && name.substr(0, 6) == "Summon" && name != "SummonParty") look.decoration = SD::None;
    return look;
}

glm::vec3 vfx_skill_support_cast(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                                 const glm::vec3& centre, const glm::vec3& eye, float time, float progress, float fade,
                                 std::string_view name, const glm::vec3& tint, float radius) {
    const SupportCastLook look = support_cast_look(name, tint);
    if (!(fade > kSkillFxMinEnvelope)) return look.light;
    const SkillPrimitives& P = skill_primitives();
    OxHeightSampler heights{map};
    const SupportFrame f{map, heights, centre, eye, eye_facing_axes(eye, centre, glm::vec3(1.0f, 0.0f, 0.0f)).a};
    const float p = skill_clamp(progress, 0.0f, 1.0f);
    if (name == "Bless") {
        support_cast_bless(P, batch, f, time, p, fade);
        return look.light;
    }
    const float e = 1.0f - (1.0f - p) * (1.0f - p) * (1.0f - p);
    const float pulse = std::pow(std::max(std::sin(kSupportPi * p), 0.0f), 0.55f) * fade;
    const float big = radius < 4.0f ? look.size : std::max(look.size, 2.58f);  // NaN takes the raise
    const float r = 0.34f + (big - 0.34f) * e;
    const float style = look.style;
    const SupportIndexSines& sines = support_sines();

    // 1. Contrast bed.
    P.contrast_bed(batch.veil, map, centre, 1.14f * r, style, 0.95f * time,
                   glm::vec4(look.bed, 0.78f * fade * (1.0f - 0.26f * p)));

    const glm::vec4 ring3_colour(0.9f * look.accent, 0.84f * fade * (1.0f - 0.34f * p));
    if (look.sacred_seal_layer == 0) {
        // 2. Standard seal: two squares, spokes, three rings and an inner ring.
        const float phi = 0.55f * time + 0.62f * e;
        const glm::vec4 square_colour(1.08f * look.main, 0.76f * std::max(pulse, 0.25f * fade));
        for (int k = 0; k < 2 && skill_ribbon_fits(batch.veil, 9); ++k) {
            for (int j = 0; j < 4 && skill_ribbon_fits(batch.veil, 9); ++j) {
                const float a0 = phi + float(k) * kSupportPi / 4.0f + float(j) * kSupportPi / 2.0f;
                const float a1 = a0 + kSupportPi / 2.0f;
                const glm::vec2 c0(centre.x + 0.84f * r * std::cos(a0), centre.z + 0.84f * r * std::sin(a0));
                const glm::vec2 c1(centre.x + 0.84f * r * std::cos(a1), centre.z + 0.84f * r * std::sin(a1));
                std::array<glm::vec3, 9> pts;
                for (int q = 0; q < 9; ++q) {
                    const glm::vec2 g = c0 + (c1 - c0) * (float(q) / 8.0f);
                    pts[q] = support_ground(f, g.x, g.y, 0.044f);
                }
                P.ribbon(batch.veil, pts, eye, 0.026f, style, 0.78f * float(4 * k + j), square_colour);
            }
        }
        for (int i = 0; i < 8 && skill_ribbon_fits(batch.add, 7); ++i) {
            const float a = phi + float(i) * kSupportPi / 4.0f;
            std::array<glm::vec3, 7> pts;
            support_points(f, pts,
                           [&](size_t k) { return SupportPolar{a, 0.22f + (0.96f * r - 0.22f) * float(k) / 6.0f, 0.048f}; });
            P.ribbon(batch.add, pts, eye, 0.028f, style, 0.91f * float(i), glm::vec4(0.86f * look.accent, 0.72f * fade));
        }
        support_ring_ribbon(P, batch.veil, f, r, 1.35f * time, 0.056f, 0.068f, style, glm::vec4(look.main, 0.98f * fade));
        support_ring_ribbon(P, batch.add, f, r, -1.65f * time, 0.062f, 0.032f, style, glm::vec4(look.accent, 0.82f * fade));
        const float g = 1.0f - std::min(1.0f, 1.25f * p);
        const float r3 = 0.2f + (0.66f * big - 0.2f) * (1.0f - g * g * g);
        support_ring_ribbon(P, batch.veil, f, r3, 1.1f - 1.15f * time, 0.066f, 0.044f, style, ring3_colour);
        P.terrain_ribbon_ring(batch.veil, map, centre, 0.085f, 0.46f + 0.08f * std::sin(4.2f * time), eye, 0.038f,
                              1.85f * time, style, 2.1f, ring3_colour);
    } else {
        // 3. Sacred seal with its light streams.
        const bool iron = look.sacred_seal_layer == 4;
        const float theta = 0.65f * e - 0.42f * time;
        P.terrain_sacred_seal(batch.add, map, centre, 0.98f * r, theta, look.sacred_seal_layer, time,
                              iron ? glm::vec4(0.64f, 1.24f, 2.25f, 0.92f * fade)
                                   : glm::vec4(1.86f, 0.14f, 0.022f, 0.96f * fade));
        P.seal_light_streams(batch.add, map, centre, 0.98f * r, 1.35f * (0.45f + 0.55f * pulse), theta,
                             look.sacred_seal_layer, time,
                             iron ? glm::vec4(0.68f, 1.32f, 2.3f, 0.72f * fade)
                                  : glm::vec4(2.05f, 0.24f, 0.032f, 0.78f * fade));
    }

    // 4. Wall.
    if (look.flame_count > 0) {
        P.fire_crown(batch.veil, map, centre, r, std::clamp(0.48f + 0.44f * pulse, 0.32f, 0.92f), 0.95f * time, 1.4f,
                     glm::vec4(look.main, 0.88f * fade));
        P.fire_ground_ring(fire, map, centre, r, time, fade * (1.0f - 0.22f * p), look.flame_count);
    } else if (look.sacred_seal_layer != 4) {
        P.aura_curtain(batch.veil, map, centre, r, std::clamp(0.46f + 0.48f * pulse, 0.3f, 0.94f), 0.72f * time, style,
                       1.7f, glm::vec4(look.main, 0.78f * fade * (1.0f - 0.26f * p) * (1.0f - 0.25f * p)));
    }

    // 5. Tornado.
    P.wind_tornado(batch.veil, map, centre, 0.46f, 0.76f + 0.16f * e, 0.1f, 0.78f + 1.42f * e, 1.45f * time + 1.6f * e,
                   style, 0.85f, glm::vec4(look.main, 0.64f * fade * (1.0f - 0.28f * p)));

    // 6. Five strands, each with a head glint at its highest point.
    // (An add layer that cannot take the head glint cannot take the strand either.)
    for (int s = 0; s < 5 && (skill_ribbon_fits(batch.veil, 25) || skill_layer_open(batch.add)); ++s) {
        const float fs = float(s);
        const float base = kSupportTau * fs / 5.0f + 2.15f * e + 1.15f * time;
        std::array<glm::vec3, 25> pts;
        support_points(f, pts, [&](size_t j) {
            const float t = float(j) / 24.0f;
            const float h = std::max(0.05f, 0.34f + 1.92f * e - 1.38f * t);
            const float m = std::min(1.0f, h / 2.3f);
            return SupportPolar{base - 2.1f * t, (1.0f - 0.42f * m) * 0.64f * r + 0.16f * m, h};
        });
        P.ribbon(batch.veil, pts, eye, 0.048f, style, 1.25f * fs, glm::vec4(look.main, 0.98f * fade));
        P.ribbon(batch.add, pts, eye, 0.02f, style, 1.25f * fs + 0.4f, glm::vec4(look.accent, 0.86f * fade));
        support_eye_quad(P, batch.add, f, pts[0], 0.058f, 11.0f, 1.9f * fs + 0.5f, glm::vec4(look.accent, 0.92f * fade));
    }

    // 7. Motes.
    for (int k = 0; k < 12 && skill_layer_open(batch.add); ++k) {
        const float fk = float(k);
        const float u = skill_clamp(0.06f * fk + 0.92f * p, 0.0f, 1.0f);
        const float env = skill_clamp(u / 0.15f, 0.0f, 1.0f) * skill_clamp(4.0f * (1.0f - u), 0.0f, 1.0f) * fade;
        if (env <= 0.01f) continue;
        const glm::vec3 at = support_at(f, fk * kSupportPi / 6.0f + 1.05f * e + 0.62f * time,
                                        0.54f + (r - 0.54f) * (0.45f + 0.45f * (0.5f + 0.5f * sines.sin_2_1[k])),
                                        0.2f + 1.78f * u);
        support_eye_quad(P, batch.add, f, at, 0.086f, 12.0f, 3.0f * fk + 1.25f, glm::vec4(1.16f * look.main, 0.94f * env));
    }

    // 8. Decoration.
    support_decoration(P, batch, f, look, name, r, e, time, fade, pulse);

    // 9. Sparks.
    for (int i = 0; i < 38 && skill_layer_open(batch.add); ++i) {
        const float fi = float(i);
        const float fr = skill_fract(0.618034f * fi);
        const float a = 2.39996f * fi + 1.35f * e + 0.85f * time;
        const float ca = std::cos(a), sa = std::sin(a);  // for the place and the direction alike
        const glm::vec3 at = support_at_cs(f, ca, sa, 0.24f + ((0.45f + 0.58f * fr) * r - 0.24f) * e,
                                           0.08f + (0.35f + 1.65f * (0.5f + 0.5f * sines.cos_2_37[i])) * e);
        const glm::vec3 dir = normalize_or_zero(0.52f * glm::vec3(ca, 0.0f, sa) + 0.28f * glm::vec3(-sa, 0.0f, ca) +
                                                glm::vec3(0.0f, 0.92f, 0.0f));
        P.spark_streak(batch.add, at, dir, 0.022f, (0.088f + 0.046f * fr) * fade, fi,
                       glm::vec4(1.06f * look.accent, 0.95f * fade));
    }

    // 10. Glints.
    for (int i = 0; i < 14 && skill_layer_open(batch.add); ++i) {
        const float fi = float(i);
        const glm::vec3 at =
            support_at(f, kSupportTau * fi / 14.0f + 0.95f * e - 0.55f * time,
                       0.36f + (0.55f + 0.45f * (0.5f + 0.5f * sines.sin_1_7[i])) * (0.88f * r - 0.36f) * e,
                       0.26f + (0.42f + 1.32f * (0.5f + 0.5f * sines.sin_2_9[i])) * e);
        support_eye_quad(P, batch.add, f, at, 0.072f + 0.028f * (0.5f + 0.5f * std::sin(2.3f * fi + 6.0f * time)), 11.0f,
                         2.1f * fi + 0.4f, glm::vec4(look.accent, 0.92f * fade));
    }
    return look.light;
}

}  // namespace zo

#include "zo_vfx/skills/classes/summoner.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kSmnPi = 3.14159265358979f;
constexpr float kSmnTau = 6.28318530717959f;
constexpr glm::vec3 kSmnUp{0.0f, 1.0f, 0.0f};

// Curse particles stop here so the upload's own limits keep a little headroom for other passes.
constexpr size_t kCurseAlphaStop = 4094;
constexpr size_t kCurseAdditiveStop = 8190;
constexpr float kCurseAlphaKind = 55.0f;
constexpr float kCurseAdditiveKind = 56.0f;

float smn_ground(const OxMap& map, float x, float z) { return ox_map_height_at(map, x, z); }

float smn_unit(float x) { return skill_clamp(x, 0.0f, 1.0f); }

// min(1, max(0, rise p)) x min(1, max(0, fall (1 - p))): the summons' own envelopes.
float smn_envelope(float p, float rise, float fall) { return smn_unit(rise * p) * smn_unit(fall * (1.0f - p)); }

// |c - trunc(c)| with c = 24634.635 cos(x); the curses' second hash.
float smn_cos_hash(float x) {
    const float c = std::cos(x) * 24634.635f;
    const float r = std::fabs(c - std::trunc(c));
    return std::isfinite(r) ? r : 0.0f;
}

// A hostile seed must not turn every strike into NaN geometry.
float smn_seed(float seed) { return std::isfinite(seed) ? seed : 0.0f; }

struct SmnBasis {
    glm::vec3 a{1.0f, 0.0f, 0.0f};
    glm::vec3 b{0.0f, 1.0f, 0.0f};
};

// Quad axes facing the camera from `at`; `view_fallback` replaces a view vector that cannot be normalised.
SmnBasis smn_camera_basis(const glm::vec3& eye, const glm::vec3& at, const glm::vec3& view_fallback) {
    const glm::vec3 v = normalize_or(eye - at, view_fallback);
    SmnBasis out;
    out.a = normalize_or(glm::vec3(v.z, 0.0f, -v.x), glm::vec3(1.0f, 0.0f, 0.0f));
    out.b = normalize_or(glm::cross(v, out.a), kSmnUp);
    return out;
}

// The two fins of a crossed spark streak, written as quads with the streak primitive's own axes.
void smn_crossed_streak(const SkillPrimitives& P, VfxLayer& layer, const glm::vec3& centre, const glm::vec3& direction,
                        float half_width, float half_length, float phase, const glm::vec4& colour) {
    const glm::vec3 d = normalize_or(direction, kSmnUp);
    const glm::vec3 reference = std::abs(d.y) < 0.92f ? kSmnUp : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 a = normalize_or(glm::cross(d, reference), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 b = normalize_or(glm::cross(d, a), glm::vec3(0.0f, 0.0f, 1.0f));
    P.quad(layer, centre, a, d, half_width, half_length, 3, 15.0f, phase, colour);
    P.quad(layer, centre, b, d, half_width, half_length, 3, 15.0f, phase + 1.57f, colour);
}

// ---- GhostPhantom orbit ----

struct GhostOrbit {
    const OxMap& map;
    glm::vec3 centre;
    float radius;
    float time;  // the bob runs on the present clock even for past positions
};

float ghost_orbit_radius(const GhostOrbit& o, float v) { return (0.94f - 0.68f * std::pow(v, 1.22f)) * o.radius; }

glm::vec3 ghost_orbit_point(const GhostOrbit& o, int w, float t, float v) {
    const float fw = static_cast<float>(w);
    const float rho = ghost_orbit_radius(o, v);
    const float phi = 2.25f * t + fw * kSmnPi / 4.0f + v * (1.4f * v + 4.2f);
    const float x = o.centre.x + rho * std::cos(phi);
    const float z = o.centre.z + rho * std::sin(phi);
    const float bob = 0.86f + 0.14f * std::sin(1.5f * fw + 1.8f * o.time);
    return {x, smn_ground(o.map, x, z) + bob + 0.12f * std::sin(2.0f * phi + 0.9f * fw), z};
}

// ---- Curse tables ----

struct CurseGround {
    glm::vec4 bed;  // alpha as a factor of the envelope
    glm::vec3 seal;
    float seal_alpha;
    float stream_height;
};

const CurseGround& curse_ground(uint16_t kind) {
    static const CurseGround kTable[4] = {
        {{0.055f, 0.015f, 0.1f, 0.8f}, {1.68f, 0.54f, 2.32f}, 0.92f, 1.42f},
        {{0.015f, 0.004f, 0.032f, 0.92f}, {1.06f, 0.2f, 1.88f}, 0.9f, 1.48f},
        {{0.085f, 0.004f, 0.016f, 0.9f}, {2.22f, 0.08f, 0.24f}, 0.94f, 1.68f},
        {{0.048f, 0.006f, 0.11f, 0.9f}, {1.48f, 0.26f, 2.42f}, 0.94f, 1.68f},
    };
    return kTable[kind - kCurseSleep];
}

struct CurseThornLook {
    float turn;
    float curl;
    float whip_phase;
    float seed_a, seed_b;
    float lean;
    float star_phase;
    glm::vec3 small_seal;
    glm::vec3 colour_a, colour_b;
    glm::vec3 additive;
    float additive_alpha;
    glm::vec3 spark;
};

const CurseThornLook kCurseWeaknessLook{-1.0f, 0.22f, 1.3f, 2.3f, 5.1f, -0.16f, 1.0f,
                                        {2.16f, 0.1f, 0.26f}, {2.22f, 0.06f, 0.18f}, {1.56f, 0.03f, 0.1f},
                                        {2.32f, 0.08f, 0.22f}, 0.16f, {2.36f, 0.12f, 0.26f}};
const CurseThornLook kCurseInnovationLook{1.0f, -0.16f, 5.7f, 7.7f, 1.9f, 0.16f, 6.0f,
                                          {1.54f, 0.3f, 2.46f}, {1.48f, 0.22f, 2.44f}, {0.92f, 0.12f, 1.98f},
                                          {1.64f, 0.32f, 2.52f}, 0.16f, {1.72f, 0.38f, 2.52f}};

struct CurseLists {
    std::vector<VfxInstance>& alpha;
    std::vector<VfxInstance>& additive;
};

bool curse_alpha_full(const CurseLists& l) { return l.alpha.size() >= kCurseAlphaStop; }

// One particle and, when the additive list has room, its glowing twin.
void curse_pair(CurseLists& l, const glm::vec3& centre, float size, const glm::vec4& colour, float c,
                const glm::vec3& drift, bool twin, float twin_size, const glm::vec4& twin_colour,
                const glm::vec3& twin_drift) {
    l.alpha.push_back({glm::vec4(centre, size), colour, glm::vec4(kCurseAlphaKind + c, drift)});
    if (twin && l.additive.size() < kCurseAdditiveStop)
        l.additive.push_back({glm::vec4(centre, twin_size), twin_colour, glm::vec4(kCurseAdditiveKind + c, twin_drift)});
}

float curse_fraction(float r) { return skill_clamp(0.86f * r + 0.07f, 0.06f, 0.94f); }

void curse_sleep(const SkillPrimitives& P, VfxBatch& batch, CurseLists& l, const OxMap& map, const glm::vec3& T,
                 float g, float R, const SmnBasis& U, float t, float p, float e) {
    for (int i = 0; i < 14; ++i) {
        if (curse_alpha_full(l)) break;
        const float fi = static_cast<float>(i);
        const float r = sin_hash01(12.9898f * fi + 1.7f), r2 = smn_cos_hash(23.17f * fi + 4.1f);
        const float phi = fi * kSmnTau / 14.0f + 0.52f * t;
        const float d = (0.58f * r + 0.28f) * R;
        const float x = T.x + d * std::cos(phi), z = T.z + d * std::sin(phi);
        const glm::vec3 base(x, smn_ground(map, x, z) + 0.08f, z);
        const float s = 0.34f * r2 + 0.56f;
        const glm::vec3 D = normalize_or_zero({-0.16f * std::sin(phi), 1.0f, 0.16f * std::cos(phi)});
        const float v = 0.22f + 0.08f * r;
        curse_pair(l, base + 0.68f * s * D, s, {1.56f, 0.52f, 2.38f, 0.52f * e}, curse_fraction(r), v * D, true,
                   0.92f * s, {1.78f, 0.68f, 2.48f, 0.22f * e}, 0.85f * v * D);
    }
    for (int k = 0; k < 16; ++k) {
        const float fk = static_cast<float>(k);
        const float psi = 2.39996f * fk + 0.95f * t;
        const float d = (0.72f * skill_fract(0.618f * fk) + 0.18f) * R;
        const glm::vec3 pos(T.x + d * std::cos(psi), g + 0.28f + 1.95f * skill_fract(0.13f * fk + 1.15f * p),
                            T.z + d * std::sin(psi));
        const float hs = k % 3 == 0 ? 0.064f : 0.044f;
        P.quad(batch.add, pos, U.a, U.b, hs, hs, 3, 11.0f, 1.7f * fk + 4.0f * t, {1.92f, 0.9f, 2.5f, 0.92f * e});
    }
}

void curse_blind(const SkillPrimitives& P, VfxBatch& batch, CurseLists& l, const OxMap& map, const glm::vec3& T,
                 float R, const SmnBasis& U, float t, float p, float e) {
    for (int i = 0; i < 18; ++i) {
        if (curse_alpha_full(l)) break;
        const float fi = static_cast<float>(i);
        const float r = sin_hash01(12.9898f * fi + 3.1f), r2 = smn_cos_hash(27.13f * fi + 7.9f);
        const float phi = fi * kSmnTau / 18.0f - 0.65f * t;
        const float d = (0.68f * r + 0.2f) * R;
        const float x = T.x + d * std::cos(phi), z = T.z + d * std::sin(phi);
        const glm::vec3 base(x, smn_ground(map, x, z) + 0.06f, z);
        const float s = 0.42f * r2 + 0.72f;
        const glm::vec3 D = normalize_or_zero({-0.22f * std::cos(phi), 1.0f, -0.22f * std::sin(phi)});
        const float v = 0.26f + 0.1f * r;
        const bool even = i % 2 == 0;
        const glm::vec4 colour = even ? glm::vec4(0.62f, 0.1f, 1.48f, 0.92f * e) : glm::vec4(0.28f, 0.04f, 0.82f, 0.92f * e);
        curse_pair(l, base + 0.64f * s * D, s, colour, curse_fraction(r), v * D, even, 0.9f * s,
                   {0.96f, 0.2f, 1.92f, 0.2f * e}, 0.84f * v * D);
    }
    for (int k = 0; k < 8; ++k) {
        const float fk = static_cast<float>(k);
        const float psi = fk * kSmnPi / 4.0f - 0.95f * t;
        const float d = (0.34f * skill_fract(0.618f * fk) + 0.48f) * R;
        const float x = T.x + d * std::cos(psi), z = T.z + d * std::sin(psi);
        const glm::vec3 pos(x, smn_ground(map, x, z) + 0.25f + 1.45f * skill_fract(0.13f * fk + p), z);
        P.quad(batch.add, pos, U.a, U.b, 0.12f, 0.12f, 3, 12.0f, 3.1f * fk + 4.0f, {1.36f, 0.26f, 2.28f, 0.88f * e});
    }
}

void curse_thorns(const SkillPrimitives& P, VfxBatch& batch, CurseLists& l, const OxMap& map, const glm::vec3& T,
                  float R, const SmnBasis& U, const glm::vec3& eye, float t, float e, const CurseThornLook& k_look) {
    const CurseThornLook& L = k_look;
    const float sg = L.turn;
    P.terrain_sacred_seal(batch.add, map, T, 0.62f * R, 1.45f * t, 22, 1.2f * t, glm::vec4(L.small_seal, 0.66f * e));
    for (int k = 0; k < 8; ++k) {
        const float fk = static_cast<float>(k);
        const float r = sin_hash01(12.9898f * fk + L.seed_a), r2 = smn_cos_hash(29.13f * fk + L.seed_b);
        const float reach = (0.62f * r + 0.26f) * R;
        const float rise = 0.65f * r2 + 1.15f;
        std::array<glm::vec3, 9> pts;
        for (int m = 0; m < 9; ++m) {
            const float fm = static_cast<float>(m) / 8.0f;
            const float a = fk * kSmnPi / 4.0f + 0.52f * sg * t + sg * 1.95f * fm;
            const float dist = reach * (1.0f - L.curl * fm);
            const float x = T.x + dist * std::cos(a), z = T.z + dist * std::sin(a);
            pts[size_t(m)] = glm::vec3(x, smn_ground(map, x, z) + 0.06f + rise * fm, z);
        }
        const glm::vec3 c = k % 2 == 0 ? L.colour_a : L.colour_b;
        const float width = 0.24f + 0.08f * r2;
        const float phase = 2.41f * fk + L.whip_phase + 0.5f;
        if (0.76f * e > kSkillFxMinEnvelope) P.comet_trail(batch.veil, pts, eye, width, 30.0f, phase, glm::vec4(c, 0.76f * e));
        if (0.2f * e > kSkillFxMinEnvelope)
            P.comet_trail(batch.add, pts, eye, 0.88f * width, 30.0f, phase, glm::vec4(1.06f * c, 0.2f * e));
    }
    for (int k = 0; k < 12; ++k) {
        if (curse_alpha_full(l)) break;
        const float fk = static_cast<float>(k);
        const float r = sin_hash01(12.9898f * fk + L.seed_a), r2 = smn_cos_hash(29.13f * fk + L.seed_b);
        const float th = 2.39996f * fk + 0.42f * sg * t;
        const float d = (0.72f * std::sqrt(r) + 0.2f) * R;
        const float x = T.x + d * std::cos(th), z = T.z + d * std::sin(th);
        const glm::vec3 base(x, smn_ground(map, x, z) + 0.05f, z);
        const glm::vec3 D = normalize_or_zero({L.lean * std::cos(th) - 0.14f * sg * std::sin(th), 1.0f,
                                               0.14f * sg * std::cos(th) + L.lean * std::sin(th)});
        const float s = 0.24f * r2 + 0.42f;
        const float v = 0.12f * r + 0.3f;
        const glm::vec3 c = k % 2 == 0 ? L.colour_a : L.colour_b;
        curse_pair(l, base + 0.54f * s * D, s, glm::vec4(c, 0.62f * e), curse_fraction(r), v * D, true, 0.9f * s,
                   glm::vec4(L.additive, L.additive_alpha * e), 0.86f * v * D);
    }
    for (int k = 0; k < 28; ++k) {
        const float fk = static_cast<float>(k);
        const float u = skill_fract(0.083f * fk + 0.58f * t);
        const float w = smn_unit(u / 0.16f) * smn_unit((1.0f - u) / 0.24f) * e;
        if (!(w > 0.01f)) continue;
        const float a = 2.39996f * fk + 0.85f * sg * t;
        const float d = (0.76f * skill_fract(0.618f * fk) + 0.18f) * R;
        const float x = T.x + d * std::cos(a), z = T.z + d * std::sin(a);
        const glm::vec3 pos(x, smn_ground(map, x, z) + 0.18f + 1.75f * u, z);
        const bool big = k < 14;
        const float hs = big ? 0.135f : 0.052f;
        P.quad(batch.add, pos, U.a, U.b, hs, hs, 3, big ? 12.0f : 11.0f, 3.1f * fk + L.star_phase,
               glm::vec4(L.spark, 0.94f * w));
    }
}

}  // namespace

uint32_t chain_lightning_branch_count(float branch_hash) { return branch_hash > 0.45f ? 3u : 2u; }

void vfx_skill_tarrow(VfxBatch& batch, const OxMap& map, const glm::vec3& centre, float radius, const glm::vec3& eye,
                      float time, float progress) {
    const float p = progress, t = time;
    const float e = smn_envelope(p, 9.5f, 2.5f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const float R = skill_clamp(radius, 2.2f, 3.4f);
    const glm::vec3 T = centre;
    P.contrast_bed(batch.veil, map, T, 1.06f * R, 1.0f, 0.45f * t, {0.045f, 0.003f, 0.014f, 0.92f * e});
    P.terrain_sacred_seal(batch.add, map, T, 0.96f * R, -1.45f * t, 6, t, {2.18f, 0.05f, 0.28f, 0.94f * e});
    P.seal_light_streams(batch.add, map, T, 0.96f * R, 1.65f, -1.45f * t, 6, t, {2.12f, 0.08f, 0.34f, 0.84f * e});
    P.cursed_thorn(batch.veil, batch.add, map, T, 0.82f * R, p, 2.4f * t, e);
    for (int k = 0; k < 7; ++k) {
        const float fk = static_cast<float>(k);
        const float r = sin_hash01(17.31f * fk + 1.9f);
        const float reach = (0.56f * r + 0.22f) * R;
        const float rise = 0.55f * std::fabs(std::cos(2.1f * fk)) + 1.25f;
        const float beta = fk * kSmnTau / 7.0f - 0.78f * t;
        std::array<glm::vec3, 9> pts;
        for (int m = 0; m < 9; ++m) {
            const float fm = static_cast<float>(m);
            const float a = beta - 0.2625f * fm;
            const float dist = reach * (1.0f - 0.0225f * fm);
            const float x = T.x + dist * std::cos(a), z = T.z + dist * std::sin(a);
            pts[size_t(m)] = glm::vec3(x, smn_ground(map, x, z) + 0.08f + rise * fm / 8.0f, z);
        }
        const glm::vec3 c = k % 2 == 0 ? glm::vec3(2.16f, 0.08f, 0.28f) : glm::vec3(1.48f, 0.04f, 0.18f);
        const float width = 0.24f + 0.07f * r;
        const float phase = 3.17f * fk + 4.7f;
        if (0.78f * e > kSkillFxMinEnvelope) P.comet_trail(batch.veil, pts, eye, width, 30.0f, phase, glm::vec4(c, 0.78f * e));
        if (0.2f * e > kSkillFxMinEnvelope)
            P.comet_trail(batch.add, pts, eye, 0.88f * width, 30.0f, phase, glm::vec4(1.06f * c, 0.2f * e));
    }
    // The embers face the camera from the summon's chest; a degenerate view leaves the first axis on x.
    const glm::vec3 chest(T.x, smn_ground(map, T.x, T.z) + 1.1f, T.z);
    const SmnBasis U = smn_camera_basis(eye, chest, glm::vec3(0.0f));
    for (int k = 0; k < 8; ++k) {
        const float fk = static_cast<float>(k);
        const float u = skill_fract(0.125f * fk + 0.95f * p);
        const float w = smn_unit(u / 0.16f) * smn_unit((1.0f - u) / 0.24f) * e;
        if (!(w > 0.01f)) continue;
        const float g = fk * kSmnPi / 4.0f - 1.2f * t;
        const float d = (0.44f * skill_fract(0.618f * fk) + 0.36f) * R;
        const float x = T.x + d * std::cos(g), z = T.z + d * std::sin(g);
        const glm::vec3 pos(x, smn_ground(map, x, z) + 0.25f + 1.65f * u, z);
        P.quad(batch.add, pos, U.a, U.b, 0.13f, 0.13f, 3, 12.0f, 3.0f * fk + 2.0f, {2.24f, 0.1f, 0.38f, 0.88f * w});
    }
}

void vfx_skill_orrindel(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                        const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                        const glm::vec3& eye, float time, float progress) {
    const float p = progress, t = time;
    const float e = smn_envelope(p, 9.0f, 2.5f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3 dir = normalize_or(glm::vec3(target_ground.x - origin_ground.x, 0.0f, target_ground.z - origin_ground.z),
                                       glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)));
    const float lx = origin_ground.x + 0.72f * dir.x, lz = origin_ground.z + 0.72f * dir.z;
    const float hl = smn_ground(map, lx, lz);
    const glm::vec3 L(lx, hl, lz);
    if (p < 0.6f) {
        const float q = p / 0.6f;
        const float s = (1.0f - q * q) * e;
        P.contrast_bed(batch.veil, map, L, 1.48f, 1.0f, 0.5f * t, {0.07f, 0.01f, 0.004f, 0.76f * s});
        P.terrain_sacred_seal(batch.add, map, L, 1.42f, 1.85f * t, 19, t, {2.32f, 0.42f, 0.025f, 0.94f * s});
    }
    if (p < 0.68f) {
        const float f = std::min(1.0f, p / 0.54f);
        const float a = (1.0f - smn_unit((p - 0.54f) / 0.14f)) * e;
        const float px = lx + f * (target_ground.x - lx), pz = lz + f * (target_ground.z - lz);
        const float hp = smn_ground(map, px, pz);
        const glm::vec3 beast(px, hp + 0.78f + 0.78f * std::sin(kSmnPi * f), pz);
        const glm::vec3 D = normalize_or_zero({dir.x, 0.55f * (0.5f - f), dir.z});
        P.fire_breath(fire, beast + 0.18f * D, beast - 2.15f * D, hp, eye, t, a, 7.3f, 1.18f);
        P.fire_breath(fire, {px, hp + 0.2f, pz}, {lx, hl + 0.16f, lz}, hp, eye, t + 0.35f, 0.72f * a, 3.7f, 0.78f);
    }
    if (p >= 0.4428f)
        P.magma_eruption(batch.veil, batch.add, fire, map, target_ground.x, target_ground.z, yaw, 3.35f, 0.85f, 28, t,
                         smn_unit((p - 0.4428f) / 0.5572f), e);
}

GhostPhantomOutput vfx_skill_ghost_phantom(VfxBatch& batch, const OxMap& map, const glm::vec3& centre, float radius,
                                           const glm::vec3& eye, float time, float progress) {
    GhostPhantomOutput out;
    out.wraiths.reserve(8);
    out.glows.reserve(16);
    const float p = progress, t = time;
    const float e = smn_envelope(p, 8.5f, 2.4f);
    if (!(e > kSkillFxMinEnvelope)) return out;
    const SkillPrimitives& P = skill_primitives();
    const float R = skill_clamp(radius, 3.8f, 5.0f);
    const GhostOrbit orbit{map, centre, R, t};
    P.contrast_bed(batch.veil, map, centre, 1.02f * R, 26.0f, 0.4f * t, {0.012f, 0.006f, 0.036f, 0.82f * e});
    const float v_now = std::min(1.0f, p);
    for (int w = 0; w < 8; ++w) {
        const float fw = static_cast<float>(w);
        GhostPhantomWraith wr;
        wr.head = ghost_orbit_point(orbit, w, t, v_now);
        wr.trail[0] = wr.head;
        for (int n = 1; n < 10; ++n) {
            const float u = 0.28f * static_cast<float>(n) / 9.0f;
            wr.trail[n] = ghost_orbit_point(orbit, w, t - 1.35f * u, smn_unit(p - 0.38f * u)) - glm::vec3(0.0f, 0.05f * u, 0.0f);
        }
        const glm::vec3 before = ghost_orbit_point(orbit, w, t - 0.0405f, smn_unit(p - 0.0114f)) - glm::vec3(0.0f, 0.0015f, 0.0f);
        wr.heading = normalize_or(wr.head - before, glm::vec3(0.0f, 0.0f, 1.0f));
        wr.scale = 0.98f + 0.14f * std::fabs(std::sin(1.9f * fw));
        wr.phase = 1.13f + 2.317f * fw;
        wr.strength = e;
        out.wraiths.push_back(wr);
        out.glows.push_back({ghost_orbit_point(orbit, w, t - 0.162f, smn_unit(p - 0.0456f)) + glm::vec3(0.0f, 0.094f, 0.0f),
                             0.96f * e});
        out.glows.push_back({ghost_orbit_point(orbit, w, t - 0.405f, smn_unit(p - 0.114f)) + glm::vec3(0.0f, 0.045f, 0.0f),
                             0.88f * e});
        P.contrast_bed(batch.veil, map, wr.head, 0.82f * wr.scale, 26.0f, wr.phase, {0.004f, 0.004f, 0.009f, 0.5f * e});
    }
    const float spread = 0.22f * R + 0.85f * ghost_orbit_radius(orbit, v_now);
    for (int k = 0; k < 16; ++k) {
        const float fk = static_cast<float>(k);
        const float u = skill_fract(0.19f * fk + 0.38f * t);
        const float w = smn_unit(u / 0.18f) * smn_unit((1.0f - u) / 0.24f) * e;
        if (!(w > 0.02f)) continue;
        const float g = fk * kSmnPi / 8.0f + 1.15f * t;
        const float d = (0.52f * skill_fract(0.618f * fk) + 0.52f) * spread;
        const float x = centre.x + d * std::cos(g), z = centre.z + d * std::sin(g);
        const glm::vec3 M(x, smn_ground(map, x, z) + 0.2f + 1.35f * u, z);
        const SmnBasis U = smn_camera_basis(eye, M, glm::vec3(0.0f, 0.0f, 1.0f));
        const float hs = k % 3 == 0 ? 0.052f : 0.034f;
        const glm::vec4 colour = k % 2 == 0 ? glm::vec4(1.24f, 0.46f, 2.34f, 0.84f * w) : glm::vec4(0.68f, 0.92f, 2.18f, 0.76f * w);
        P.quad(batch.add, M, U.a, U.b, hs, hs, 3, 11.0f, 2.7f * fk + 3.0f * t, colour);
    }
    return out;
}

void vfx_skill_drain_life(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                          const glm::vec3& target_ground, const glm::vec3& eye, float time, float progress) {
    const float p = progress, tm = time;
    const float e = smn_envelope(p, 9.0f, 2.6f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const float ho = smn_ground(map, origin_ground.x, origin_ground.z);
    const float ht = smn_ground(map, target_ground.x, target_ground.z);
    const glm::vec3& Tg = target_ground;
    P.contrast_bed(batch.veil, map, Tg, 1.28f, 6.0f, 0.5f * tm, {0.08f, 0.004f, 0.02f, 0.78f * e});
    P.terrain_sacred_seal(batch.add, map, Tg, 1.22f, -1.65f * tm, 6, tm, {2.05f, 0.08f, 0.32f, 0.88f * e});
    P.seal_light_extrusion(batch.add, map, Tg, 1.18f, 0.42f, -1.65f * tm, 6, tm, {1.92f, 0.06f, 0.28f, 0.64f * e});
    const glm::vec3 A(Tg.x, ht + 0.98f, Tg.z);
    const glm::vec3 B(origin_ground.x, ho + 1.18f, origin_ground.z);
    const glm::vec3 dir = (B - A) / std::max(glm::length(B - A), 0.25f);
    const glm::vec3 S = normalize_or({dir.z, 0.0f, -dir.x}, glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 N = normalize_or(glm::cross(dir, S), kSmnUp);
    std::array<glm::vec3, 36> beam;
    std::array<float, 36> bow;  // sin(pi t): exactly 0 at both ends, so the path meets A and B
    for (int i = 0; i < 36; ++i) {
        const float t = static_cast<float>(i) / 35.0f;
        bow[size_t(i)] = (i == 0 || i == 35) ? 0.0f : std::sin(kSmnPi * t);
        const float sway = 0.09f * std::sin(2.7f * kSmnPi * t - 6.4f * tm) * bow[size_t(i)];
        const float lift = (0.34f + 0.07f * std::cos(3.6f * kSmnPi * t - 5.2f * tm)) * bow[size_t(i)];
        beam[size_t(i)] = A * (1.0f - t) + B * t + sway * S + glm::vec3(0.0f, lift, 0.0f);
    }
    P.ribbon(batch.veil, beam, eye, 0.078f, 6.0f, 4.2f * tm, {0.14f, 0.004f, 0.025f, 0.86f * e});
    P.ribbon(batch.add, beam, eye, 0.042f, 6.0f, 4.2f * tm, {2.28f, 0.08f, 0.28f, 0.94f * e});
    static constexpr float kStrandRadius[3] = {0.22f, 0.19f, 0.16f};
    static constexpr glm::vec4 kStrandVeil[3] = {{0.14f, 0.003f, 0.022f, 0.72f}, {0.08f, 0.008f, 0.14f, 0.68f},
                                                 {0.12f, 0.004f, 0.06f, 0.66f}};
    static constexpr glm::vec4 kStrandAdd[3] = {{2.22f, 0.07f, 0.24f, 0.9f}, {1.68f, 0.16f, 2.04f, 0.84f},
                                                {2.12f, 0.12f, 0.68f, 0.82f}};
    std::array<glm::vec3, 36> strand;
    for (int j = 0; j < 3; ++j) {
        const float offset = kSmnTau * static_cast<float>(j) / 3.0f;
        for (int i = 0; i < 36; ++i) {
            const float t = static_cast<float>(i) / 35.0f;
            const float psi = 3.7f * kSmnPi * t - 8.2f * tm + offset;
            strand[size_t(i)] = beam[size_t(i)] + kStrandRadius[j] * bow[size_t(i)] * (std::cos(psi) * S + std::sin(psi) * N);
        }
        const float phase = offset + 4.6f * tm;
        const glm::vec4 veil(glm::vec3(kStrandVeil[j]), kStrandVeil[j].a * e);
        const glm::vec4 add(glm::vec3(kStrandAdd[j]), kStrandAdd[j].a * e);
        P.ribbon(batch.veil, strand, eye, 0.044f, 6.0f, phase, veil);
        P.ribbon(batch.add, strand, eye, 0.022f, 6.0f, phase, add);
    }
    for (int k = 0; k < 14; ++k) {
        const float fk = static_cast<float>(k);
        const float u = skill_fract(fk / 14.0f + 1.45f * p);
        const float w = smn_unit(u / 0.12f) * smn_unit((1.0f - u) / 0.14f) * e;
        if (!(w > 0.01f)) continue;
        const float psi = 3.7f * kSmnPi * u - 8.2f * tm + 2.1f * fk;
        const float arc = std::sin(kSmnPi * u);
        const float rho = (0.16f * std::fabs(std::sin(1.37f * fk)) + 0.08f) * arc;
        const glm::vec3 M = A * (1.0f - u) + B * u + glm::vec3(0.0f, 0.34f * arc, 0.0f) +
                            rho * (std::cos(psi) * S + std::sin(psi) * N);
        const SmnBasis U = smn_camera_basis(eye, M, glm::vec3(0.0f, 0.0f, 1.0f));
        const bool big = k % 3 == 0;
        const float hs = big ? 0.095f : 0.058f;
        const glm::vec4 colour = big ? glm::vec4(2.38f, 0.14f, 0.36f, 0.96f * w) : glm::vec4(1.92f, 0.22f, 1.65f, 0.88f * w);
        P.quad(batch.add, M, U.a, U.b, hs, hs, 3, 11.0f, 1.9f * fk + 4.0f * tm, colour);
    }
}

void vfx_skill_electric_surge(VfxBatch& batch, const OxMap& map, const glm::vec3& centre, float radius,
                              const glm::vec3& eye, float time, float progress, float seed) {
    const float p = progress, t = time, s = smn_seed(seed);
    const float w = smn_unit(10.0f * p) * smn_unit(2.5f * (1.0f - p));
    if (!(w > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const float R = skill_clamp(radius, 2.6f, 3.6f);
    const float X = centre.x, Z = centre.z;
    const float hA = smn_ground(map, X, Z);
    const glm::vec3 C(X, hA, Z);
    const float n = std::floor(0.5f * s + 9.0f * t);
    const auto H = [](float x) { return sin_hash_floor(x); };

    P.dome(batch.veil, batch.add, C, 0.96f * R, 0.66f * R, 5.0f, 0.37f * s, {0.14f, 0.58f, 1.88f, 0.78f * w},
           {0.72f, 0.38f, 2.25f, 0.76f * w});
    P.contrast_bed(batch.veil, map, C, R, 6.0f, 0.4f * t + s, {0.008f, 0.014f, 0.048f, 0.72f * w});
    P.terrain_sacred_seal(batch.add, map, C, 0.88f * R, 0.95f * t + 0.4f * s, 22, t, {0.16f, 0.7f, 2.18f, 0.58f * w});
    P.seal_light_streams(batch.add, map, C, 0.88f * R, 1.68f, 0.95f * t + 0.4f * s, 22, t, {0.2f, 0.76f, 2.24f, 0.78f * w});

    const glm::vec3 S(X + 0.62f * (H(7.1f * n + s) - 0.5f), hA + 0.94f * 0.66f * R, Z + 0.62f * (H(11.3f * n + s) - 0.5f));
    const glm::vec3 T(X + 0.3f * (H(17.9f * n + s) - 0.5f), hA + 0.06f, Z + 0.3f * (H(23.1f * n + s) - 0.5f));
    P.lightning_tendrils(batch.add, eye, S, T, 16, 0.26f, 0.058f, 0.0f, t, 3.1f * n + s, {0.44f, 1.32f, 2.48f, 0.88f * w});
    P.lightning_tendrils(batch.add, eye, S, T, 12, 0.34f, 0.028f, 2.0f, t, 4.7f * n + 1.4f * s,
                         {1.32f, 0.38f, 2.44f, 0.72f * w});
    for (int k = 0; k < 2; ++k) {
        const float K = 19.3f * n + s + 29.7f * static_cast<float>(k);
        const float lambda = 0.36f + 0.24f * H(K + 1.3f);
        const glm::vec3 B = (1.0f - lambda) * S + lambda * T;
        const float phi = kSmnTau * H(K + 3.7f);
        const float rho = 0.72f + 0.88f * H(K + 6.1f);
        const float ex = T.x + rho * std::cos(phi), ez = T.z + rho * std::sin(phi);
        const glm::vec4 colour = k == 0 ? glm::vec4(0.42f, 1.28f, 2.46f, 0.74f * w) : glm::vec4(1.28f, 0.38f, 2.38f, 0.68f * w);
        P.lightning_tendrils(batch.add, eye, B, {ex, smn_ground(map, ex, ez) + 0.06f, ez}, 8, 0.18f, 0.022f,
                             k == 0 ? 0.0f : 2.0f, t, 0.53f * K, colour);
    }
    for (int i = 0; i < 4; ++i) {
        const float fi = static_cast<float>(i);
        const float period = 0.24f + 0.14f * H(13.3f * fi + 1.7f * s);
        const float F = ((0.13f * fi + 0.41f) * s + t + 0.531f * fi) / period;
        const float u = skill_fract(F);
        const float x = (u - 0.2f) / 0.16f;
        const float g = std::exp(-x * x);
        if (!(g >= 0.24f)) continue;
        const float K = 73.1f * fi + 41.7f * std::floor(F) + 17.9f * s;
        const float phi = kSmnTau * H(K + 1.7f);
        const float rho = (0.34f + 0.54f * std::sqrt(H(K + 4.1f))) * R;
        const float gx = X + rho * std::cos(phi), gz = Z + rho * std::sin(phi);
        const glm::vec3 Qg(gx, smn_ground(map, gx, gz) + 0.05f, gz);
        const float psi = kSmnTau * H(K + 7.3f);
        const float q = 0.18f + 0.34f * H(K + 9.7f);
        const glm::vec3 Qs(X + 0.94f * R * q * std::cos(psi), hA + 0.66f * R * std::sqrt(std::max(1.0f - q * q, 0.1f)),
                           Z + 0.94f * R * q * std::sin(psi));
        const bool blue = H(K + 13.1f) > 0.35f;
        const glm::vec4 colour = blue ? glm::vec4(0.42f, 1.3f, 2.46f, 0.84f * w * g) : glm::vec4(1.3f, 0.38f, 2.4f, 0.8f * w * g);
        P.lightning_tendrils(batch.add, eye, Qs, Qg, 12, 0.22f, 0.034f * (0.75f + 0.35f * g), blue ? 0.0f : 2.0f, t,
                             0.47f * K, colour);
        for (int j = 0; j < 4; ++j) {
            const float fj = static_cast<float>(j);
            const float th = kSmnTau * H(17.3f * fj + K);
            const float up = 0.55f + 0.65f * H(9.1f * fj + K);
            const glm::vec3 D = normalize_or_zero({std::cos(th), up, std::sin(th)});
            smn_crossed_streak(P, batch.add, Qg + (0.14f + 0.55f * u) * D, D, 0.015f, 0.18f, fj + K,
                               {0.74f, 1.72f, 2.76f, 0.88f * w * g});
        }
    }
    for (int k = 0; k < 3; ++k) {
        const float K = 17.3f * n + 2.9f * s + 31.1f * static_cast<float>(k);
        const float phi = kSmnTau * H(K + 1.9f);
        const float rho = (0.45f + 0.44f * H(K + 4.7f)) * R;
        const float gx = X + rho * std::cos(phi), gz = Z + rho * std::sin(phi);
        const glm::vec4 colour = k == 0 ? glm::vec4(0.52f, 1.48f, 2.7f, 0.76f * w) : glm::vec4(1.38f, 0.44f, 2.58f, 0.7f * w);
        P.lightning_tendrils(batch.add, eye, T + glm::vec3(0.0f, 0.06f, 0.0f), {gx, smn_ground(map, gx, gz) + 0.08f, gz},
                             9, 0.18f, 0.024f, k == 0 ? 0.0f : 2.0f, t, 0.59f * K, colour);
    }
    for (int j = 0; j < 16; ++j) {
        const float b = 19.7f * static_cast<float>(j) + 3.1f * s;
        const float u = skill_fract(H(b + 3.7f) + 1.9f * p);
        const float v = smn_unit(4.0f * (1.0f - u)) * smn_unit(u / 0.15f) * w;
        if (!(v > 0.02f)) continue;
        const float alpha = kSmnTau * H(b + 1.1f);
        const float rho = 0.72f * R * u + 0.2f;
        const float x = X + rho * std::cos(alpha), z = Z + rho * std::sin(alpha);
        const glm::vec3 pos(x, smn_ground(map, x, z) + 0.14f + 1.45f * u * (1.0f - 0.55f * u), z);
        const glm::vec3 D = normalize_or_zero({0.72f * std::cos(alpha), 0.7f - 0.55f * u, 0.72f * std::sin(alpha)});
        const glm::vec4 colour = j % 2 == 0 ? glm::vec4(0.74f, 1.72f, 2.78f, 0.9f * v) : glm::vec4(1.58f, 0.54f, 2.66f, 0.84f * v);
        P.spark_streak(batch.add, pos, D, 0.015f, 0.19f, b, colour);
    }
}

void vfx_skill_lightning_shock(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground, float radius,
                               const glm::vec3& eye, float time, float progress, float seed) {
    const float p = progress, t = time, s = smn_seed(seed);
    const float w = smn_unit(9.5f * p) * smn_unit(2.5f * (1.0f - p));
    if (!(w > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const auto H = [](float x) { return sin_hash_floor(x); };
    const float R = skill_clamp(radius, 4.0f, 5.2f);
    const float Rc = (0.42f + 0.58f * std::pow(p, 0.45f)) * R;
    const float X = origin_ground.x, Z = origin_ground.z;
    const float hO = smn_ground(map, X, Z);
    const glm::vec3 C(X, hO, Z);

    P.dome(batch.veil, batch.add, C, 0.96f * Rc, 0.58f * Rc, 6.0f, 0.41f * s, {1.68f, 0.12f, 0.56f, 0.78f * w},
           {1.56f, 0.28f, 2.32f, 0.76f * w});
    P.contrast_bed(batch.veil, map, C, 1.04f * Rc, 6.0f, 0.45f * t + s, {0.065f, 0.004f, 0.028f, 0.8f * w});
    P.terrain_sacred_seal(batch.add, map, C, 0.94f * Rc, 0.3f * s - 1.15f * t, 22, t, {1.68f, 0.1f, 0.48f, 0.82f * w});
    P.seal_light_streams(batch.add, map, C, 0.94f * Rc, 1.8f, 0.3f * s - 1.15f * t, 22, t, {1.76f, 0.14f, 0.56f, 0.84f * w});

    const float n = std::floor(8.5f * t + 0.4f * s);
    const float phi0 = kSmnTau * H(3.7f * s);
    for (int i = 0; i < 6; ++i) {
        const float fi = static_cast<float>(i);
        const float period = 0.2f + 0.12f * H(13.7f * fi + 1.9f * s);
        const float F = ((0.37f + 0.11f * fi) * s + t + 0.317f * fi) / period;
        const float u = skill_fract(F);
        const float x1 = (u - 0.22f) / 0.2f, x2 = (u - 0.64f) / 0.18f;
        const float g = std::min(1.0f, std::exp(-x1 * x1) + 0.62f * std::exp(-x2 * x2));
        if (!(g >= 0.2f)) continue;
        const float K = 61.9f * fi + 47.3f * std::floor(F) + 21.7f * s;
        const float a = phi0 + fi * kSmnPi / 3.0f + 0.95f * (H(K + 2.3f) - 0.5f);
        const float r1 = 0.24f + 0.28f * H(K + 4.1f);
        const float d = (0.56f + 0.4f * H(K + 6.7f)) * Rc;
        const float b = a + 0.38f * (H(K + 8.9f) - 0.5f);
        const glm::vec3 S(X + r1 * std::cos(a), hO + 0.92f + 0.42f * H(K + 11.1f), Z + r1 * std::sin(a));
        const float tx = X + d * std::cos(b), tz = Z + d * std::sin(b);
        const glm::vec3 T(tx, smn_ground(map, tx, tz) + 0.08f, tz);
        const glm::vec3 N = normalize_or_zero({-(T.z - S.z), 0.0f, T.x - S.x});
        const glm::vec3 M = 0.56f * S + 0.44f * T + glm::vec3(0.0f, 0.48f + 0.46f * H(K + 13.7f), 0.0f) +
                            0.65f * (H(K + 15.3f) - 0.5f) * N;
        const bool hot = H(K + 17.9f) > 0.38f;
        const float wg = w * g;
        const glm::vec4 bolt = hot ? glm::vec4(2.38f, 0.16f, 0.58f, 0.94f * wg) : glm::vec4(1.64f, 0.26f, 2.48f, 0.9f * wg);
        const glm::vec4 branch = hot ? glm::vec4(1.68f, 0.28f, 2.46f, 0.78f * wg) : glm::vec4(2.32f, 0.22f, 0.72f, 0.8f * wg);
        const float W = (0.044f + 0.022f * H(K + 19.7f)) * (0.76f + 0.34f * g);
        P.lightning_tendrils(batch.add, eye, S, M, 9, 0.22f, W, 2.0f, t, 0.41f * K, bolt);
        P.lightning_tendrils(batch.add, eye, M, T, 10, 0.24f, 0.86f * W, 2.0f, t, 0.57f * K + 1.9f, bolt);
        const float a2 = a + (i % 2 == 0 ? 0.32f : -0.32f) + 0.28f * (H(K + 23.1f) - 0.5f);
        const float d2 = (0.78f + 0.24f * H(K + 25.3f)) * d;
        const float gx = X + d2 * std::cos(a2), gz = Z + d2 * std::sin(a2);
        P.lightning_tendrils(batch.add, eye, M, {gx, smn_ground(map, gx, gz) + 0.06f, gz}, 8, 0.18f, 0.46f * W, 2.0f, t,
                             0.73f * K + 3.1f, branch);
        for (int j = 0; j < 4; ++j) {
            const float fj = static_cast<float>(j);
            const float th = kSmnTau * H(13.7f * fj + K + n);
            const float up = 0.52f + 0.65f * H(7.9f * fj + K);
            const glm::vec3 D = normalize_or_zero({std::cos(th), up, std::sin(th)});
            smn_crossed_streak(P, batch.add, T + (0.12f + 0.48f * u) * D, D, 0.015f, 0.18f, fj + K, bolt);
        }
    }
    for (int i = 0; i < 22; ++i) {
        const float fi = static_cast<float>(i);
        const float th = kSmnTau * H(23.1f * fi + 1.7f * s) - (1.1f + 0.8f * H(5.3f * fi)) * t;
        const float rho = (0.2f + 0.74f * skill_fract(H(11.9f * fi + s) + 0.65f * p)) * Rc;
        const float lift = 1.75f * skill_fract(0.754f * fi + 1.15f * p);
        const float x = X + rho * std::cos(th), z = Z + rho * std::sin(th);
        const glm::vec3 M(x, smn_ground(map, x, z) + 0.22f + lift, z);
        const bool even = i % 2 == 0;
        if (i < 8) {
            const SmnBasis U = smn_camera_basis(eye, M, glm::vec3(0.0f, 0.0f, 1.0f));
            const glm::vec4 colour = even ? glm::vec4(2.28f, 0.2f, 0.68f, 0.86f * w) : glm::vec4(1.64f, 0.3f, 2.46f, 0.82f * w);
            P.quad(batch.add, M, U.a, U.b, 0.125f, 0.125f, 3, 12.0f, 2.9f * fi + 3.5f * t + s, colour);
        } else {
            const glm::vec4 colour = even ? glm::vec4(2.32f, 0.22f, 0.72f, 0.84f * w) : glm::vec4(1.66f, 0.32f, 2.48f, 0.8f * w);
            P.spark_streak(batch.add, M, normalize_or_zero({0.28f * std::cos(th), 0.94f, 0.28f * std::sin(th)}), 0.014f,
                           0.16f, 2.3f * fi + s, colour);
        }
    }
}

void vfx_skill_chain_lightning(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                               const glm::vec3& target_ground, std::span<const glm::vec3> further_targets,
                               const std::optional<glm::vec3>& start, const glm::vec3& eye, float time,
                               float progress, float seed) {
    const float p = progress, t = time, s = smn_seed(seed);
    const float w = smn_unit(12.0f * p) * smn_unit(2.8f * (1.0f - p));
    if (!(w > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const auto H = [](float x) { return sin_hash_floor(x); };
    std::array<glm::vec3, 4> chain;
    size_t count = 0;
    chain[count++] = start ? *start
                           : glm::vec3(origin_ground.x, smn_ground(map, origin_ground.x, origin_ground.z) + 1.22f,
                                       origin_ground.z);
    chain[count++] = glm::vec3(target_ground.x, smn_ground(map, target_ground.x, target_ground.z) + 0.96f, target_ground.z);
    const size_t further = further_targets.data() ? std::min<size_t>(further_targets.size(), 2) : 0;
    for (size_t k = 0; k < further; ++k) {
        const glm::vec3& L = further_targets[k];
        chain[count++] = glm::vec3(L.x, smn_ground(map, L.x, L.z) + 0.96f, L.z);
    }
    for (size_t hop = 0; hop + 1 < count; ++hop) {
        const float fi = static_cast<float>(hop);
        if (p < 0.14f * fi) continue;
        const glm::vec3 A = chain[hop], B = chain[hop + 1];
        const float E = 13.7f * fi + 1.73f * s;
        const float F = std::floor(0.37f * E + 11.0f * t);
        P.lightning_tendrils(batch.add, eye, A, B, 18, 0.28f + 0.1f * H(7.1f * F + E), 0.082f, 0.0f, t, 3.7f * F + E,
                             {0.52f, 1.48f, 2.68f, 0.98f * w});
        P.lightning_tendrils(batch.add, eye, A, B, 14, 0.42f + 0.12f * H(11.3f * F + E), 0.048f, 2.0f, t,
                             5.1f * F + 1.3f * E + 1.3f, {1.48f, 0.42f, 2.58f, 0.88f * w});
        const glm::vec3 D = normalize_or(B - A, glm::vec3(0.0f, 0.0f, 1.0f));
        const glm::vec3 S = normalize_or({D.z, 0.0f, -D.x}, glm::vec3(1.0f, 0.0f, 0.0f));
        const uint32_t branches = chain_lightning_branch_count(H(5.9f * F + E));
        for (uint32_t j = 0; j < branches; ++j) {
            const float R = 31.7f * static_cast<float>(j) + 19.3f * F + E;
            const glm::vec3 Q = A + (0.22f + 0.58f * H(R + 1.1f)) * (B - A);
            const glm::vec3 end = Q + 1.05f * (2.0f * H(R + 2.7f) - 1.0f) * S + (0.25f + 0.72f * H(R + 4.3f)) * D +
                                  0.72f * (2.0f * H(R + 6.9f) - 1.0f) * kSmnUp;
            const bool odd = j % 2 == 1;
            P.lightning_tendrils(batch.add, eye, Q, end, 7, 0.2f, 0.026f + 0.014f * H(R + 8.3f), odd ? 2.0f : 0.0f, t,
                                 0.71f * R, odd ? glm::vec4(1.54f, 0.48f, 2.58f, 0.78f * w) : glm::vec4(0.64f, 1.56f, 2.68f, 0.84f * w));
        }
        for (int j = 0; j < 3; ++j) {
            const float R = 17.3f * static_cast<float>(j) + 23.7f * F + E;
            const float a = kSmnTau * H(R + 1.1f);
            const float a2 = a + 1.1f + 1.6f * H(R + 2.9f);
            const float r1 = 0.22f + 0.2f * H(R + 4.3f), r2 = 0.22f + 0.22f * H(R + 5.7f);
            const glm::vec3 from = B + glm::vec3(r1 * std::cos(a), 0.72f * (H(R + 7.1f) - 0.5f), r1 * std::sin(a));
            const glm::vec3 to = B + glm::vec3(r2 * std::cos(a2), 0.72f * (H(R + 8.9f) - 0.5f), r2 * std::sin(a2));
            const bool odd = j % 2 == 1;
            P.lightning_tendrils(batch.add, eye, from, to, 6, 0.14f, 0.022f, odd ? 2.0f : 0.0f, t, 0.61f * R,
                                 odd ? glm::vec4(1.56f, 0.5f, 2.64f, 0.84f * w) : glm::vec4(0.72f, 1.66f, 2.75f, 0.9f * w));
        }
        const float ga = kSmnTau * H(13.1f * F + E);
        const float hB = smn_ground(map, B.x, B.z);
        P.lightning_tendrils(batch.add, eye, B - glm::vec3(0.0f, 0.15f, 0.0f),
                             {B.x + 0.48f * std::cos(ga), hB + 0.04f, B.z + 0.48f * std::sin(ga)}, 6, 0.15f, 0.024f,
                             0.0f, t, 9.3f * F + E, {0.64f, 1.6f, 2.72f, 0.82f * w});
        P.contrast_bed(batch.veil, map, {B.x, hB + 0.05f, B.z}, 0.78f, 6.0f, E, {0.01f, 0.018f, 0.064f, 0.56f * w});
        for (int j = 0; j < 10; ++j) {
            const float U = 19.1f * static_cast<float>(j) + 11.7f * F + E;
            const float th = kSmnTau * H(U + 1.3f);
            const float rise = 1.15f * (H(U + 3.7f) - 0.35f);
            const glm::vec3 V = normalize_or_zero({std::cos(th), rise, std::sin(th)});
            const float d = 0.14f + 0.56f * skill_fract(H(U + 5.9f) + 2.8f * p);
            const glm::vec4 colour = j % 2 == 0 ? glm::vec4(0.82f, 1.78f, 2.78f, 0.94f * w) : glm::vec4(1.64f, 0.58f, 2.64f, 0.88f * w);
            smn_crossed_streak(P, batch.add, B + d * V, V, 0.016f, 0.18f + 0.12f * H(U + 8.1f), U, colour);
        }
    }
}

void vfx_skill_curse_ritual(VfxBatch& batch, std::vector<VfxInstance>& alpha, std::vector<VfxInstance>& additive,
                            uint16_t kind, const OxMap& map, const glm::vec3& centre, float radius,
                            const glm::vec3& eye, float time, float progress, float elapsed, float duration) {
    if (kind < kCurseSleep || kind > kCurseInnovation) return;
    const float t = time, p = progress;
    const bool thorns = kind == kCurseWeakness || kind == kCurseInnovation;
    const float e = thorns ? smn_unit(elapsed / 0.24f) * smn_unit((duration - elapsed) / 0.45f) *
                                 (0.93f + 0.07f * std::sin(3.1f * t))
                           : smn_envelope(p, 8.5f, 2.5f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const float R = skill_clamp(radius, 1.45f, 3.8f);
    const glm::vec3& T = centre;
    const float g = smn_ground(map, T.x, T.z);
    const CurseGround& look = curse_ground(kind);
    P.contrast_bed(batch.veil, map, T, 1.06f * R, 6.0f, 0.45f * t, glm::vec4(glm::vec3(look.bed), look.bed.a * e));
    P.terrain_sacred_seal(batch.add, map, T, R, -1.15f * t, 6, t, glm::vec4(look.seal, look.seal_alpha * e));
    P.seal_light_streams(batch.add, map, T, R, look.stream_height, -1.15f * t, 6, t,
                         glm::vec4(look.seal, 0.84f * look.seal_alpha * e));
    const SmnBasis U = smn_camera_basis(eye, {T.x, g + 1.55f, T.z}, glm::vec3(0.0f, 0.0f, 1.0f));
    CurseLists lists{alpha, additive};
    switch (kind) {
    case kCurseSleep: curse_sleep(P, batch, lists, map, T, g, R, U, t, p, e); break;
    case kCurseBlind: curse_blind(P, batch, lists, map, T, R, U, t, p, e); break;
    case kCurseWeakness: curse_thorns(P, batch, lists, map, T, R, U, eye, t, e, kCurseWeaknessLook); break;
    default: curse_thorns(P, batch, lists, map, T, R, U, eye, t, e, kCurseInnovationLook); break;
    }
}

}  // namespace zo

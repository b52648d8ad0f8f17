#include "zo_vfx/skills/global/bastion_shots.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kTowerTau = 6.28318530717959f;
constexpr float kTowerPi = 3.14159265358979f;
constexpr glm::vec3 kTowerUp{0.0f, 1.0f, 0.0f};

// Rank 0 counts as 1, anything above 4 as 4.
float tower_rank(uint8_t rank) { return rank == 0 ? 1.0f : static_cast<float>(std::min<uint8_t>(rank, 4)); }

float tower_step(float m, float n) { return kTowerTau * m / n; }

struct ShotInputs {
    const SkillPrimitives& P;
    VfxBatch& b;
    const OxMap& map;
    glm::vec3 S, T, G, eye;
    float p, t, F, r, k;
    uint8_t spec;
};

void shot_sentinel(const ShotInputs& in) {
    const auto& [P, b, map, S, T, G, eye, p, t, F, r, k, spec] = in;
    const float head = std::min(1.0f, 1.35f * p);
    const float tail = std::max(0.0f, head - 0.42f);
    const glm::vec3 d = normalize_or(T - S, {0.0f, 0.0f, 1.0f});
    const glm::vec3 w = normalize_or({d.z, 0.0f, -d.x}, {1.0f, 0.0f, 0.0f});
    const glm::vec3 lift = normalize_or(glm::cross(d, w), kTowerUp);
    const bool flank = r == 4.0f && spec == 1;
    const bool harpoon = r == 4.0f && spec == 2;
    const int n = r <= 2.0f ? 2 : flank ? 4 : 3;
    std::array<glm::vec3, 14> bolt;
    for (int i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        for (size_t j = 0; j < bolt.size(); ++j) {
            const float wj = tail + (head - tail) * static_cast<float>(j) / 13.0f;
            const float rho = std::max(0.1f, 1.0f - 1.4f * std::abs(wj - head)) * (0.2f + 0.04f * r);
            const float alpha = 14.0f * wj + tower_step(fi, static_cast<float>(n)) + 6.0f * t;
            const float arc = 0.25f * (1.0f - (2.0f * wj - 1.0f) * (2.0f * wj - 1.0f));
            bolt[j] = S + wj * (T - S) + rho * std::cos(alpha) * w + (arc + rho * std::sin(alpha)) * lift;
        }
        const float style = harpoon ? 7.0f : 3.0f;
        const glm::vec4 colour = harpoon ? glm::vec4(1.55f, 1.05f, 0.38f, 0.96f * F)
                                 : i % 2 == 0 ? glm::vec4(1.25f, 1.48f, 0.58f, 0.94f * F)
                                              : glm::vec4(0.45f, 1.35f, 1.15f, 0.88f * F);
        P.ribbon(b.add, bolt, eye, (0.088f + 0.014f * r) * k, style, fi + 4.0f * t, colour);
    }
    if (flank) {
        std::array<glm::vec3, 10> side;
        for (int f = 0; f < 2; ++f) {
            const float sigma = f == 0 ? -1.0f : 1.0f;
            for (size_t j = 0; j < side.size(); ++j) {
                const float wj = tail + (head - tail) * static_cast<float>(j) / 9.0f;
                const float bump = std::sin(kTowerPi * wj);
                side[j] = S + wj * (T - S) + sigma * 0.65f * bump * w + 0.22f * bump * lift;
            }
            P.ribbon(b.add, side, eye, 0.085f, 3.0f, 5.0f * t + sigma, {0.85f, 1.62f, 0.58f, 0.86f * F});
        }
    } else if (harpoon) {
        const std::array<glm::vec3, 3> line{S, 0.5f * (S + T) + 0.12f * lift, T};
        P.ribbon(b.add, line, eye, 0.155f, 7.0f, 6.0f * t, {1.82f, 0.88f, 0.28f, 0.96f * F});
    }
    if (r >= 2.0f && head < 0.98f)
        P.spark_streak(b.add, S + head * (T - S) + 0.22f * (1.0f - (2.0f * head - 1.0f) * (2.0f * head - 1.0f)) * lift, d,
                       0.036f, 0.28f * k, 4.0f * t, {1.55f, 1.48f, 0.68f, F});
    if (!(p >= 0.4f)) return;
    const float q = skill_clamp((p - 0.4f) / 0.6f, 0.0f, 1.0f), e = 1.0f - q;
    P.terrain_sacred_seal(b.add, map, G, (0.95f + 1.15f * q) * k, 2.4f * q, r == 4.0f ? 11 : 16, 2.0f * q,
                          {1.35f, 1.22f, 0.42f, 0.9f * e});
    P.terrain_ribbon_ring(b.add, map, G, 0.12f, (0.45f + 1.85f * q) * k, eye, 0.075f * e, 3.0f * q, 3.0f, t,
                          {1.35f, 1.28f, 0.55f, 0.92f * e});
    const float sparks = r + 4.0f;
    for (int m = 0; m < static_cast<int>(sparks); ++m) {
        const float fm = static_cast<float>(m);
        const float beta = tower_step(fm, sparks) + 2.0f * t;
        const glm::vec3 dir = normalize_or_zero({std::cos(beta), 0.72f, std::sin(beta)});
        P.spark_streak(b.add, G + 0.95f * q * dir + glm::vec3(0.0f, 0.35f, 0.0f), dir, 0.028f, 0.24f * e * k, fm + t,
                       {1.45f, 1.32f, 0.52f, e});
    }
}

void shot_frost(const ShotInputs& in) {
    const auto& [P, b, map, S, T, G, eye, p, t, F, r, k, spec] = in;
    const glm::vec3 d = normalize_or(T - S, {0.0f, 0.0f, 1.0f});
    const glm::vec3 w = normalize_or({d.z, 0.0f, -d.x}, {1.0f, 0.0f, 0.0f});
    std::array<glm::vec3, 12> strand;
    const int strands = r >= 2.0f ? 2 : 1;
    for (int i = 0; i < strands; ++i) {
        for (size_t j = 0; j < strand.size(); ++j) {
            const float v = static_cast<float>(j) / 11.0f;
            float wave = 0.22f * (1.0f - v) * std::sin(3.0f * kTowerPi * v - 8.0f * t);
            if (i == 1) wave = -wave;
            strand[j] = S + v * (T - S) + wave * w + glm::vec3(0.0f, 0.28f * (1.0f - v), 0.0f);
        }
        P.ribbon(b.add, strand, eye, (0.11f + 0.02f * r) * k, 1.0f, static_cast<float>(i) + 3.0f * t,
                 i == 0 ? glm::vec4(0.48f, 1.24f, 1.85f, 0.88f * F) : glm::vec4(0.78f, 1.48f, 1.95f, 0.8f * F));
    }
    const float g = std::min(1.0f, 1.45f * p);
    P.terrain_sacred_seal(b.add, map, G, (2.35f + 0.75f * g) * k, -1.6f * p, 12, 2.0f * p,
                          {0.52f, 1.18f, 1.78f, 0.92f * F});
    const glm::vec4 ring{0.65f, 1.28f, 1.85f, 0.88f * F};
    const float ring_r = (0.55f + 2.65f * g) * k;
    P.terrain_ribbon_ring(b.add, map, G, 0.1f, ring_r, eye, 0.095f, 2.8f * p, 1.0f, t, ring);
    if (r == 4.0f && spec == 1)
        P.terrain_ribbon_ring(b.add, map, G, 0.1f, 1.35f * ring_r, eye, 0.095f, 2.8f * p + 1.0f, 1.0f, t, ring);
    const float c = std::min(1.0f, 2.2f * g) * F;
    const float m = std::max(c, 0.25f);
    if (r >= 3.0f)
        for (int i = 0; i < 3; ++i) {
            const float fi = static_cast<float>(i);
            const float gamma = 3.6f * t + tower_step(fi, 3.0f);
            P.faceted_crystal(b.veil, {G.x + 0.95f * std::cos(gamma), G.y + 0.75f + 0.16f * p, G.z + 0.95f * std::sin(gamma)},
                              rot_yxz(gamma, 0.25f, 2.6f * t), 0.11f * m, 0.28f * m, 1.0f, t + fi,
                              {0.68f, 1.42f, 1.95f, 0.92f * F});
        }
    if (r == 4.0f && spec == 2)
        for (int i = 0; i < 3; ++i) {
            const float fi = static_cast<float>(i);
            const float delta = S.x + tower_step(fi, 3.0f);
            const glm::vec3 end{G.x + 2.1f * std::cos(delta), G.y + 0.55f, G.z + 2.1f * std::sin(delta)};
            const std::array<glm::vec3, 3> spike{T, 0.5f * (T + end) + glm::vec3(0.0f, 0.35f, 0.0f), end};
            P.ribbon(b.add, spike, eye, 0.095f, 1.0f, 4.0f * t + fi, {0.72f, 1.52f, 1.98f, 0.88f * F});
        }
    if (!(c > 0.08f)) return;
    const int n = r == 4.0f && spec == 1 ? 5 : static_cast<int>(r) / 2 + 2;
    const float height = (spec == 1 ? 1.55f : 1.1f) * c * k;
    for (int i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        const float eps = S.x + tower_step(fi, static_cast<float>(n));
        const float rho = n == 5 && i == 0 ? 0.15f : 0.92f * k;
        P.ice_cluster(b.veil, {G.x + rho * std::cos(eps), G.y - 0.08f, G.z + rho * std::sin(eps)},
                      normalize_or_zero({0.25f * std::cos(eps), 1.0f, 0.25f * std::sin(eps)}), 0.26f * c, height, t + fi,
                      {0.6f, 1.24f, 1.85f, 0.92f * F});
    }
}

void shot_mortar(const ShotInputs& in) {
    const auto& [P, b, map, S, T, G, eye, p, t, F, r, k, spec] = in;
    const int arcs = r == 4.0f && spec == 1 ? 2 : 1;
    std::array<glm::vec3, 16> arc;
    for (int i = 0; i < arcs; ++i) {
        const float fi = static_cast<float>(i);
        const float a = p - 0.16f * fi;
        if (!(a > 0.01f)) continue;
        const float e = std::min(1.0f, a / 0.56f);
        const float s = std::max(0.0f, e - 0.58f);
        const glm::vec3 aim = i == 0 ? T : T + glm::vec3(0.85f, 0.0f, -0.65f);
        for (size_t j = 0; j < arc.size(); ++j) {
            const float v = s + (e - s) * static_cast<float>(j) / 15.0f;
            arc[j] = S + v * (aim - S) + glm::vec3(0.0f, 4.0f * v * (1.0f - v) * (3.15f + 0.75f * fi), 0.0f);
        }
        P.ribbon(b.add, arc, eye, (0.16f + 0.025f * r) * k, 7.0f, fi + 5.0f * t, {1.68f, 0.66f, 0.16f, 0.94f * F});
        if (r >= 3.0f)
            P.faceted_crystal(b.veil, arc.back(), rot_yxz(5.0f * t, 4.0f * t, 0.3f), 0.14f * k, 0.24f * k, 7.0f, t,
                              {1.75f, 0.56f, 0.12f, 0.96f * F});
    }
    if (!(p >= 0.48f)) return;
    const float q = skill_clamp((p - 0.48f) / 0.52f, 0.0f, 1.0f), e = 1.0f - q;
    const float R = (spec == 1 ? 3.3f : 2.7f) * k;
    P.scorched_crater(b.veil, b.add, map, G.x, G.z, R, 0.0f, 1.4f * q, {0.32f, 0.08f, 0.03f, 0.85f * e},
                      {1.68f, 0.62f, 0.14f, 0.96f * e});
    P.terrain_sacred_seal(b.add, map, G, 0.92f * R, 1.5f * q, spec == 2 ? 20 : 19, 2.0f * q,
                          {1.58f, 0.66f, 0.18f, 0.88f * e});
    P.fire_crown(b.add, map, G, (0.65f + 2.45f * q) * k, 1.15f * e * k, 3.0f * q, 2.2f * t,
                 {1.62f, 0.68f, 0.16f, 0.86f * e});
    if (r == 4.0f && spec == 2)
        P.terrain_ribbon_ring(b.add, map, G, 0.18f, (0.72f + 0.25f * q) * R, eye, 0.14f * e, 2.8f * t, 7.0f, t,
                              {1.82f, 0.42f, 0.1f, 0.92f * e});
    const float n = r + 2.0f;
    const float z = 0.18f * std::max(e, 0.25f) * k;
    for (int m = 0; m < static_cast<int>(n); ++m) {
        const float fm = static_cast<float>(m);
        const float phi = T.x + tower_step(fm, n);
        P.faceted_rock(b.veil,
                       {G.x + 1.75f * q * std::cos(phi), G.y + 0.35f + 6.2f * q * (1.0f - q), G.z + 1.75f * q * std::sin(phi)},
                       quat_xyzw(rot_yxz(5.0f * q + fm, 4.0f * q, 0.4f)), glm::vec3(z), 3.7f * fm, 0.92f * e, 1.0f,
                       {1.45f, 0.48f, 0.12f, e});
    }
}

void shot_pylon(const ShotInputs& in) {
    const auto& [P, b, map, S, T, G, eye, p, t, F, r, k, spec] = in;
    const glm::vec3 top = S + glm::vec3(0.0f, 0.85f, 0.0f);
    const bool storm = r == 4.0f && spec == 2;
    P.lightning_tendrils(b.add, eye, top, T, 20, storm ? 0.18f : 0.42f, storm ? 0.098f : 0.068f, 5.0f, 6.5f * t, S.x,
                         storm ? glm::vec4(1.45f, 1.78f, 2.0f, F) : glm::vec4(0.85f, 1.48f, 1.95f, 0.98f * F));
    for (int m = 1; m <= static_cast<int>(r) + 1; ++m) {
        const float fm = static_cast<float>(m);
        P.lightning_tendrils(b.add, eye, top, T, 20, 0.42f - 0.06f * fm, 0.068f - 0.008f * fm, 5.0f,
                             6.5f * t + 1.3f * fm, S.x + 7.1f * fm, {0.48f, 1.05f, 1.85f, 0.84f * F});
    }
    if (storm)
        P.lightning_tendrils(b.add, eye, {T.x, T.y + 5.2f, T.z}, G, 18, 0.28f, 0.088f, 5.0f, 7.5f * t, 3.3f * T.z,
                             {1.25f, 1.68f, 2.0f, 0.95f * F});
    const int n = r <= 2.0f ? static_cast<int>(r) : r == 4.0f && spec == 1 ? 4 : 3;
    for (int m = 0; m < n; ++m) {
        const float fm = static_cast<float>(m);
        const float theta = S.z + tower_step(fm, static_cast<float>(n));
        const glm::vec3 end{G.x + 2.2f * k * std::cos(theta), G.y + 0.75f, G.z + 2.2f * k * std::sin(theta)};
        P.lightning_tendrils(b.add, eye, T, end, 14, 0.28f, 0.044f, 5.0f, 5.2f * t + fm, T.x + 3.9f * fm,
                             {0.58f, 1.24f, 1.92f, 0.88f * F});
    }
    P.terrain_sacred_seal(b.add, map, G, (1.45f + 1.1f * p) * k, -3.2f * p, 22, 2.5f * p, {0.62f, 1.28f, 1.92f, 0.9f * F});
    P.terrain_ribbon_ring(b.add, map, G, 0.12f, (0.65f + 2.55f * p) * k, eye, 0.08f * F, 4.0f * p, 5.0f, t,
                          {0.72f, 1.38f, 1.95f, 0.92f * F});
}

void shot_golem(const ShotInputs& in) {
    const auto& [P, b, map, S, T, G, eye, p, t, F, r, k, spec] = in;
    const glm::vec3 foot{S.x, ox_map_height_at(map, S.x, S.z), S.z};
    const glm::vec3 c = G + normalize_or(G - S, {0.0f, 0.0f, 1.0f}) * 0.05f;
    const float reach = std::min(1.0f, 1.65f * p);
    const glm::vec3 lift{0.0f, 0.14f, 0.0f};
    P.lightning_tendrils(b.add, eye, foot + lift, foot + reach * (G - foot) + lift, 16, 0.34f, 0.085f * k, 3.0f, 2.5f * t,
                         2.1f * S.z, {1.52f, 0.96f, 0.28f, 0.92f * F});
    P.magma_extrusion(b.add, map, G.x, G.z, (1.85f + 0.95f * p) * k, 0.85f * F * k, 3.0f, 2.0f * p,
                      {1.48f, 0.88f, 0.26f, 0.74f * F});
    P.scorched_crater(b.veil, b.add, map, G.x, G.z, (2.25f + 0.7f * p) * k, 3.0f, 1.4f * p,
                      {0.24f, 0.16f, 0.08f, 0.82f * F}, {1.48f, 0.92f, 0.28f, 0.92f * F});
    const int rings = r <= 2.0f ? 2 : 3;
    for (int i = 0; i < rings; ++i) {
        const float fi = static_cast<float>(i);
        const float g = std::min(1.0f, std::max(0.0f, p - 0.14f * fi) / 0.86f);
        P.terrain_ribbon_ring(b.add, map, c, 0.11f, (0.55f + 2.85f * g) * k, eye, 0.11f * (1.0f - 0.7f * g),
                              2.5f * p + fi, 7.0f, t + fi, {1.54f, 1.02f, 0.34f, 0.94f * F * (1.0f - 0.4f * g)});
    }
    if (r >= 2.0f) {
        const float n = r + 2.0f;
        for (int m = 0; m < static_cast<int>(n); ++m) {
            const float fm = static_cast<float>(m);
            const float theta = S.x + tower_step(fm, n);
            const float rho = 0.45f + 1.55f * p;
            P.faceted_crystal(b.veil,
                              {G.x + rho * std::cos(theta), G.y + 0.18f + 5.0f * p * (1.0f - p), G.z + rho * std::sin(theta)},
                              rot_yxz(theta, 4.5f * p, 0.35f), 0.1f * F * k, 0.26f * F * k, 3.0f, t + fm,
                              {1.58f, 1.08f, 0.36f, 0.9f * F});
        }
    }
    if (r == 4.0f && spec == 2)
        P.aura_curtain(b.add, map, G, 1.15f, 2.1f * F, 0.0f, 7.0f, 1.8f * t, {1.62f, 1.18f, 0.38f, 0.65f * F});
}

struct TowerLook {
    uint32_t layer;
    glm::vec4 seal, ring;
    float style;
};

TowerLook tower_look(uint8_t type, float r, uint8_t spec) {
    switch (type) {
    case 1: return {r == 4.0f ? 11u : 3u, {0.82f, 1.28f, 0.56f, 0.72f + 0.06f * r}, {1.18f, 1.02f, 0.42f, 0.62f}, 3.0f};
    case 2: return {12u, {0.42f, 0.96f, 1.48f, 0.76f + 0.06f * r}, {0.58f, 1.15f, 1.62f, 0.66f}, 1.0f};
    case 3:
        return {spec == 2 ? 20u : 19u, {1.42f, 0.54f, 0.16f, 0.78f + 0.06f * r}, {1.48f, 0.72f, 0.22f, 0.68f}, 7.0f};
    case 4: return {r >= 3.0f ? 24u : 21u, {0.48f, 0.98f, 1.56f, 0.76f + 0.06f * r}, {0.72f, 1.12f, 1.68f, 0.66f}, 5.0f};
    default:
        return {spec == 2 ? 1u : 18u, {1.26f, 0.86f, 0.3f, 0.74f + 0.06f * r}, {1.36f, 0.94f, 0.34f, 0.64f}, 7.0f};
    }
}

}  // namespace

void vfx_bastion_tower_shot(VfxBatch& batch, const OxMap& map, uint8_t tower_type, uint8_t rank,
                            uint8_t specialisation, const glm::vec3& source, const glm::vec3& target, float progress,
                            float time, const glm::vec3& eye) {
    // Tested up front so a frame of many shots never cuts one off half-way.
    if (batch.add.vertices.size() > 128472 || batch.veil.vertices.size() > 129272) return;
    const float p = skill_clamp(progress, 0.0f, 1.0f);
    const float r = tower_rank(rank);
    const ShotInputs in{skill_primitives(), batch, map, source, target,
                        {target.x, ox_map_height_at(map, target.x, target.z), target.z}, eye, p, time,
                        skill_clamp((1.0f - p) / 0.28f, 0.0f, 1.0f), r, 0.85f + 0.14f * r, specialisation};
    switch (tower_type) {
    case 1: shot_sentinel(in); break;
    case 2: shot_frost(in); break;
    case 3: shot_mortar(in); break;
    case 4: shot_pylon(in); break;
    default: shot_golem(in); break;
    }
}

void vfx_bastion_tower_effect(VfxBatch& batch, const OxMap& map, const glm::vec3& plinth, uint8_t slot,
                              uint8_t tower_type, uint8_t rank, uint8_t specialisation, float time,
                              const glm::vec3& eye) {
    if (batch.add.vertices.size() > 128872 || batch.veil.vertices.size() > 129872) return;
    const SkillPrimitives& P = skill_primitives();
    VfxBatch& b = batch;
    const glm::vec3 at = plinth;
    const float t = time, sigma = static_cast<float>(slot);
    const float r = tower_rank(rank);
    const uint8_t spec = specialisation;
    const bool top = r == 4.0f && spec == 2;
    const float s = 1.45f + 0.24f * (r - 1.0f);
    // Odd slots turn the other way, so neighbouring towers never move in step.
    const float w = (slot % 2 == 1 ? -1.0f : 1.0f) * (0.42f + 0.12f * r) * t;
    const TowerLook look = tower_look(tower_type, r, spec);
    P.contrast_bed(b.veil, map, at, 1.04f * s, look.style, t + sigma, glm::vec4(0.72f * glm::vec3(look.seal), 0.56f));
    P.terrain_sacred_seal(b.add, map, at, s, w, look.layer, 0.9f * t + sigma, look.seal);
    P.terrain_ribbon_ring(b.add, map, at, 0.055f, 0.94f * s, eye, 0.036f + 0.01f * r, -1.4f * w, look.style,
                          1.7f * sigma, look.ring);
    if (r >= 3.0f)
        P.seal_light_extrusion(b.add, map, at, 0.88f * s, 0.28f + 0.08f * r, w, look.layer, 1.2f,
                               glm::vec4(glm::vec3(look.seal), 0.34f));
    const int orbit = static_cast<int>(r) + 1;
    switch (tower_type) {
    case 1: {
        for (int k = 0; k < orbit; ++k) {
            const float fk = static_cast<float>(k);
            const float psi = tower_step(fk, r + 1.0f) - 1.45f * t + 0.4f * sigma;
            const float rho = 0.96f + 0.08f * r;
            P.faceted_crystal(b.veil,
                              {at.x + rho * std::cos(psi), at.y + 1.36f + 0.12f * std::sin(1.3f * fk + 2.4f * t),
                               at.z + rho * std::sin(psi)},
                              rot_yxz(1.4f * psi, 0.28f, 2.1f * t), 0.088f + 0.014f * r, 0.23f + 0.04f * r, 3.0f,
                              fk + 1.5f * t, top ? glm::vec4(1.38f, 0.92f, 0.28f, 0.92f) : glm::vec4(0.7f, 1.36f, 0.52f, 0.9f));
        }
        if (r >= 3.0f) {
            std::array<glm::vec3, 14> band;
            for (size_t j = 0; j < band.size(); ++j) {
                const float u = static_cast<float>(j) / 13.0f;
                const float a = 0.9f * kTowerTau * u + 2.2f * t + sigma;
                const float rad = 0.72f + 0.08f * r;
                band[j] = {at.x + rad * std::cos(a), at.y + 1.25f + 0.68f * u, at.z + rad * std::sin(a)};
            }
            P.ribbon(b.add, band, eye, 0.055f, 3.0f, 3.0f * t,
                     top ? glm::vec4(1.45f, 0.96f, 0.34f, 0.52f) : glm::vec4(0.82f, 1.42f, 0.48f, 0.48f));
        }
        break;
    }
    case 2: {
        const int n = r == 1.0f ? 2 : r == 4.0f ? 4 : 3;
        for (int k = 0; k < n; ++k) {
            const float a = tower_step(static_cast<float>(k), static_cast<float>(n)) + kTowerPi / 4.0f;
            const float x = at.x + 1.12f * std::cos(a), z = at.z + 1.12f * std::sin(a);
            P.ice_cluster(b.veil, {x, ox_map_height_at(map, x, z) - 0.02f, z},
                          normalize_or_zero({0.14f * std::cos(a), 1.0f, 0.14f * std::sin(a)}), 0.16f + 0.03f * r,
                          0.5f + 0.14f * r, static_cast<float>(k) + t, {0.36f, 0.84f, 1.42f, 0.86f});
        }
        for (int k = 0; k < orbit; ++k) {
            const float fk = static_cast<float>(k);
            const float psi = tower_step(fk, r + 1.0f) - 1.55f * t;
            P.faceted_crystal(b.veil,
                              {at.x + 0.88f * std::cos(psi), at.y + 1.28f + 0.08f * r + 0.14f * std::sin(2.5f * t + fk),
                               at.z + 0.88f * std::sin(psi)},
                              rot_yxz(-1.3f * psi, 0.32f, 1.9f * t), 0.092f + 0.015f * r, 0.26f + 0.05f * r, 1.0f,
                              fk + 1.7f * t, top ? glm::vec4(0.72f, 1.35f, 1.65f, 0.94f) : glm::vec4(0.44f, 1.08f, 1.62f, 0.92f));
        }
        break;
    }
    case 3: {
        for (int k = 0; k < orbit; ++k) {
            const float fk = static_cast<float>(k);
            const float psi = tower_step(fk, r + 1.0f) + 1.65f * t;
            P.faceted_crystal(b.veil,
                              {at.x + 1.06f * std::cos(psi), at.y + 1.02f + 0.15f * std::sin(2.6f * t + fk),
                               at.z + 1.06f * std::sin(psi)},
                              rot_yxz(1.3f * psi, 2.4f * t, 0.35f), 0.09f + 0.014f * r, 0.22f + 0.04f * r, 7.0f,
                              fk + 1.6f * t, top ? glm::vec4(1.55f, 0.36f, 0.14f, 0.94f) : glm::vec4(1.42f, 0.56f, 0.14f, 0.9f));
        }
        if (r >= 3.0f)
            for (int i = 0; i < 3; ++i) {
                const float fi = static_cast<float>(i);
                const float chi = tower_step(fi, 3.0f) - 2.15f * t;
                P.faceted_crystal(b.veil,
                                  {at.x + 0.62f * std::cos(chi), at.y + 1.48f + 0.08f * std::cos(3.1f * t + fi),
                                   at.z + 0.62f * std::sin(chi)},
                                  rot_yxz(-chi, 2.8f * t, 0.22f), 0.068f, 0.16f, 7.0f, t + fi, {1.62f, 0.72f, 0.22f, 0.92f});
            }
        break;
    }
    case 4: {
        const glm::vec3 tip = at + glm::vec3(0.0f, 2.25f + 0.14f * r, 0.0f);
        const int n = r <= 2.0f ? 2 : static_cast<int>(r);
        for (int k = 0; k < n; ++k) {
            const float fk = static_cast<float>(k);
            const float a = tower_step(fk, static_cast<float>(n)) + 2.4f * t + sigma;
            P.lightning_tendrils(b.add, eye, tip,
                                 {at.x + 0.92f * std::cos(a), at.y + 0.95f + 0.25f * std::sin(2.0f * a), at.z + 0.92f * std::sin(a)},
                                 12, 0.15f, 0.032f + 0.004f * r, 5.0f, 3.4f * t + fk, 1.9f * fk + 5.3f * sigma,
                                 {0.48f, 1.05f, 1.68f, 0.84f});
        }
        for (int k = 0; k < orbit; ++k) {
            const float fk = static_cast<float>(k);
            const float psi = tower_step(fk, r + 1.0f) + 1.95f * t;
            P.faceted_crystal(b.veil,
                              {at.x + 0.82f * std::cos(psi), at.y + 1.48f + 0.1f * std::sin(3.2f * t + fk),
                               at.z + 0.82f * std::sin(psi)},
                              rot_yxz(1.6f * psi, 0.18f, -2.4f * t), 0.085f + 0.012f * r, 0.23f + 0.04f * r, 5.0f,
                              fk + 2.0f * t, top ? glm::vec4(1.15f, 1.48f, 1.85f, 0.95f) : glm::vec4(0.52f, 1.15f, 1.78f, 0.92f));
        }
        break;
    }
    default: {
        const float n = std::min(r, 3.0f) + 1.0f;
        for (int k = 0; k < static_cast<int>(n); ++k) {
            const float fk = static_cast<float>(k);
            const float psi = tower_step(fk, n) - 1.18f * t + kTowerPi / 4.0f;
            P.faceted_crystal(b.veil,
                              {at.x + 1.04f * std::cos(psi), at.y + 1.16f + 0.1f * std::sin(2.1f * t + fk),
                               at.z + 1.04f * std::sin(psi)},
                              rot_yxz(psi, 0.25f, 1.6f * t), 0.095f + 0.015f * r, 0.24f + 0.05f * r, 3.0f, fk + 1.4f * t,
                              {1.48f, 1.02f, 0.34f, 0.92f});
        }
        if (r == 4.0f && spec == 1)
            for (int i = 0; i < 3; ++i) {
                const float fi = static_cast<float>(i);
                P.aegis_shield_arc(b.veil, b.add, at + glm::vec3(0.0f, 1.1f, 0.0f), 1.24f, tower_step(fi, 3.0f) - 1.05f * t,
                                   0.66f, 0.46f, t + fi, {0.82f, 0.58f, 0.22f, 0.52f}, {1.18f, 0.82f, 0.28f, 0.4f});
            }
        if (top) {
            P.terrain_ribbon_ring(b.add, map, at, 0.09f, 6.45f, eye, 0.085f, 0.48f * t, 7.0f, 3.1f * sigma,
                                  {1.46f, 1.02f, 0.32f, 0.62f});
            for (int i = 0; i < 4; ++i) {
                const float a = 0.5f * w + static_cast<float>(i) * kTowerPi / 2.0f;
                P.faceted_crystal(b.veil,
                                  {at.x + 6.35f * std::cos(a), at.y + 0.62f + 0.14f * std::sin(2.0f * t + static_cast<float>(i)),
                                   at.z + 6.35f * std::sin(a)},
                                  rot_yxz(a, 0.0f, 1.8f * t), 0.12f, 0.34f, 3.0f, t + static_cast<float>(i),
                                  {1.56f, 1.12f, 0.38f, 0.9f});
            }
        }
        break;
    }
    }
}

}  // namespace zo

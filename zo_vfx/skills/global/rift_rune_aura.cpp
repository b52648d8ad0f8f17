#include "zo_vfx/skills/global/rift_rune_aura.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include <glm/geometric.hpp>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kRiftTau = 6.28318530717959f;

// The first entry of an op counts, even when a later one has a higher level.
const RiftOwnedCard* rift_lookup(std::span<const RiftOwnedCard> cards, uint16_t op) {
    for (const RiftOwnedCard& c : cards)
        if (c.op == op) return &c;
    return nullptr;
}

uint8_t rift_level(std::span<const RiftOwnedCard> cards, uint16_t op) {
    const RiftOwnedCard* c = rift_lookup(cards, op);
    return c ? c->level : 0;
}

// An exact, case-sensitive byte search bounded by each name's length (names may hold NULs).
bool rift_any_name_has(std::span<const std::string> names, std::string_view needle) {
    for (const std::string& n : names)
        if (std::string_view(n.data(), n.size()).find(needle) != std::string_view::npos) return true;
    return false;
}

glm::vec3 rift_on_ring(const glm::vec3& h, float rho, float a, float y) {
    return {h.x + rho * std::cos(a), y, h.z + rho * std::sin(a)};
}

}  // namespace

RiftAuraLook rift_aura_look(std::span<const RiftOwnedCard> cards, std::span<const std::string> mythic_names) {
    RiftAuraLook out;
    out.s = 1.0f + 0.12f * static_cast<float>(rift_level(cards, 32));
    out.flame = rift_level(cards, 25);
    out.frost = rift_level(cards, 26);
    out.wraith = rift_level(cards, 27);
    out.thunder = rift_level(cards, 28);
    out.poison = rift_level(cards, 29);
    out.starfall = rift_level(cards, 30) != 0;
    out.runelord = rift_level(cards, 104) != 0 || rift_any_name_has(mythic_names, "RUNELORD");
    out.chrono = rift_level(cards, 105) != 0 || rift_any_name_has(mythic_names, "CHRONO-STORM");
    return out;
}

void vfx_rift_rune_aura(VfxBatch& batch, const OxMap& map, const glm::vec3& hero, const glm::vec3& eye, float time,
                        std::span<const RiftOwnedCard> cards, std::span<const std::string> mythic_names) {
    // Tested up front so the aura is never cut off half-way.
    if (batch.add.vertices.size() > 128072 || batch.veil.vertices.size() > 129272) return;
    const SkillPrimitives& P = skill_primitives();
    VfxLayer& add = batch.add;
    const RiftAuraLook L = rift_aura_look(cards, mythic_names);
    const float t = time, s = L.s;
    const glm::vec3& H = hero;

    P.terrain_sacred_seal(add, map, H, 1.28f * s, 0.45f * t, 27, t, {0.82f, 0.48f, 1.48f, 0.56f});

    if (L.flame >= 1) {
        const float lv = static_cast<float>(L.flame);
        P.terrain_sacred_seal(add, map, H, 3.85f * s, 0.52f * t, L.runelord ? 20 : 19, 1.4f * t,
                              {1.56f, 0.58f, 0.14f, 0.68f + 0.05f * lv});
        P.fire_crown(add, map, H, 0.94f * 3.85f * s, 0.62f + 0.1f * lv, 0.85f * t, 1.9f * t, {1.58f, 0.62f, 0.16f, 0.54f});
    }
    if (L.frost >= 1) {
        const float g = 4.35f * s;
        P.terrain_sacred_seal(add, map, H, g, -0.44f * t, 12, 1.1f * t,
                              {0.45f, 1.12f, 1.72f, 0.64f + 0.05f * static_cast<float>(L.frost)});
        P.terrain_ribbon_ring(add, map, H, 0.08f, 0.96f * g, eye, 0.065f, 1.35f * t, 1.0f, t, {0.58f, 1.24f, 1.82f, 0.68f});
        const int n = std::min<int>(L.frost, 4) + 2;
        for (int i = 0; i < n; ++i) {
            const float fi = static_cast<float>(i);
            const float a = kRiftTau * fi / static_cast<float>(n) + 1.55f * t;
            P.faceted_crystal(batch.veil, rift_on_ring(H, 0.88f * g, a, H.y + 0.72f + 0.14f * std::sin(2.5f * t + fi)),
                              rot_yxz(-a, 0.25f, 2.2f * t), 0.13f, 0.3f, 1.0f, t + fi, {0.55f, 1.22f, 1.85f, 0.88f});
        }
    }
    if (L.wraith >= 1) {
        const float R = 4.65f * s;
        const float lv = static_cast<float>(L.wraith);
        const int n = std::min<int>(L.wraith, 5) + 2;
        std::array<glm::vec3, 8> trail;
        for (int i = 0; i < n; ++i) {
            const float fi = static_cast<float>(i);
            const float a = kRiftTau * fi / static_cast<float>(n) - 2.15f * t;
            const float b = 3.1f * t + fi;
            P.wraith_skull_tinted(batch.veil, batch.add, rift_on_ring(H, R, a, H.y + 0.96f + 0.22f * std::sin(b)),
                                  normalize_or_zero({std::sin(a), 0.0f, -std::cos(a)}), 0.56f + 0.04f * lv,
                                  0.45f + 0.35f * std::abs(std::sin(4.0f * t + fi)), t + fi, 0.92f, {0.24f, 0.84f, 1.24f});
            for (size_t k = 0; k < trail.size(); ++k) {
                const float fk = static_cast<float>(k);
                trail[k] = rift_on_ring(H, R, a + 0.1f * fk, H.y + 0.94f + 0.16f * std::sin(b - 0.25f * fk));
            }
            P.ribbon(add, trail, eye, 0.14f, 9.0f, fi + 2.4f * t, {0.72f, 0.32f, 1.48f, 0.78f});
        }
    }
    if (L.thunder >= 1) {
        const float T = 5.1f * s;
        P.terrain_sacred_seal(add, map, H, T, 0.64f * t, 21, 1.6f * t,
                              {0.48f, 1.06f, 1.82f, 0.62f + 0.05f * static_cast<float>(L.thunder)});
        const int n = std::min<int>(L.thunder, 4) + 4;
        const auto corner = [&](int k) {
            const float a = kRiftTau * static_cast<float>(k % n) / static_cast<float>(n) + 1.4f * t;
            const float x = H.x + 0.92f * T * std::cos(a), z = H.z + 0.92f * T * std::sin(a);
            return glm::vec3(x, ox_map_height_at(map, x, z) + 0.45f, z);
        };
        const glm::vec4 colour = L.chrono ? glm::vec4(0.95f, 0.72f, 1.88f, 0.88f) : glm::vec4(0.54f, 1.18f, 1.88f, 0.82f);
        for (int i = 0; i < n; ++i) {
            const float fi = static_cast<float>(i);
            P.lightning_tendrils(add, eye, corner(i), corner(i + 1), 12, 0.26f, 0.048f, 5.0f, 5.2f * t + fi, 4.3f * fi,
                                 colour);
        }
    }
    if (L.poison >= 1) {
        const float V = 4.45f * s;
        const float lv = static_cast<float>(L.poison);
        P.terrain_sacred_seal(add, map, H, V, -0.36f * t, 23, 1.2f * t, {0.34f, 1.38f, 0.42f, 0.64f + 0.05f * lv});
        P.terrain_ribbon_ring(add, map, H, 0.065f, 0.94f * V, eye, 0.06f, 0.9f * t, 3.0f, t, {0.42f, 1.48f, 0.48f, 0.65f});
        const int n = static_cast<int>(L.poison) + 4;
        for (int i = 0; i < n; ++i) {
            const float fi = static_cast<float>(i);
            const float a = kRiftTau * fi / static_cast<float>(n) + 1.8f * t;
            const float rise = skill_fract(0.37f * fi + 1.2f * t);
            const float x = H.x + 0.82f * V * std::cos(a), z = H.z + 0.82f * V * std::sin(a);
            P.spark_streak(add, {x, ox_map_height_at(map, x, z) + 0.25f + 1.35f * rise, z}, {0.0f, 1.0f, 0.0f}, 0.024f,
                           0.22f * (1.0f - rise), fi + t, {0.38f, 1.52f, 0.45f, 0.85f * (1.0f - rise)});
        }
    }
    if (L.starfall) {
        const float v = skill_fract(t / 1.5f);
        const float W = 6.1f * s;
        P.terrain_sacred_seal(add, map, H, 1.4f + (W - 1.4f) * v, 1.8f * v, 11, 1.5f * t,
                              {1.48f, 1.12f, 0.34f, 0.86f * std::pow(1.0f - v, 0.8f)});
        for (int i = 0; i < 2; ++i) {
            const float e = std::min(1.0f, std::max(0.0f, v - 0.14f * static_cast<float>(i)));
            P.terrain_ribbon_ring(add, map, H, 0.1f, 0.85f + W * e, eye, 0.11f * std::max(1.0f - e, 0.25f), 2.5f * e,
                                  7.0f, t + static_cast<float>(i), {1.56f, 1.18f, 0.38f, 0.9f * (1.0f - e)});
        }
    }
    if (L.runelord) {
        P.terrain_sacred_seal(add, map, H, 5.65f * s, 0.38f * t, 8, t, {1.48f, 0.96f, 0.28f, 0.78f});
        P.aura_curtain(add, map, H, 0.96f * 5.65f * s, 1.25f, 0.55f * t, 7.0f, t, {1.42f, 0.86f, 0.32f, 0.34f});
    }
    if (L.chrono) {
        P.terrain_sacred_seal(add, map, H, 5.95f * s, -0.55f * t, 27, 1.4f * t, {0.92f, 0.56f, 1.78f, 0.72f});
        P.terrain_ribbon_ring(add, map, H, 0.12f, 0.95f * 5.95f * s, eye, 0.085f, -1.8f * t, 5.0f, t,
                              {0.72f, 1.28f, 1.92f, 0.74f});
    }
}

}  // namespace zo

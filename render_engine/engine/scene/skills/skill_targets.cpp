#include "render_engine/engine/scene/skills/skill_targets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/skills/effect_mesh_fit.h"
#include "render_engine/engine/scene/skills/skill_pass.h"
#include "vfs_pack/asset_path.h"

namespace zo {
namespace {

constexpr float kTgtPi = 3.14159265f;

bool tgt_alive(const WorldEntity& m) { return m.state != kEntityDying && m.hp > 0; }

// Shown monsters that can still be hit or have only just died; a fully faded corpse is not drawn,
// so nothing lands on it.
bool tgt_candidate(const WorldEntity& m, float death_window) {
    return m.is_monster != 0 && m.faded == 0 && (tgt_alive(m) || m.dying_time < death_window);
}

// The standing height of a monster: the higher of the ground and its own y (the ground alone for a
// NaN y).
float tgt_stand_y(const OxMap& map, const WorldEntity& m) {
    const float g = ox_map_height_at(map, m.position.x, m.position.z);
    return m.position.y > g ? m.position.y : g;
}

// Radius and height of a monster's hop, with the two height caps of the caller. The world has no
// size factor yet: it counts as 1.
SkillHopTarget tgt_monster_hop(const WorldEntity& m, float y, float anchor_cap, float plain_cap) {
    const float s1 = skill_clamp(m.scale, 0.75f, 1.85f);
    const float s2 = skill_clamp(1.0f, 0.36f, 1.05f) * 0.88f;
    SkillHopTarget hop;
    hop.position = {m.position.x, y, m.position.z};
    hop.radius = skill_clamp(std::sqrt(s1) * s2 + 0.14f, 0.46f, 1.12f);
    hop.height = m.anchor_head ? std::min(anchor_cap, skill_clamp(m.anchor_head->y - y, 0.95f, INFINITY))
                               : std::min(plain_cap, std::max(1.0f, 1.45f * s1));
    return hop;
}

// The mesh paths in the packs' normal form, made once, so a steady frame does not normalise them.
std::string_view tgt_normal_path(SkillMeshKind kind, bool spikes) {
    static const std::string kTarrow = normalize_asset_path("skills/summons/Tarrow/Tarrow.oxmesh");
    static const std::string kSpikes = normalize_asset_path("skills/summons/TarrowSpikes/TarrowSpikes.oxmesh");
    static const std::string kInferno = normalize_asset_path("skills/impacts/Inferno/Inferno.oxmesh");
    static const std::string kOrrindel = normalize_asset_path("skills/summons/Orrindel/Orrindel.oxmesh");
    switch (kind) {
    case SkillMeshKind::Tarrow: return spikes ? kSpikes : kTarrow;
    case SkillMeshKind::Inferno: return kInferno;
    case SkillMeshKind::Orrindel: return kOrrindel;
    }
    return {};
}

glm::vec4 tgt_turn_y(float angle) { return {0.0f, std::sin(0.5f * angle), 0.0f, std::cos(0.5f * angle)}; }

void tgt_fit(EngineState& e, const SkillMeshPlacement& m) {
    fit_mesh_to_size(e, m.key, m.path, m.anchor, m.size, m.stand_on_anchor, m.rotation, m.anim_time, m.tint,
                     m.opacity);
}

void tgt_draw_kind(EngineState& e, SkillMeshKind kind, const ActiveSkillFx& fx, const SkillFrameValues& v) {
    SkillMeshPlacement placed[2];
    const uint32_t n = skill_mesh_placements(kind, e.world, fx, v, placed);
    for (uint32_t i = 0; i < n; ++i) tgt_fit(e, placed[i]);
}

}  // namespace

uint64_t skill_mesh_key(int32_t caster_id, uint64_t tag) {
    // Unsigned: |INT32_MIN| fits.
    const uint64_t id = caster_id < 0 ? 0u - static_cast<uint64_t>(static_cast<int64_t>(caster_id))
                                      : static_cast<uint64_t>(caster_id);
    return (id * 65536u) ^ tag;
}

bool skill_push_fog(std::vector<AtmosInstance>& list, const AtmosInstance& fog) {
    if (list.size() >= kSkillFogLimit) return false;
    list.push_back(fog);
    return true;
}

void skill_fire_burst_targets(const EngineState& e, const ActiveSkillFx& fx, std::vector<SkillHopTarget>& out) {
    out.clear();
    const uint32_t n = std::min<uint32_t>(fx.count, 3);
    const OxMap& map = e.world.map;
    const std::vector<WorldEntity>& monsters = e.world.entities.entities;
    int32_t chosen[3] = {};
    uint32_t chosen_count = 0;
    for (uint32_t i = 0; i < n; ++i) {
        // The target first, then the extra points; a point that finds nothing still uses up its turn.
        if (i > 0 && i - 1 >= fx.extra_points.size()) break;
        const glm::vec3 at = i == 0 ? fx.target : fx.extra_points[i - 1];
        const WorldEntity* best = nullptr;
        float best_d = 0.0f;
        for (const WorldEntity& m : monsters) {
            if (!tgt_candidate(m, 1.25f)) continue;
            if (std::find(chosen, chosen + chosen_count, m.id) != chosen + chosen_count) continue;
            const float d = skill_flat_dist_sq(m.position, at);
            if (!(d <= 2.85f * 2.85f)) continue;
            if (!best || d < best_d) {
                best = &m;
                best_d = d;
            }
        }
        if (!best) continue;
        chosen[chosen_count++] = best->id;
        float y = tgt_stand_y(map, *best);
        if (tgt_alive(*best) && (best->code_name == "VarerDragon" || best->code_name == "GoldenVarerDragon")) y += 0.14f;
        out.push_back(tgt_monster_hop(*best, y, 2.85f, 2.65f));
    }
}

void skill_chaotic_vornel_targets(EngineState& e, const ActiveSkillFx& fx, const SkillFrameValues& v,
                                  std::vector<SkillHopTarget>& out) {
    out.clear();
    std::vector<SkillCorridorEntry>& list = e.skill_pass.corridor;
    list.clear();
    const OxMap& map = e.world.map;
    const std::vector<WorldEntity>& monsters = e.world.entities.entities;
    const glm::vec3 go = v.ground_origin;
    glm::vec3 d(v.ground_target.x - go.x, 0.0f, v.ground_target.z - go.z);
    const float len = glm::length(d);
    d = len > 0.0f && std::isfinite(len) ? d / len : v.facing;
    const glm::vec3 side(-d.z, 0.0f, d.x);
    const auto forward_of = [&](glm::vec3 p) { return d.x * (p.x - go.x) + d.z * (p.z - go.z); };

    for (const WorldEntity& m : monsters) {
        if (!tgt_candidate(m, 1.15f)) continue;
        const float f = forward_of(m.position);
        const float s = std::abs(side.x * (m.position.x - go.x) + side.z * (m.position.z - go.z));
        if (!(f >= 0.75f && f <= 9.6f && s <= 2.75f)) continue;
        list.push_back({f, static_cast<uint32_t>(list.size()), tgt_monster_hop(m, tgt_stand_y(map, m), 2.65f, 2.55f)});
    }
    const size_t points = 1 + std::min(fx.extra_points.size(), kSkillExtraPointLimit);
    for (size_t i = 0; i < points; ++i) {
        const glm::vec3 at = i == 0 ? fx.target : fx.extra_points[i - 1];
        if (skill_flat_dist_sq(at, fx.origin) < 0.3f) continue;
        const bool taken = std::any_of(list.begin(), list.end(), [&](const SkillCorridorEntry& c) {
            return skill_flat_dist_sq(c.hop.position, at) <= 0.5184f;
        });
        if (taken) continue;
        SkillHopTarget hop;
        const auto snap = std::find_if(monsters.begin(), monsters.end(), [&](const WorldEntity& m) {
            return tgt_candidate(m, 1.25f) && skill_flat_dist_sq(m.position, at) <= 1.8225f;
        });
        if (snap != monsters.end()) {
            hop = tgt_monster_hop(*snap, tgt_stand_y(map, *snap), 2.65f, 2.55f);
        } else {
            const float g = ox_map_height_at(map, at.x, at.z);
            hop.position = {at.x, at.y > g ? at.y : g, at.z};
            hop.radius = 0.62f;
            hop.height = 1.48f;
        }
        list.push_back({skill_clamp(forward_of(hop.position), 0.85f, 9.6f), static_cast<uint32_t>(list.size()), hop});
    }
    // Ascending along the cast; equal distances keep their order, and a NaN cannot break the sort.
    std::sort(list.begin(), list.end(), [](const SkillCorridorEntry& a, const SkillCorridorEntry& b) {
        const uint32_t ka = skill_float_order_key(a.forward);
        const uint32_t kb = skill_float_order_key(b.forward);
        return ka != kb ? ka < kb : a.order < b.order;
    });
    for (const SkillCorridorEntry& c : list) out.push_back(c.hop);
}

uint32_t skill_mesh_placements(SkillMeshKind kind, const WorldState& world, const ActiveSkillFx& fx,
                               const SkillFrameValues& v, SkillMeshPlacement (&out)[2]) {
    const float w = v.w;
    switch (kind) {
    case SkillMeshKind::Tarrow: {
        out[0] = {skill_mesh_key(fx.caster_id, 0x62000005u), tgt_normal_path(kind, false),
                  v.ground_target + glm::vec3(0.0f, 0.65f, 0.0f), 2.1f, false, tgt_turn_y(v.yaw), 1.25f * v.e,
                  {1.25f, 0.22f, 0.55f}, 0.92f * w};
        if (!(v.p > 0.25f)) return 1;
        out[1] = {skill_mesh_key(fx.caster_id, 0x62000006u), tgt_normal_path(kind, true),
                  v.ground_target, 2.65f, true, tgt_turn_y(0.8f * v.t), 1.4f * v.e, {1.35f, 0.18f, 0.42f}, 0.92f * w};
        return 2;
    }
    case SkillMeshKind::Inferno:
        out[0] = {skill_mesh_key(fx.caster_id, 0x62000002u), tgt_normal_path(kind, false), v.ground_origin,
                  4.2f, true, tgt_turn_y(7.5f * v.t), v.e, {1.35f, 0.65f, 0.18f}, 0.92f * w};
        return 1;
    case SkillMeshKind::Orrindel: {
        if (!(v.p < 0.68f)) return 0;
        const float a = skill_clamp((v.p - 0.54f) / 0.14f, 0.0f, 1.0f);
        const float b = skill_clamp(v.p / 0.54f, 0.0f, 1.0f);
        const glm::vec3 go = v.ground_origin;
        const glm::vec3 gt = v.ground_target;
        glm::vec3 dir(gt.x - go.x, 0.0f, gt.z - go.z);
        const float len = glm::length(dir);
        dir = len > 0.0f && std::isfinite(len) ? dir / len : glm::vec3(std::sin(v.yaw), 0.0f, std::cos(v.yaw));
        const float sx = go.x + 0.72f * dir.x;
        const float sz = go.z + 0.72f * dir.z;
        const float x = (1.0f - b) * sx + b * gt.x;
        const float z = (1.0f - b) * sz + b * gt.z;
        const glm::vec3 leap(x, ox_map_height_at(world.map, x, z) + 0.78f * std::sin(kTgtPi * b), z);
        // Turned to face the cast, then pitched nose up on the rise and down on the fall.
        const glm::quat q = glm::angleAxis(v.yaw + kTgtPi, glm::vec3(0.0f, 1.0f, 0.0f)) *
                            glm::angleAxis((b - 0.5f) * 0.42f, glm::vec3(1.0f, 0.0f, 0.0f));
        out[0] = {skill_mesh_key(fx.caster_id, 0x62000004u), tgt_normal_path(kind, false), leap, 2.55f,
                  true, {q.x, q.y, q.z, q.w}, 1.45f * v.e, {1.68f, 0.52f, 0.08f}, 0.98f * (1.0f - a) * w};
        return 1;
    }
    }
    return 0;
}

void skill_draw_tarrow_meshes(EngineState& e, const ActiveSkillFx& fx, const SkillFrameValues& v) {
    tgt_draw_kind(e, SkillMeshKind::Tarrow, fx, v);
}
void skill_draw_inferno_mesh(EngineState& e, const ActiveSkillFx& fx, const SkillFrameValues& v) {
    tgt_draw_kind(e, SkillMeshKind::Inferno, fx, v);
}
void skill_draw_orrindel_lion(EngineState& e, const ActiveSkillFx& fx, const SkillFrameValues& v) {
    tgt_draw_kind(e, SkillMeshKind::Orrindel, fx, v);
}

void skill_draw_ghost_phantom_extras(EngineState& e, const ActiveSkillFx& fx, const SkillFrameValues& v,
                                     const GhostPhantomOutput& out) {
    const uint64_t wraith_base = skill_mesh_key(fx.caster_id, 0) | 0x62110000u;
    for (size_t k = 0; k < out.wraiths.size(); ++k) {
        const GhostPhantomWraith& g = out.wraiths[k];
        draw_ghost_wraith_summon(e, wraith_base | k, g.head, g.heading, g.trail, g.scale, 0.22f,
                                 {0.86f, 0.24f, 2.35f}, {0.005f, 0.004f, 0.014f}, {1.56f, 0.44f, 2.95f},
                                 {0.64f, 0.18f, 2.08f}, {0.24f, 0.12f, 1.72f}, 4, 0.8f, 0.74f, g.phase, g.strength);
    }
    std::vector<AtmosInstance>& fog = e.frame_lists.atmos_fog;
    const glm::vec3 gt = v.ground_target;
    const float base = ox_map_height_at(e.world.map, gt.x, gt.z) - 0.12f;
    const float r = skill_clamp(v.radius, 3.8f, 5.0f);
    const float seed = 0.73f * static_cast<float>(fx.caster_id) + 4.19f;
    const glm::vec4 colour(0.34f, 0.1f, 0.94f, v.w);
    if (!skill_push_fog(fog, {{gt.x, base + 0.575f, gt.z, r + 4.0f}, colour, {base, 1.15f, seed, 6.0f}})) return;
    if (!skill_push_fog(fog, {{gt.x, base + 0.975f, gt.z, r + 4.0f}, colour, {base, 1.95f, seed, 7.0f}})) return;
    for (size_t k = 0; k < out.glows.size(); ++k) {
        const GhostPhantomGlow& g = out.glows[k];
        const float fk = static_cast<float>(k);
        const AtmosInstance wisp{{g.position, 1.08f + 0.18f * static_cast<float>(k % 3)},
                                 {0.36f, 0.12f, 0.96f, std::min(0.86f, skill_clamp(0.76f * g.strength, 0.0f, INFINITY))},
                                 {0.16f, 1.9f * fk, 2.7f * fk + v.e, 2.0f}};
        if (!skill_push_fog(fog, wisp)) return;
    }
}

void skill_draw_evil_spirit_extras(EngineState& e, const ActiveSkillFx&, const SkillFrameValues& v,
                                   const EvilSpiritOutput& out) {
    const uint64_t m = std::max<uint64_t>(v.spirit_group_size, 1);
    const bool glad = v.gladiator;
    const uint64_t wraith_base = (uint64_t{v.spirit_serial} * 256u) | 0x631100000000ull;
    const uint32_t strands = m < 2 ? 5 : 4;
    for (size_t k = 0; k < out.wraiths.size(); ++k) {
        const EvilSpiritWraith& g = out.wraiths[k];
        draw_ghost_wraith_summon(
            e, wraith_base | k, g.head, g.heading, g.trail, g.size, g.bank,
            glad ? glm::vec3(1.12f, 0.24f, 2.28f) : glm::vec3(0.14f, 1.04f, 2.25f),
            glad ? glm::vec3(0.008f, 0.004f, 0.016f) : glm::vec3(0.004f, 0.009f, 0.018f),
            glad ? glm::vec3(1.72f, 0.52f, 2.95f) : glm::vec3(0.45f, 1.88f, 2.95f),
            glad ? glm::vec3(0.92f, 0.24f, 2.05f) : glm::vec3(0.18f, 0.9f, 2.08f),
            glad ? glm::vec3(0.48f, 0.14f, 1.68f) : glm::vec3(0.1f, 0.48f, 1.66f), strands, 0.94f, 0.86f, g.phase,
            g.alpha);
    }
    const float s = skill_clamp(1.0f / std::sqrt(static_cast<float>(m)), 0.45f, 1.0f);
    std::vector<AtmosInstance>& fog = e.frame_lists.atmos_fog;
    for (size_t k = 0; k < out.glows.size(); ++k) {
        const EvilSpiritGlow& g = out.glows[k];
        const float fk = static_cast<float>(k);
        const AtmosInstance wisp{{g.position, 0.96f + 0.22f * static_cast<float>(k % 3)},
                                 {glad ? 0.86f : 0.22f, glad ? 0.28f : 0.74f, 1.0f,
                                  std::min(0.74f, skill_clamp(g.intensity * s, 0.0f, INFINITY))},
                                 {0.16f, 1.9f * fk, 2.7f * fk + v.e, 2.0f}};
        if (!skill_push_fog(fog, wisp)) return;
    }
}

}  // namespace zo

#include "render_engine/engine/scene/skills/skill_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/numeric.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/held_items.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/pose_palette.h"
#include "render_engine/engine/scene/scene_build.h"
#include "render_engine/engine/scene/skills/evil_spirits.h"
#include "render_engine/engine/scene/skills/skill_dispatch.h"
#include "world_sim/camera.h"
#include "vfs_pack/asset_path.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/remote_players.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {
namespace {

constexpr float kPassWingLift = 0.13f;
constexpr std::string_view kPassComboName = "BladeKnightCombo";
constexpr uint16_t kPassInfinityBuff = 6;

// Wing lift of a remote caster: the players' wing rule, and neither dead nor posing.
float pass_remote_lift(const OxMap& map, const RemotePlayer& p) {
    return remote_wings_lift_shown(map, p) && p.state <= 4 ? kPassWingLift : 0.0f;
}

bool pass_hero_infinity(const HeroState& hero) {
    return std::any_of(hero.skills.active_buffs.begin(), hero.skills.active_buffs.end(), [](const ActiveBuff& b) {
        return b.buff_id == kPassInfinityBuff && b.remaining > 0.01f;
    });
}

// The shortest turn taking unit `u` onto unit `v`; half a turn about a perpendicular when opposed.
glm::quat pass_turn_onto(glm::vec3 u, glm::vec3 v) {
    const float d = glm::dot(u, v);
    if (d < -0.9999f) {
        glm::vec3 axis = glm::cross(u, glm::vec3(0.0f, 1.0f, 0.0f));
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(u, glm::vec3(1.0f, 0.0f, 0.0f));
        return glm::angleAxis(3.14159265f, glm::normalize(axis));
    }
    const glm::vec3 c = glm::cross(u, v);
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

}  // namespace

bool skill_safe_cell(const OxMap& map, float x, float z) {
    const int32_t cx = saturating_cast<int32_t>(std::floor(x));
    const int32_t cz = saturating_cast<int32_t>(std::floor(z));
    if (cx < 0 || cz < 0 || cx > 255 || cz > 255) return false;
    const size_t index = static_cast<size_t>(cx) + 256u * static_cast<size_t>(cz);
    return index < map.attributes.size() && (map.attributes[index] & 1u) != 0;
}

uint32_t skill_float_order_key(float x) {
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

float skill_pass_progress(float elapsed, float duration) {
    const float d = duration > 0.05f ? duration : 0.05f;  // also for a NaN duration
    return skill_clamp(elapsed / d, 0.0f, 1.0f);
}

float skill_pass_fade(float elapsed, float progress) {
    return skill_clamp(elapsed / 0.08f, 0.0f, 1.0f) * skill_clamp((1.0f - progress) / 0.24f, 0.0f, 1.0f);
}

std::optional<uint32_t> skill_remote_cast_cap(uint8_t density) {
    if (density == 0) return 4;
    if (density == 1) return 10;
    return std::nullopt;
}

uint32_t skill_remote_combo_cap(uint8_t density) { return density == 0 ? 1 : density == 1 ? 2 : 3; }

glm::vec3 skill_projectile_velocity(glm::vec3 chest_origin, glm::vec3 chest_target, glm::vec3 origin,
                                    glm::vec3 target, glm::vec3 facing, float duration) {
    const glm::vec3 d(chest_target.x - chest_origin.x, chest_target.y - chest_origin.y, target.z - origin.z);
    const float len_sq = glm::dot(d, d);
    const float len = std::sqrt(len_sq);
    const glm::vec3 dir = len_sq > 0.04f && std::isfinite(len) ? d / len : facing;
    const float time = duration > 0.32f ? duration : 0.32f;
    const float speed = skill_clamp(std::max(std::isfinite(len) ? len : 0.0f, 7.5f) / time, 11.0f, 22.0f);
    return dir * speed;
}

void skill_weapon_spin(EngineState& e, const ActiveSkillFx& fx, const SkillFrameValues& v, glm::vec3 centre,
                       float angle, float radius) {
    const HeroState& hero = e.world.hero;
    const std::span<const OxWeaponDef> defs = hero.weapons;
    const OxWeaponDef* main = nullptr;
    const OxWeaponDef* off = nullptr;
    float level = 0.0f;
    uint8_t rarity_byte = 0;
    bool murderer = false;
    if (v.is_hero) {
        // An empty weapon list gives no weapon, never a division by its length.
        if (hero.has_weapon && !defs.empty()) main = &defs[hero.weapon_index % defs.size()];
        off = ws_hero_left_weapon_def(hero);
        level = static_cast<float>(e.world.local_player.weapon_level);
        rarity_byte = e.world.local_player.weapon_grade;
        murderer = hero.pk_mode != 0;
    } else if (v.remote && *v.remote < e.world.remote_players.size()) {
        const RemotePlayer& p = e.world.remote_players[*v.remote];
        WeaponDefCursor main_cursor = weapon_def_cursor(defs, p.record.weapon_code);
        main = find_weapon_def_main_hand(main_cursor);
        WeaponDefCursor off_cursor = weapon_def_cursor(defs, p.record.offhand_code);
        off = find_weapon_def_off_hand(off_cursor);
        level = static_cast<float>(p.record.weapon_level);
        rarity_byte = p.record.weapon_grade;
        murderer = p.record.pk_level > 4;
    } else {
        WeaponDefCursor cursor = weapon_def_cursor(defs, fx.weapon_code);
        main = find_weapon_def_hero(cursor);
    }
    const auto usable = [](const OxWeaponDef* d) { return d && d->right_hand_mesh && !d->is_skinned_to_rig; };
    if (!usable(main)) return;
    if (!usable(off)) off = nullptr;
    const float rarity = rarity_byte >= 1 && rarity_byte <= 3 ? static_cast<float>(rarity_byte) : 0.0f;
    const float ground = centre.y - 0.03f;

    for (uint32_t k = 0; k < 4; ++k) {
        const OxWeaponDef& def = k % 2 == 0 || !off ? *main : *off;
        const std::string& path = *def.right_hand_mesh;
        const GpuMesh* mesh = nullptr;
        if (is_normal_asset_path(path)) {
            ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, path);
            mesh = find_gpu_mesh(e.assets, path);
        } else {
            thread_local std::string orbit_weapon_path;
            normalize_asset_path_into(path, orbit_weapon_path);
            ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, orbit_weapon_path);
            mesh = find_gpu_mesh(e.assets, orbit_weapon_path);
        }
        if (!mesh) continue;
        const float a = static_cast<float>(k) * 1.57079633f + angle;
        if (!std::isfinite(a)) return;  // a hostile yaw or clock
        // 0.62² + 0.78² is not quite 1.
        const glm::vec3 blade = glm::normalize(glm::vec3(0.62f * std::sin(a) + 0.78f * std::cos(a), 0.0f,
                                                         0.62f * std::cos(a) - 0.78f * std::sin(a)));
        const glm::vec3 side = mesh->aabb_max - mesh->aabb_min;
        const int longest = side.x >= side.y && side.x >= side.z ? 0 : side.y >= side.z ? 1 : 2;
        glm::vec3 axis(0.0f);
        axis[longest] = 1.0f;
        const glm::vec3 box_centre = (mesh->aabb_min + mesh->aabb_max) * 0.5f;
        const glm::vec3 at(centre.x + radius * std::sin(a), ground + 1.0f + 0.05f * static_cast<float>(k % 2),
                           centre.z + radius * std::cos(a));
        glm::mat4 model(glm::mat3_cast(pass_turn_onto(axis, blade)) * 1.24f);
        model[3] = glm::vec4(at - glm::mat3(model) * box_centre, 1.0f);
        const std::optional<uint32_t> pose = weapon_pose_palette(e, path, v.t, false);
        e.actor_key = 0x74F00000ull + k;
        e.actor_instance_seq = 0;
        push_mesh_instance(e, path, model, pose.has_value(), pose.value_or(0), def.glow_rgb, level, rarity, murderer,
                           0.82f, true, def.part_color1, def.part_color2, def.ancient_color, def.suppress_level_fx);
    }
}

void scene_draw_skill_effects(EngineState& e, SceneFrameLights& lights) {
    HeroState& hero = e.world.hero;
    if (hero.skill_fx.empty()) {
        // Every kept EvilSpirit cast went unmatched this frame.
        e.evil_spirit_instances.clear();
        return;
    }
    const OxMap& map = e.world.map;
    const float t = std::isfinite(e.world.world_clock) ? e.world.world_clock : 0.0f;
    const glm::vec3 eye = ws_camera_eye(e.world.camera);
    const bool hero_infinity = pass_hero_infinity(hero);
    const float hero_lift =
        ws_hero_wings_shown(hero, skill_safe_cell(map, hero.position.x, hero.position.z)) ? kPassWingLift : 0.0f;

    // Taken out while the emitters run, and put back unchanged.
    std::vector<ActiveSkillFx> effects = std::move(hero.skill_fx);
    const uint64_t combos = static_cast<uint64_t>(std::count_if(
        effects.begin(), effects.end(), [](const ActiveSkillFx& fx) { return fx.code_name == kPassComboName; }));
    const uint8_t density = e.render_config.vfx_density;
    const std::optional<uint32_t> remote_cap = skill_remote_cast_cap(density);
    const uint32_t combo_cap = skill_remote_combo_cap(density);
    skill_evil_spirits_prepare(e, effects);
    const float combo_share = std::pow(static_cast<float>(std::max<uint64_t>(combos, 1)), -0.55f);

    uint32_t remote_casts = 0;
    uint32_t remote_combos = 0;
    uint32_t full_draw_combos = 0;
    for (size_t i = 0; i < effects.size(); ++i) {
        const ActiveSkillFx& fx = effects[i];
        SkillFrameValues v;
        v.p = skill_pass_progress(fx.elapsed, fx.duration);
        v.w = skill_pass_fade(fx.elapsed, v.p);
        if (!(v.w > 0.005f)) continue;
        const bool combo = fx.code_name == kPassComboName;
        if (fx.caster_id != 0) {
            if (combo) {
                if (remote_combos >= combo_cap) continue;
                ++remote_combos;
            }
            if (remote_cap && remote_casts >= *remote_cap) continue;
            ++remote_casts;
        }

        v.is_hero = fx.caster_id == 0;
        if (v.is_hero) {
            v.caster = hero.position;
            v.caster_yaw = hero.yaw;
            v.lift = hero_lift;
            v.infinity = hero_infinity;
            v.caster_found = true;
        } else {
            v.caster = fx.origin;
            v.caster_yaw = fx.yaw;
            const auto& players = e.world.remote_players;
            for (size_t k = 0; k < players.size(); ++k) {
                const RemotePlayer& p = players[k];
                if (p.record.player_id != fx.caster_id) continue;
                v.caster = p.position;
                v.caster_yaw = p.yaw;
                v.infinity = std::find(p.buff_ids.begin(), p.buff_ids.end(), kPassInfinityBuff) != p.buff_ids.end();
                v.lift = pass_remote_lift(map, p);
                v.remote = k;
                v.caster_found = true;
                break;
            }
        }
        const glm::vec3 here = hero.position;
        if (!(skill_flat_dist_sq(fx.origin, here) <= kSkillCullRangeSq) && !(skill_flat_dist_sq(fx.target, here) <= kSkillCullRangeSq) &&
            !(skill_flat_dist_sq(v.caster, here) <= kSkillCullRangeSq))
            continue;

        v.t = t;
        v.eye = eye;
        v.e = fx.elapsed;
        v.radius = fx.radius;
        v.yaw = fx.yaw;
        const float h0 = ox_map_height_at(map, fx.origin.x, fx.origin.z);
        const float h1 = ox_map_height_at(map, fx.target.x, fx.target.z);
        v.chest_origin = {fx.origin.x, h0 + 1.48f + v.lift, fx.origin.z};
        v.chest_target = {fx.target.x, h1 + 1.28f, fx.target.z};
        v.mid_origin = {fx.origin.x, h0 + 1.05f, fx.origin.z};
        v.mid_target = {fx.target.x, h1 + 0.98f, fx.target.z};
        v.ground_origin = {fx.origin.x, h0 + 0.03f, fx.origin.z};
        v.ground_target = {fx.target.x, h1 + 0.03f, fx.target.z};
        const glm::vec3 f(std::sin(fx.yaw), 0.0f, std::cos(fx.yaw));
        const float f_len = glm::length(f);
        v.facing = f_len > 0.0f && std::isfinite(f_len) ? f / f_len : glm::vec3(0.0f);
        v.velocity = skill_projectile_velocity(v.chest_origin, v.chest_target, fx.origin, fx.target, v.facing,
                                               fx.duration);
        v.combo_count = combos;
        v.combo_light_share = combo_share;
        if (combo) {
            v.full_draw = v.is_hero || full_draw_combos < 2;
            if (v.full_draw) ++full_draw_combos;
        }
        const EvilSpiritCastInfo spirit = skill_evil_spirit_cast_info(e, i);
        v.spirit_group_size = spirit.group_size;
        v.spirit_count = spirit.spirit_count;
        v.spirit_serial = spirit.serial;
        v.gladiator = spirit.gladiator;

        const uint32_t veil_mark = static_cast<uint32_t>(e.vfx_batch.veil.vertices.size());
        const uint32_t add_mark = static_cast<uint32_t>(e.vfx_batch.add.vertices.size());
        if (skill_dispatch(e, fx, v, lights)) continue;
        const SkillVelocitySet set = skill_velocity_set(fx.code_name, v, fx.duration);
        vfx_batch_fill_velocity(e.vfx_batch, veil_mark, add_mark, set.centre, set.base, set.swirl, set.outward);
    }
    skill_evil_spirits_draw_groups(e, lights);

    // Casting during the emitters is not possible (main thread), so the list comes back as it was.
    hero.skill_fx = std::move(effects);
    e.actor_key = 0;
    e.actor_instance_seq = 0;
}

}  // namespace zo

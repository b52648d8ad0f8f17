#include "render_engine/capture/showcase/common/scene_staging.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "ox_formats/pose.h"
#include "platform/numeric.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/cape_cloth.h"
#include "world_sim/entities/combat.h"
#include "world_sim/hero/animation.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/remote_players.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kStagingDegToRad = 0.017453292f;
constexpr float kStagingMissingClassScale = 1.06f;
constexpr float kStagingWingLift = 0.11f;
constexpr size_t kStagingIdentityBones = 60;
constexpr float kShowcaseMana = 2400.0f;
constexpr int32_t kShowcaseLevel = 400;
// The life of a level-400 hero, as the docked HUD shot shows it: a new hero's 110 beside level
// 400 read as a fault.
constexpr float kShowcaseLife = 3450.0f;
constexpr int64_t kLeastPercentDamage = 12;

// The attribute byte of a tile, or none outside the 256 x 256 grid or past a short grid's end.
const uint8_t* staging_tile_attribute(std::span<const uint8_t> attributes, int64_t x, int64_t y) {
    constexpr int64_t side = kOxMapSide;
    if (x < 0 || x >= side || y < 0 || y >= side) return nullptr;
    const size_t index = static_cast<size_t>(y * side + x);
    return index < attributes.size() ? &attributes[index] : nullptr;
}

bool staging_tile_open(std::span<const uint8_t> attributes, int64_t tx, int64_t ty) {
    for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dx = -1; dx <= 1; ++dx) {
            const uint8_t* a = staging_tile_attribute(attributes, tx + dx, ty + dy);
            if (!a || (*a & kOxMapBlockedMask) != 0) return false;
        }
    return true;
}

bool staging_ascii_iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

}  // namespace

float capture_finite(float v) {
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
}

void place_hero_at_tile(WorldState& world, float x, float y, float facing) {
    x = capture_finite(x);
    y = capture_finite(y);
    facing = capture_finite(facing);
    HeroState& hero = world.hero;
    hero.position = {x, ox_map_height_at(world.map, x, y), y};
    hero.move_target = {};
    hero.pending_attack = {};
    hero.yaw = facing;
    hero.rotation = ws_yaw_rotation(facing);
}

CaptureTarget find_capture_target_monster(const WorldState& world, float x, float y) {
    x = capture_finite(x);
    y = capture_finite(y);
    const WorldEntity* best = nullptr;
    glm::vec3 best_position{};
    float best_d2 = 0.0f;
    for (const WorldEntity& e : world.entities.entities) {
        if (e.is_monster != 1 || e.state == kEntityDying || e.hp <= 0 || e.type_id < 2) continue;
        const glm::vec3 p{capture_finite(e.position.x), capture_finite(e.position.y), capture_finite(e.position.z)};
        // The tile is the position truncated toward zero.
        const uint8_t* a = staging_tile_attribute(world.map.attributes, saturating_cast<int32_t>(p.x),
                                                  saturating_cast<int32_t>(p.z));
        if (a && (*a & kOxMapSafeZoneBit) != 0) continue;
        const float dx = p.x - x;
        const float dy = p.z - y;
        const float d2 = dx * dx + dy * dy;
        if (!best || d2 < best_d2) {
            best = &e;
            best_position = p;
            best_d2 = d2;
        }
    }
    if (!best) return {0, {x, kCaptureNoTargetHeight, y}};
    return {static_cast<uint32_t>(best->id), best_position};
}

void reset_capture_scene(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    world.indoors = 0;
    world.entities.hover_entity.reset();
    world.hovered_player = HoverId32{};
    hero.skill_fx.clear();
    hero.summon.reset();
    hero.skills.active_buffs.clear();
    hero.skills.cooldowns.clear();  // keeps its buckets
    engine.ui.skill_picker_open = false;
    hero.cast_lock_time = 0.0f;
    hero.guard_time = 0.0f;
    world.entities.combat_texts.clear();
    hero.hero_particles.clear();
    hero.trail_particles.clear();
    hero.drip_on = 0;
    hero.forced_walk = 0;
    hero.armor_set_chosen = 1;
    hero.has_weapon = 1;
    hero.action_state = kHeroActionIdle;
    hero.action_time = 0.0f;
}

void set_showcase_class(WorldState& world, std::string_view code, uint8_t tier) {
    HeroState& hero = world.hero;
    hero.evolution_tier = tier;
    hero.level = kShowcaseLevel;
    hero.hp = kShowcaseLife;
    hero.max_hp = kShowcaseLife;
    hero.hp_shown = 1.0f;
    hero.mp = kShowcaseMana;
    hero.max_mp = kShowcaseMana;
    for (size_t i = 0; i < hero.classes.size(); ++i) {
        if (staging_ascii_iequals(hero.classes[i].code, code)) {
            ws_hero_select_class(hero, i);
            return;
        }
    }
    ws_hero_refresh_skills(world);
}

glm::vec2 nearest_open_tile(std::span<const uint8_t> attributes, float x, float y) {
    x = capture_finite(x);
    y = capture_finite(y);
    // Wide integers: a tile near the int32 limits plus the ring offset must not wrap.
    const int64_t cx = saturating_cast<int32_t>(std::floor(x));
    const int64_t cy = saturating_cast<int32_t>(std::floor(y));
    if (staging_tile_open(attributes, cx, cy)) return {x, y};
    for (int64_t r = 1; r <= kNearestOpenTileRadius; ++r)
        for (int64_t dy = -r; dy <= r; ++dy)
            for (int64_t dx = -r; dx <= r; ++dx) {
                // The inside of the square was tested at a smaller radius.
                if (dy != -r && dy != r && dx != -r && dx != r) continue;
                if (staging_tile_open(attributes, cx + dx, cy + dy))
                    return {static_cast<float>(cx + dx) + 0.5f, static_cast<float>(cy + dy) + 0.5f};
            }
    return {x, y};
}

void warm_up_hero_pose(EngineState& engine, uint32_t steps) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    if (hero.has_wings != 1 || hero.wings.empty()) return;
    const OxWingDef& wing = hero.wings[hero.wing_index % hero.wings.size()];
    float scale = kStagingMissingClassScale;
    if (!hero.classes.empty()) {
        const float s = hero.classes[hero.class_index % hero.classes.size()].model_scale;
        // As the actors pass draws it: a catalog without a usable scale draws at 1.
        scale = std::isfinite(s) && s > 0.0f ? s : 1.0f;
    }
    const bool safe = map_point_is_safe(world.map, hero.position);
    const float lift = ws_hero_wings_shown(hero, safe) ? kStagingWingLift : 0.0f;
    const OxRig* rig = find_rig(engine.assets, kWarmUpRigPath);
    std::vector<glm::mat4>& bones = engine.hero_pose;
    std::vector<std::string_view> keys;
    for (uint32_t i = 0; i < steps; ++i) {
        const float t = static_cast<float>(i) * kWarmUpStep;
        hero.anim_time = t;
        const AnimClipChoice clip = ws_hero_anim_clip(hero, safe);
        if (rig)
            ox_rig_evaluate_actor_pose_into(*rig, clip.clip, t, clip.looping ? TimeMode::Loop : TimeMode::Clamp,
                                            engine.pose_buffers.scratch, bones);
        else
            bones.assign(kStagingIdentityBones, glm::mat4(1.0f));
        // The body matrix the actors pass draws the hero with: the model faces -z, hence the half
        // turn after the hero's own rotation. A cloth settled on any other matrix would swing round
        // in the first captured frames.
        const glm::quat turn = ox_quat_from_xyzw(hero.rotation) *
                               glm::angleAxis(std::numbers::pi_v<float>, glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::vec3 at{hero.position.x, hero.position.y + lift, hero.position.z};
        const glm::mat4 body = glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(turn) *
                               glm::scale(glm::mat4(1.0f), glm::vec3(scale));
        cape_cloth_update(engine.cape_slots[kCapeHeroState], false, kCapePreviewSlot, wing, body, bones, bones.size(),
                          kWarmUpStep, engine.queue, engine.assets, keys);
    }
}

void damage_monster_percent(WorldState& world, int32_t id, int32_t percent) {
    const auto& list = world.entities.entities;
    const auto it = std::find_if(list.begin(), list.end(), [id](const WorldEntity& e) {
        return e.id == id && e.is_monster == 1 && e.state != kEntityDying && e.hp > 0;
    });
    if (it == list.end()) return;
    // 64-bit: percent x maximum life overflows 32 bits for large monsters.
    const int64_t amount = std::max<int64_t>(int64_t{percent} * int64_t{it->max_hp} / 100, kLeastPercentDamage);
    const int64_t cap = std::max<int64_t>(it->hp, 2) - 1;
    ws_entity_apply_damage(world.entities, id, static_cast<int32_t>(std::min(amount, cap)), true);
}

glm::vec3 look_dir_from_yaw_pitch_deg(float pitch, float yaw) {
    const float p = capture_finite(pitch) * kStagingDegToRad;
    const float w = capture_finite(yaw) * kStagingDegToRad;
    const glm::vec3 d{std::sin(w) * std::cos(p), -std::sin(p), std::cos(w) * std::cos(p)};
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return len > 0.0f && std::isfinite(len) ? d / len : glm::vec3(0.0f, 0.0f, 1.0f);
}

}  // namespace zo

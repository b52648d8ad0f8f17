// The monsters and non-player characters near the hero: culling, lift and death lift, pose (shared
// between equal monsters through a per-frame cache), anchors, look, status tint and body; their
// standing effects; the armour sets, hand items and winged auras of the equipped ones.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_records.h"

namespace zo {

struct EngineState;
struct GpuMesh;
struct OxRig;
struct WorldEntity;

// One pose shared by monsters of the same mesh, clip and frame this frame.
struct MonsterPoseCacheEntry {
    uint32_t skinned = 0;
    uint32_t palette_slot = 0;
    uint64_t clip_key = 0;  // FNV-1a 64 of the clip name
    uint32_t mesh_id = 0;
    uint32_t frame = 0;
    float height = 0.0f;
    glm::vec3 head_local{0.0f};
};

inline constexpr size_t kMonsterPoseCacheLimit = 160;
inline constexpr size_t kMonsterPoseCacheMinEntities = 10;
inline constexpr float kMonsterDrawRangeSq = 240.25f;  // 15.5 around the hero
inline constexpr float kMonsterCullSlack = 4.9f;
inline constexpr uint64_t kMonsterInstanceKeyBits = 0x30000000ull;
inline constexpr float kWingLightRangeSq = 2704.0f;  // 52 around the camera target
inline constexpr size_t kActorLightLimit = 64;

std::vector<MonsterPoseCacheEntry> monster_pose_cache_reserved();

// The CPU tier's crowd look (cpu_tier_crowd_look): where more monsters than this stand within the
// draw range, those past the nearest this many from the hero are the crowd. Sixteen cover the two
// rings of monsters that can reach the hero in a packed fight and everything a hero's widest skill
// reaches around it; past them, a monster is one of many and the player reads its plate, not its
// surface.
inline constexpr size_t kCrowdFullLookMonsters = 16;
// The squared ground distance from `hero` past which a monster of `entities` is of the crowd;
// infinity where no more than kCrowdFullLookMonsters monsters are within the draw range. `scratch`
// is the caller's kept buffer.
float crowd_reach_sq(std::span<const WorldEntity> entities, glm::vec3 hero, std::vector<float>& scratch);

uint64_t monster_clip_key(std::string_view clip);
// round(24 × clip time) modulo 2400, never negative; 0 for a time that is not finite.
uint32_t monster_pose_frame(float clip_time);

struct MonsterLook {
    float glow_level = 0.0f;
    glm::vec3 glow{0.0f};
    glm::vec3 part1{1.0f, 0.72f, 0.28f};
    glm::vec3 part2{0.85f, 0.92f, 1.0f};
};
MonsterLook monster_look(const WorldEntity& entity);

// The debuff tint code of a monster (0 for NPCs and sinking monsters).
float monster_status_code(const WorldEntity& entity);
float monster_hover_value(const WorldEntity& entity, std::optional<int32_t> hover_target);

struct EntityLift {
    float lift = 0.0f;  // L: raises the over-head anchor
    float bob = 0.0f;   // b: raises the model
};
EntityLift entity_lift_and_bob(const WorldEntity& entity, float time);
// D: the rise of a dying monster's body along its five-point death curve.
float entity_death_lift(const WorldEntity& entity);

// A server-named asset path that is safe to look up in the packs: no NUL, no ".." part after
// normalising, not over-long.
bool npc_asset_path_ok(std::string_view path);

// The standing effect of a living monster, by its name; nothing for names outside the table or
// when the list has fewer than 64 free places.
void monster_ambient_effects(std::vector<VfxInstance>& additive, const WorldEntity& entity, float time,
                             std::span<const glm::mat4> pose, const glm::mat4& model);

// What the equipment steps read of one entity's draw.
struct NpcDrawContext {
    const WorldEntity& entity;
    const OxRig* rig = nullptr;  // the entity's rig (the shared skeleton for humanoids)
    std::span<const glm::mat4> pose;
    glm::mat4 model{1.0f};
    float bob = 0.0f;
    MonsterLook look;
    float time = 0.0f;
    float camera_target_x = 0.0f;
    float camera_target_z = 0.0f;
};

// The equipment steps of one entity, in this order: the armour set (for a body without its own
// mesh), the right- and left-hand items, the wings with their aura and light.
void npc_draw_armor_set(EngineState& engine, const NpcDrawContext& context);
void npc_draw_hand_items(EngineState& engine, const NpcDrawContext& context);
void npc_draw_wings(EngineState& engine, const NpcDrawContext& context);

// Appends the pose's 192 skinning matrices for the mesh and returns their slot; slot 0 (the
// identity pose) once the palette is full.
uint32_t monster_append_skin(EngineState& engine, std::span<const glm::mat4> pose, const GpuMesh& mesh);

// The back sling of an idle unarmed or crossbow NPC's weapon, in the space of bone 47.
glm::mat4 npc_back_sling_transform();
// Ry(angles.y) × Rx(angles.x) × Rz(angles.z), degrees.
glm::mat4 npc_wing_rotation(glm::vec3 angles_deg);

// Draws every monster and NPC in view and returns the ids whose wing aura ran this frame (valid
// until the next call). The planes are the frame's six normalised frustum planes.
std::span<const int32_t> scene_draw_monsters_and_npcs(EngineState& engine, float camera_target_x,
                                                       float camera_target_z, float time, uint8_t no_cull,
                                                       const std::array<glm::vec4, 6>& frustum_planes);

}  // namespace zo

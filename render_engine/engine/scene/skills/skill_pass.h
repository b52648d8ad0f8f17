// The skill effect pass: once a frame, every live skill cast of the world is capped, culled, given
// its frame values and handed to the skill-name dispatch, which draws it, lights it and fills the
// velocities of what it drew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "zo_vfx/skills/classes/dark_lord.h"
#include "zo_vfx/skills/skill_clamp.h"

namespace zo {

struct OxMap;

struct EngineState;
struct SceneFrameLights;
struct ActiveSkillFx;

// The values the pass forms once per drawn cast, read by the dispatch and its lights.
struct SkillFrameValues {
    float t = 0.0f;          // world clock
    glm::vec3 eye{0.0f};     // camera eye
    float e = 0.0f;          // elapsed seconds
    float p = 0.0f;          // progress
    float w = 0.0f;          // fade weight
    float radius = 0.0f;
    float yaw = 0.0f;
    glm::vec3 caster{0.0f};  // C
    float caster_yaw = 0.0f;
    float lift = 0.0f;
    glm::vec3 chest_origin{0.0f};  // Pc
    glm::vec3 chest_target{0.0f};  // Pt
    glm::vec3 mid_origin{0.0f};    // Mo
    glm::vec3 mid_target{0.0f};    // Mt
    glm::vec3 ground_origin{0.0f}; // Go
    glm::vec3 ground_target{0.0f}; // Gt
    glm::vec3 facing{0.0f};        // F
    glm::vec3 velocity{0.0f};      // V
    bool infinity = false;
    bool is_hero = false;
    bool caster_found = false;
    std::optional<size_t> remote;  // index of the remote caster
    // EvilSpirit grouping of this cast.
    uint64_t spirit_group_size = 1;
    uint64_t spirit_count = 0;
    uint32_t spirit_serial = 0;
    bool gladiator = false;
    // BladeKnightCombo.
    uint64_t combo_count = 0;  // nBKC
    bool full_draw = true;
    float combo_light_share = 1.0f;  // max(nBKC, 1)^-0.55
};

// A ChaoticVornel target with its distance along the cast and its place in the gathering order.
struct SkillCorridorEntry {
    float forward = 0.0f;
    uint32_t order = 0;
    SkillHopTarget hop;
};

// Storage the pass reuses from frame to frame, so a steady frame allocates nothing.
struct SkillPassScratch {
    std::vector<SkillHopTarget> hop_targets;
    std::vector<SkillCorridorEntry> corridor;
    EvilSpiritOutput spirits;
};

// A key whose unsigned order is a total order of the floats (NaNs at the ends), so sorting by it
// never breaks the comparator's rules.
uint32_t skill_float_order_key(float x);

// Squared distance on the ground plane.
inline float skill_flat_dist_sq(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Bit 0 of the cell's attribute; a cell off the grid is not safe.
bool skill_safe_cell(const OxMap& map, float x, float z);

// Extra target points of one cast that are drawn and lit; the rest are ignored.
inline constexpr size_t kSkillExtraPointLimit = 16;
inline constexpr float kSkillCullRangeSq = 240.25f;  // 15.5 around the hero

// p and w of a cast; w ≤ 0.005 is not drawn.
float skill_pass_progress(float elapsed, float duration);
float skill_pass_fade(float elapsed, float progress);
// The remote cast cap of a density setting: 4, 10, or none.
std::optional<uint32_t> skill_remote_cast_cap(uint8_t density);
// The remote BladeKnightCombo cap of a density setting: 1, 2 or 3.
uint32_t skill_remote_combo_cap(uint8_t density);
// The projectile velocity V of a cast from its chest points, facing and duration.
glm::vec3 skill_projectile_velocity(glm::vec3 chest_origin, glm::vec3 chest_target, glm::vec3 origin,
                                    glm::vec3 target, glm::vec3 facing, float duration);

// Draws every live skill cast of the world into the effect batch and the frame's lists, appending
// their lights to `lights`. Returns at once when no cast is live.
void scene_draw_skill_effects(EngineState& engine, SceneFrameLights& lights);

}  // namespace zo
